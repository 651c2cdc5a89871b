// Mutexes of the platform layer.
//
// A recursive mutex may be locked again by the thread that owns it and is
// free once every lock has been matched by an unlock; the engine's shared
// locks rely on that. lock/unlock/try_lock make it usable with
// std::lock_guard and std::unique_lock.
#pragma once

#include <cstdint>
#include <memory>

namespace platform
{

class Mutex
{
public:
    enum class Kind
    {
        Plain,
        Recursive,
    };

    explicit Mutex(Kind kind = Kind::Plain);
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Waits without limit.
    void Lock();
    // True when the lock was taken at once.
    bool TryLock();
    // True when the lock was taken within the given milliseconds.
    bool TryLockFor(std::uint32_t milliseconds);
    // Only the owning thread may unlock.
    void Unlock();

    Kind GetKind() const { return mKind; }

    void lock() { Lock(); }
    void unlock() { Unlock(); }
    bool try_lock() { return TryLock(); }

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
    Kind mKind;
};

} // namespace platform
