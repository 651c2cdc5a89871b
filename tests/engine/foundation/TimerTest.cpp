// The timer moves only when updated.
#include "foundation/Timer.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace
{

// Freezes the platform clock for the length of a test, so time passes only through Advance and
// exact values can be expected.
class TimerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(platform::FreezeClock()); }
    void TearDown() override { platform::ThawClock(); }
    static void Advance(double seconds)
    {
        platform::AdvanceClock(static_cast<int64_t>(seconds * platform::kClockTicksPerSecond));
    }
};

TEST_F(TimerTest, ZeroBeforeStart)
{
    Timer timer;
    EXPECT_EQ(timer.GetTime(), 0.0f);
    EXPECT_EQ(timer.delta, 0.0);
}

TEST_F(TimerTest, TimeMovesOnlyOnUpdate)
{
    Timer timer;
    ASSERT_TRUE(timer.Start());
    Advance(1.5);
    EXPECT_EQ(timer.GetTime(), 0.0f);
    timer.Update();
    EXPECT_FLOAT_EQ(timer.GetTime(), 1.5f);
    // The delta covers the time since the previous update, while GetTime adds up from the start:
    // 1.5 and then 0.25 make 1.75.
    EXPECT_DOUBLE_EQ(timer.delta, 1.5);
    Advance(0.25);
    timer.Update();
    EXPECT_FLOAT_EQ(timer.GetTime(), 1.75f);
    EXPECT_DOUBLE_EQ(timer.delta, 0.25);

    // A restart counts from zero again.
    ASSERT_TRUE(timer.Start());
    EXPECT_EQ(timer.GetTime(), 0.0f);
}

} // namespace
