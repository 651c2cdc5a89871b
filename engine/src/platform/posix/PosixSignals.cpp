// Quit signals through sigaction: the handler stores one lock-free flag.
#include "platform/Signals.h"

#include <atomic>
#include <csignal>
#include <signal.h>

namespace platform
{
namespace
{
std::atomic<bool> gQuitSignal{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

void OnQuitSignal(int)
{
    gQuitSignal.store(true, std::memory_order_relaxed);
}
} // namespace

bool InstallQuitSignalHandlers()
{
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // One-shot: a second signal finds the default action and ends the process.
    action.sa_flags = SA_RESETHAND;
    const bool interrupt = sigaction(SIGINT, &action, nullptr) == 0;
    const bool terminate = sigaction(SIGTERM, &action, nullptr) == 0;
    return interrupt && terminate;
}

bool QuitSignalReceived()
{
    return gQuitSignal.load(std::memory_order_relaxed);
}

void ClearQuitSignal()
{
    gQuitSignal.store(false, std::memory_order_relaxed);
}

void RaiseQuitSignalFlag()
{
    gQuitSignal.store(true, std::memory_order_relaxed);
}

} // namespace platform
