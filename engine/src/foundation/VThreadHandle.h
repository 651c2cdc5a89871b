// VThreadHandle: what VThreadTagger::CreateThread hands out for a thread it
// started. Copies share the thread; dropping every copy lets the thread run on.
#pragma once

#include <cstdint>
#include <memory>

class VThreadHandle
{
public:
    // The null handle: no thread (the system refused one).
    VThreadHandle() = default;

    bool IsValid() const { return mState != nullptr; }
    explicit operator bool() const { return IsValid(); }

    // System id of the thread; 0 for the null handle.
    uint32_t GetThreadId() const;

    // True until the thread's entry has returned and its record is gone.
    bool IsRunning() const;

    // Waits until the thread has ended. True once it has (also on later
    // calls); false for the null handle or when called from the thread itself.
    bool Wait();

    // The entry's result once the thread has ended; 0 before.
    uint32_t GetExitCode() const;

    // Shared by the copies and the running thread; opaque to callers.
    struct State;

private:
    friend class VThreadTagger;
    explicit VThreadHandle(std::shared_ptr<State> state) : mState(std::move(state)) {}

    std::shared_ptr<State> mState;
};
