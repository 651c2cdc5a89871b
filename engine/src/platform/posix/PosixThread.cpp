// Threads on POSIX threads.
#include "platform/Thread.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <ctime>
#include <mutex>

namespace platform
{

// Runs a body on a new thread, with the state shared between the Thread object and the thread
// itself through a shared_ptr. Start hands the new thread its own reference, then waits until the
// thread has published its id, so GetId is valid as soon as Start returns. The joinable flag makes
// sure the handle is joined or detached once at most. The destructor detaches, so a running body
// may outlive its Thread object.
struct Thread::State
{
    pthread_t handle{};
    Body body;
    std::string name;
    std::mutex mutex;
    std::condition_variable started;
    std::uint32_t id = 0; // set by the new thread before its body runs
    std::atomic<bool> running{false};
    bool joinable = false;
};

namespace
{
void* ThreadMain(void* argument)
{
    // The thread keeps its state alive even when the Thread object is gone.
    auto* holder = static_cast<std::shared_ptr<Thread::State>*>(argument);
    std::shared_ptr<Thread::State> state = std::move(*holder);
    delete holder;

    // Linux allows a thread name 16 bytes with its terminator and refuses longer ones, hence the
    // cut to 15.
    std::string shortName = state->name.substr(0, 15);
    if (!shortName.empty())
    {
        pthread_setname_np(pthread_self(), shortName.c_str());
    }
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->id = static_cast<std::uint32_t>(gettid());
        state->running.store(true);
    }
    state->started.notify_all();

    Thread::Body body = std::move(state->body);
    body();
    // Destroys what the body captured before running turns false, so whoever sees IsRunning return
    // false finds those objects already released.
    body = nullptr;
    state->running.store(false);
    return nullptr;
}
} // namespace

Thread::Thread() = default;

Thread::~Thread()
{
    Detach();
}

bool Thread::Start(const std::string& name, Body body)
{
    // A Thread starts successfully once: the state stays after Join or Detach, so a second Start
    // returns false.
    if (mState || !body)
    {
        return false;
    }
    auto state = std::make_shared<State>();
    state->body = std::move(body);
    state->name = name;
    auto* holder = new std::shared_ptr<State>(state);
    if (pthread_create(&state->handle, nullptr, ThreadMain, holder) != 0)
    {
        // No thread exists to take over the holder, so it is freed here.
        delete holder;
        return false;
    }
    {
        std::unique_lock<std::mutex> lock(state->mutex);
        state->started.wait(lock, [&] { return state->id != 0; });
    }
    state->joinable = true;
    mState = std::move(state);
    mName = name;
    return true;
}

bool Thread::Join()
{
    if (!mState || !mState->joinable)
    {
        return false;
    }
    // A thread waiting for its own end would never return.
    if (pthread_equal(mState->handle, pthread_self()))
    {
        return false;
    }
    if (pthread_join(mState->handle, nullptr) != 0)
    {
        return false;
    }
    mState->joinable = false;
    return true;
}

void Thread::Detach()
{
    if (mState && mState->joinable)
    {
        pthread_detach(mState->handle);
        mState->joinable = false;
    }
}

bool Thread::IsJoinable() const
{
    return mState && mState->joinable;
}

bool Thread::IsRunning() const
{
    return mState && mState->running.load();
}

std::uint32_t Thread::GetId() const
{
    return mState ? mState->id : 0;
}

std::uint32_t CurrentThreadId()
{
    return static_cast<std::uint32_t>(gettid());
}

void YieldThread()
{
    sched_yield();
}

void SleepMilliseconds(std::uint32_t milliseconds)
{
    timespec wanted{};
    wanted.tv_sec = static_cast<time_t>(milliseconds / 1000);
    // 1500 ms become 1 s and 500000000 ns; tv_nsec has to stay below one second.
    wanted.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    // Sleep the rest when a signal interrupts.
    while (nanosleep(&wanted, &wanted) != 0 && errno == EINTR)
    {
    }
}

} // namespace platform
