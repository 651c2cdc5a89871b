// The terminal binding of the debug output and its waiting thread.
#include "shell/VConsoleWindow.h"

#include "foundation/VThreadTagger.h"
#include "platform/DebugOutput.h"
#include "platform/Thread.h"

#include <cstdio>

namespace
{
// Written by the main thread only; the thread reads its own instance through
// the pointer it was started with, valid until it has set stopped.
VConsoleWindow* gConsoleWindow = nullptr;
} // namespace

void ConsoleLineQueue::Lock()
{
    while (mLock.test_and_set(std::memory_order_acquire))
    {
        platform::YieldThread();
    }
}

void ConsoleLineQueue::Unlock()
{
    mLock.clear(std::memory_order_release);
}

void ConsoleLineQueue::PushBack(const std::string& line)
{
    Lock();
    mLines.push_back(line);
    Unlock();
}

bool ConsoleLineQueue::PopFront(std::string& out)
{
    Lock();
    if (mLines.empty())
    {
        Unlock();
        return false;
    }
    out = std::move(mLines.front());
    mLines.pop_front();
    Unlock();
    return true;
}

bool ConsoleLineQueue::IsEmpty()
{
    Lock();
    const bool empty = mLines.empty();
    Unlock();
    return empty;
}

VConsoleWindow::VConsoleWindow()
{
    mSavedMirror = platform::IsDebugOutputMirrored();
    platform::SetDebugOutputMirror(true);
    if (VThreadTagger* threads = VThreadTagger::GetInstance())
    {
        mThread = threads->CreateThread("Console Thread", &VConsoleWindow::ThreadMain, this);
    }
}

uint32_t VConsoleWindow::ThreadMain(void* userData)
{
    VConsoleWindow* self = static_cast<VConsoleWindow*>(userData);
    // A short sleep instead of a bare yield, so the wait costs no processor.
    while (!self->mShouldStop.load())
    {
        platform::SleepMilliseconds(5);
    }
    // The last access to the instance: the main thread may delete it now.
    self->mStopped.store(true);
    return 0;
}

VConsoleWindow* VConsoleWindow::GetInstance()
{
    if (gConsoleWindow == nullptr)
    {
        gConsoleWindow = new VConsoleWindow();
    }
    return gConsoleWindow;
}

VConsoleWindow* VConsoleWindow::GetExisting()
{
    return gConsoleWindow;
}

void VConsoleWindow::Close()
{
    VConsoleWindow* window = gConsoleWindow;
    if (window == nullptr)
    {
        return;
    }
    window->mShouldStop.store(true);
    std::fputs("Exiting...\n", stdout);
    std::fflush(stdout);
    if (window->mThread.IsValid())
    {
        while (!window->mStopped.load())
        {
            platform::YieldThread();
        }
        window->mThread.Wait();
    }
    platform::SetDebugOutputMirror(window->mSavedMirror);
    std::string line;
    while (window->mLines.PopFront(line))
    {
    }
    delete window;
    gConsoleWindow = nullptr;
}
