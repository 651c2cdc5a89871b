// Scripted runs of the null platform: VOST_NULL_FRAMES=N posts a quit after
// N pumps of the window events (one per frame of the run loop).
#pragma once

namespace platform
{

// Counts one pump; true on the pump after the N-th (once). Always false when
// the variable is unset, not a whole number of at least 0, or the backend is
// not the null one.
bool NullFrameLimitReached();

// Forgets the count and reads the variable again at the next pump (tests).
void ResetNullFrameLimit();

} // namespace platform
