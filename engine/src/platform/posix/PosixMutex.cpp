// Mutexes on POSIX threads.
#include "platform/Mutex.h"

#include <pthread.h>

#include <ctime>

namespace platform
{

// Wraps a pthread mutex, recursive or normal as the constructor is told, behind a type that keeps
// pthread.h out of the header. The thread that locks must unlock, once per successful lock, and no
// thread may hold the mutex when it is destroyed.
struct Mutex::Impl
{
    pthread_mutex_t mutex;
};

Mutex::Mutex(Kind kind) : mImpl(std::make_unique<Impl>()), mKind(kind)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes,
                              kind == Kind::Recursive ? PTHREAD_MUTEX_RECURSIVE : PTHREAD_MUTEX_NORMAL);
    pthread_mutex_init(&mImpl->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

Mutex::~Mutex()
{
    pthread_mutex_destroy(&mImpl->mutex);
}

void Mutex::Lock()
{
    pthread_mutex_lock(&mImpl->mutex);
}

bool Mutex::TryLock()
{
    return pthread_mutex_trylock(&mImpl->mutex) == 0;
}

bool Mutex::TryLockFor(std::uint32_t milliseconds)
{
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<time_t>(milliseconds / 1000);
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    // Nanoseconds must stay below one second: 5.9 s plus 1250 ms gives 6 s and 1150000000 ns,
    // carried to 7 s and 150000000 ns.
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    // The deadline is absolute on the monotonic clock, so setting the wall clock does not change
    // the wait.
    return pthread_mutex_clocklock(&mImpl->mutex, CLOCK_MONOTONIC, &deadline) == 0;
}

void Mutex::Unlock()
{
    pthread_mutex_unlock(&mImpl->mutex);
}

} // namespace platform
