// VHttpLock: the lock a request's thread holds for its whole exchange.
//
// StartRequest makes an in-process one unless the caller hands its own (the
// patcher's per-file locks that also hold across processes). Whoever waits on
// it after the thread has taken it resumes when the request is over.
#pragma once

#include <memory>

class VHttpLock
{
public:
    virtual ~VHttpLock() = default;

    // Waits until the caller holds the lock. False when it cannot be had;
    // a request's thread then ends at once without any callback.
    virtual bool Acquire() = 0;
    // Only the holder releases.
    virtual void Release() = 0;

    // A plain in-process lock.
    static std::shared_ptr<VHttpLock> MakeLocal();
};
