// Derives the start and end of a user's move or resize of a window.
//
// SDL reports only the changes themselves. A stretch begins with the first
// change the program did not ask for and ends once the changes have been
// quiet for a while and no mouse button is held.
#pragma once

#include <cstdint>

namespace platform
{

class WindowSizeMoveTracker
{
public:
    explicit WindowSizeMoveTracker(uint64_t quietMs = 250) : mQuietMs(quietMs) {}

    // A size or position change made by the user at time nowMs. True when it
    // starts a stretch (the caller queues SizeMoveBegin before the change).
    bool OnUserChange(uint64_t nowMs);

    // Called by every pump. True when the stretch ends now (the caller queues
    // SizeMoveEnd).
    bool Update(uint64_t nowMs, bool buttonHeld);

    bool IsActive() const { return mActive; }

private:
    uint64_t mQuietMs;
    uint64_t mLastChangeMs = 0;
    bool mActive = false;
};

} // namespace platform
