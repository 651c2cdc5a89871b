// Steady high-resolution clock of the platform layer.
//
// Readings are ticks of a monotonic clock that never goes backwards. Under the
// null backend a test may freeze the clock and move it by hand, so that code
// which measures time (frame timers, time-outs) can be driven step by step.
#pragma once

#include <cstdint>

namespace platform
{

inline constexpr std::int64_t kClockTicksPerSecond = 1000000000;

// Current reading in ticks (kClockTicksPerSecond per second) since an
// unspecified start. Safe from any thread.
std::int64_t ClockNow();

// Null backend only (false and no effect on the real backend): stops the clock
// at its current reading; later readings return that reading until it is moved
// or thawed.
bool FreezeClock();

// Null backend only: moves a frozen clock forward by the given ticks (negative
// values are ignored). False when the clock is not frozen.
bool AdvanceClock(std::int64_t ticks);

// Lets a frozen clock follow the real one again, continuing from the frozen
// reading so readings never go backwards.
void ThawClock();

// Sleeps until the clock reads at least `until`; returns at once when it
// does already. A frozen null clock is neither moved nor waited for. Every
// call that had time to wait is counted, with the ticks it asked for, so
// tests see a loop ask for its sleep without timing it.
void SleepUntil(std::int64_t until);

// Seconds since 1970 by the calendar, for seeds taken "from the time of day".
// While the null clock is frozen it reads one fixed date, so runs driven on a
// frozen clock draw the same seeds every time.
std::int64_t CalendarSeconds();

struct ClockSleeps
{
    std::int64_t calls = 0;
    std::int64_t ticks = 0;
};
ClockSleeps GetClockSleeps();
void ResetClockSleeps();

} // namespace platform
