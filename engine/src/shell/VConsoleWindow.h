// VConsoleWindow: the binding of the engine's debug output to the terminal
// the program was started from.
//
// A program started from a terminal already has its standard streams; while
// the binding is on, the engine's debug output (the log's debugger copy) is
// also written to standard output, and a thread "Console Thread" exists that
// only waits for the request to stop. The console command "console" toggles
// the binding, shutdown ends it. At most one instance; GetInstance and Close
// are for the main thread only.
#pragma once

#include "foundation/VThreadHandle.h"

#include <atomic>
#include <list>
#include <string>

// Text lines handed from the terminal to the main thread, oldest first.
// Nothing adds lines yet (the thread reads no input); closing drains it.
class ConsoleLineQueue
{
public:
    void PushBack(const std::string& line);
    // True and the oldest line (removed), or false when the queue is empty.
    bool PopFront(std::string& out);
    bool IsEmpty();

private:
    void Lock();
    void Unlock();

    std::atomic_flag mLock = ATOMIC_FLAG_INIT;
    std::list<std::string> mLines;
};

class VConsoleWindow
{
public:
    // The instance, created (and so bound) when there is none.
    static VConsoleWindow* GetInstance();
    // The instance, or null; never creates one.
    static VConsoleWindow* GetExisting();
    // Stops the thread, writes "Exiting...\n" to standard output, unbinds
    // and destroys the instance. Nothing when there is none.
    static void Close();

    ConsoleLineQueue& GetLines() { return mLines; }
    const VThreadHandle& GetThread() const { return mThread; }

    VConsoleWindow(const VConsoleWindow&) = delete;
    VConsoleWindow& operator=(const VConsoleWindow&) = delete;

private:
    VConsoleWindow();
    ~VConsoleWindow() = default;
    static uint32_t ThreadMain(void* userData);

    std::atomic<bool> mShouldStop{false};
    std::atomic<bool> mStopped{false};
    bool mSavedMirror = false;
    VThreadHandle mThread;
    ConsoleLineQueue mLines;
};
