// Steady clock with the null backend's freeze and advance.
#include "platform/Clock.h"

#include "platform/Backend.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace platform
{

namespace
{
// Serves readings from the steady clock, or from a frozen value that tests move by hand.
// FreezeClock sets gControlled, which stays set, so from then on readings take gControlMutex and
// use gFrozenAt while frozen, or the real clock plus gOffset after a thaw. SleepUntil and
// CalendarSeconds consult the same frozen state.
std::int64_t RealNow()
{
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
}

// The fast path reads only gControlled; the rest is touched by tests.
std::atomic<bool> gControlled{false};
std::mutex gControlMutex;
bool gFrozen = false;
std::int64_t gFrozenAt = 0;
std::int64_t gOffset = 0; // added to the real clock once thawed
} // namespace

std::int64_t ClockNow()
{
    if (!gControlled.load(std::memory_order_acquire))
    {
        return RealNow();
    }
    std::lock_guard<std::mutex> lock(gControlMutex);
    return gFrozen ? gFrozenAt : RealNow() + gOffset;
}

bool FreezeClock()
{
    if (!IsNullBackend())
    {
        return false;
    }
    std::lock_guard<std::mutex> lock(gControlMutex);
    if (!gFrozen)
    {
        // Adds the offset left by an earlier thaw, so a second freeze does not step back. ClockNow
        // may lock gControlMutex itself, so it must not be called here.
        gFrozenAt = RealNow() + gOffset;
        gFrozen = true;
    }
    gControlled.store(true, std::memory_order_release);
    return true;
}

bool AdvanceClock(std::int64_t ticks)
{
    std::lock_guard<std::mutex> lock(gControlMutex);
    if (!gFrozen)
    {
        return false;
    }
    if (ticks > 0)
    {
        gFrozenAt += ticks;
    }
    return true;
}

void ThawClock()
{
    std::lock_guard<std::mutex> lock(gControlMutex);
    if (gFrozen)
    {
        // Frozen at 500 with the real clock at 300 gives offset 200, so real 310 then reads 510.
        gOffset = gFrozenAt - RealNow();
        // When real time has passed the frozen reading, offset 0 lets readings jump forward to it.
        if (gOffset < 0)
        {
            gOffset = 0;
        }
        gFrozen = false;
    }
}

std::int64_t CalendarSeconds()
{
    constexpr std::int64_t kFrozenDate = 1798761600; // 2027-01-01
    if (gControlled.load(std::memory_order_acquire))
    {
        std::lock_guard<std::mutex> lock(gControlMutex);
        if (gFrozen)
        {
            return kFrozenDate;
        }
    }
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(now).count();
}

namespace
{
std::atomic<std::int64_t> gSleepCalls{0};
std::atomic<std::int64_t> gSleepTicks{0};
} // namespace

void SleepUntil(std::int64_t until)
{
    const std::int64_t now = ClockNow();
    if (until <= now)
    {
        return;
    }
    // Counted before the frozen check, so a wait asked for on a frozen clock shows up too.
    gSleepCalls.fetch_add(1, std::memory_order_relaxed);
    gSleepTicks.fetch_add(until - now, std::memory_order_relaxed);
    {
        // The lock ends with this block, so the real sleep does not hold up other clock calls.
        std::lock_guard<std::mutex> lock(gControlMutex);
        if (gFrozen)
        {
            return;
        }
    }
    std::this_thread::sleep_for(std::chrono::nanoseconds(until - now));
}

ClockSleeps GetClockSleeps()
{
    return {gSleepCalls.load(std::memory_order_relaxed), gSleepTicks.load(std::memory_order_relaxed)};
}

void ResetClockSleeps()
{
    gSleepCalls.store(0, std::memory_order_relaxed);
    gSleepTicks.store(0, std::memory_order_relaxed);
}

} // namespace platform
