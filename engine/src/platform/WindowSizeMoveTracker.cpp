// Derives the start and end of a user's move or resize of a window.
#include "platform/WindowSizeMoveTracker.h"

namespace platform
{

bool WindowSizeMoveTracker::OnUserChange(uint64_t nowMs)
{
    mLastChangeMs = nowMs;
    if (mActive)
    {
        return false;
    }
    mActive = true;
    return true;
}

bool WindowSizeMoveTracker::Update(uint64_t nowMs, bool buttonHeld)
{
    if (!mActive || buttonHeld)
    {
        return false;
    }
    if (nowMs - mLastChangeMs < mQuietMs)
    {
        return false;
    }
    mActive = false;
    return true;
}

} // namespace platform
