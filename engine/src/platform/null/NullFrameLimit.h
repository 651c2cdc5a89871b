// Scripted runs of the null platform: VOST_NULL_FRAMES=N posts a quit after
// N pumps of the window events (one per frame of the run loop), and
// VOST_NULL_CLOSE_AFTER=N asks every open window but the tool windows (the
// splash) to close after N pumps, as the user's close button would.
// VOST_QUIT_AFTER_FRAMES=N ends the run the same way on every backend, so a
// whole program on the real one can be timed to its first frames.
#pragma once

namespace platform
{

// Counts one pump; true on the pump after the N-th (once). Always false when
// the variable is unset, not a whole number of at least 0, or the backend is
// not the null one.
bool NullFrameLimitReached();
// The same for VOST_NULL_CLOSE_AFTER, with its own count.
bool NullCloseDue();
// The same for VOST_QUIT_AFTER_FRAMES, on any backend.
bool QuitAfterFramesReached();

// Whether the next pump is the one a quit limit (VOST_NULL_FRAMES,
// VOST_QUIT_AFTER_FRAMES) acts on; counts nothing.
bool QuitLimitDue();

// Forgets the counts and reads the variables again at the next pump (tests).
void ResetNullFrameLimit();

} // namespace platform
