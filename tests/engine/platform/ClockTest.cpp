/*
 * Exercises the clock and the calendar, both running and frozen. Freezing is process-wide state,
 * so a test that freezes also thaws, through ThawAfter or by calling ThawClock. The null backend
 * has to be chosen for this, because the real one refuses to freeze.
 */
#include "platform/Clock.h"
#include "platform/Backend.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

namespace
{

// Thaws in its destructor, so an ASSERT that returns early from the test still leaves the clock
// running.
struct ThawAfter
{
    ~ThawAfter() { platform::ThawClock(); }
};

TEST(Clock, NeverGoesBackwardsAndMovesWithTime)
{
    std::int64_t first = platform::ClockNow();
    platform::SleepMilliseconds(5);
    std::int64_t second = platform::ClockNow();
    EXPECT_GT(second, first);
    // Multiplying before dividing keeps ticks per millisecond from being cut to a whole number
    // first.
    EXPECT_GE(second - first, 5 * platform::kClockTicksPerSecond / 1000);
}

TEST(Clock, FrozenClockMovesOnlyWhenAdvanced)
{
    ThawAfter thaw;
    ASSERT_TRUE(platform::FreezeClock());
    std::int64_t frozen = platform::ClockNow();
    platform::SleepMilliseconds(2);
    EXPECT_EQ(platform::ClockNow(), frozen);
    EXPECT_TRUE(platform::AdvanceClock(platform::kClockTicksPerSecond / 60));
    EXPECT_EQ(platform::ClockNow(), frozen + platform::kClockTicksPerSecond / 60);
    EXPECT_TRUE(platform::AdvanceClock(-5)); // ignored, never backwards
    EXPECT_EQ(platform::ClockNow(), frozen + platform::kClockTicksPerSecond / 60);
}

TEST(Clock, ThawContinuesFromFrozenReading)
{
    ASSERT_TRUE(platform::FreezeClock());
    ASSERT_TRUE(platform::AdvanceClock(3600 * platform::kClockTicksPerSecond));
    std::int64_t ahead = platform::ClockNow();
    platform::ThawClock();
    EXPECT_GE(platform::ClockNow(), ahead);
    // Once thawed, advancing is refused; on a frozen clock even a negative step returns true,
    // though it moves nothing.
    EXPECT_FALSE(platform::AdvanceClock(1));
}

TEST(Clock, TheCalendarStandsOnOneDateWhileTheClockIsFrozen)
{
    const std::int64_t live = platform::CalendarSeconds();
    EXPECT_GT(live, 1'700'000'000) << "seconds since 1970, not a steady reading";
    std::int64_t frozen = 0;
    {
        ThawAfter thaw;
        ASSERT_TRUE(platform::FreezeClock());
        frozen = platform::CalendarSeconds();
        ASSERT_TRUE(platform::AdvanceClock(3600 * platform::kClockTicksPerSecond));
        EXPECT_EQ(platform::CalendarSeconds(), frozen) << "seeds drawn on a frozen clock repeat";
    }
    ASSERT_TRUE(platform::FreezeClock());
    EXPECT_EQ(platform::CalendarSeconds(), frozen) << "the next frozen run reads the same date";
    platform::ThawClock();
    EXPECT_GE(platform::CalendarSeconds(), live);
}

TEST(Clock, RealBackendCannotBeFrozen)
{
    platform::SetBackendKind(platform::BackendKind::Real);
    EXPECT_FALSE(platform::FreezeClock());
    // Put back so that later tests can freeze the clock again.
    platform::SetBackendKind(platform::BackendKind::Null);
}

} // namespace
