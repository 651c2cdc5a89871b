// Threads of the platform layer: started with a name, known by a numeric id.
//
// A Thread object starts one system thread. Its id is the system's thread id
// (the number tools such as top show) and is known as soon as Start returns,
// before the body runs. A thread that is neither joined nor detached when its
// Thread object dies is detached, never killed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform
{

class Thread
{
public:
    using Body = std::function<void()>;

    Thread();
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the body on a new thread named after the name (the system keeps
    // the first 15 bytes of it). False when this object already started a
    // thread, the body is empty or the system refuses.
    bool Start(const std::string& name, Body body);

    // Waits until the body has returned. False when there is nothing to join
    // (never started, already joined or detached) or when called from the
    // thread itself.
    bool Join();

    // Lets the thread run on its own; it can no longer be joined.
    void Detach();

    // True between a successful Start and Join or Detach.
    bool IsJoinable() const;

    // True while the body runs.
    bool IsRunning() const;

    // System id of the started thread; 0 before Start.
    std::uint32_t GetId() const;

    const std::string& GetName() const { return mName; }

    // Shared by the object and its running thread; opaque to callers.
    struct State;

private:
    std::shared_ptr<State> mState;
    std::string mName;
};

// System id of the calling thread.
std::uint32_t CurrentThreadId();

// Gives the processor to another ready thread.
void YieldThread();

// Sleeps the calling thread for at least the given time.
void SleepMilliseconds(std::uint32_t milliseconds);

} // namespace platform
