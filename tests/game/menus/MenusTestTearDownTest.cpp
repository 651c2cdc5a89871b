// A menus test leaves nothing behind that trips a whole-program run after it
// in the same process: a shipped attract recording played right after one
// set-up and tear-down of the menus tests' fixture still plays to its end.
// The fixture once destroyed the tick manager but kept the input recorder,
// whose tickable the next run's tick manager never had, so the playback's
// lead-in never counted down and the attract mode never ended.
#include "AttractRun.h"
#include "MenusTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class OneMenusTest : public menustest::MenusTest
{
public:
    void TestBody() override {}
    void SetUpAndTearDown()
    {
        SetUp();
        TearDown();
    }
};

TEST(MenusTestTearDownTest, AnAttractPlaybackAfterAMenusTestPlaysToItsEnd)
{
    {
        OneMenusTest menusTest;
        menusTest.SetUpAndTearDown();
    }
    const attractrun::Result played = attractrun::PlayAttract("", "SHIP_attr_fennel1", 60 * 45);
    ASSERT_TRUE(played.ok) << played.problem;
    EXPECT_TRUE(played.attractEnded) << played.problem;
    EXPECT_TRUE(played.titleBack) << played.problem;
    EXPECT_FALSE(played.samples.empty()) << "the playback never left its lead-in";
}
} // namespace
