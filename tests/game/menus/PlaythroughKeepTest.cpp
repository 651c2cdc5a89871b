// Gloam Keep played by the scripted player (PlaythroughBot) from a quick
// start at Keep Gate, carrying the cellar's key as a player who comes from
// Cinder Lane does: the route file PlaythroughKeep.route jumps Keep Gate's
// pit, climbs the chain ladder into the Bell Shaft, rides the lift, lights
// the lantern post, runs the crumbling slabs, opens the Warden's Door with
// the key and drops into the Warden's Hall, where the Warden wakes and its
// intro runs out. (The fight, the ending and the credits are not in the
// route yet.) One record run in a child process, checked by the events it
// noted; VOST_PLAYTHROUGH_TRACE=1 runs it in this process and prints the
// bot's trace for extending the route.
#include "CampaignScene.h"
#include "EventChecks.h"
#include "PlaythroughRun.h"

#include "engine/platform/TempFolder.h"
#include "game/application/HolmakGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using menustest::ExpectInOrder;
using menustest::Joined;

namespace
{
void PlayGloamKeep()
{
    platformtest::TempFolder folder;
    playthrough::Options options;
    options.recording = folder.Path("keep.vir");
    options.record = true;
    options.route = VOST_TEST_SOURCE_DIR "/PlaythroughKeep.route";
    options.start = "QuickStart \"HM_Holmak Mirrow.hdd\" Basil 0 0";
    options.prepare = [](HolmakGame& game) { campaignscene::SetCounter(game, "Keys", 1); };
    // The route ends once the Warden's intro is over, about 22 s in; the run
    // stops soon after, before the idle player meets the Warden.
    options.frameLimit = 60 * 30;
    // VOST_PLAYTHROUGH_TRACE=<n>: the trace every n frames (every second
    // when n is 1 or no number).
    const char* trace = std::getenv("VOST_PLAYTHROUGH_TRACE");
    const int every = trace != nullptr ? std::atoi(trace) : 0;
    options.traceEvery = trace == nullptr ? 0 : (every > 1 ? every : 60);
    const playthrough::Result result = playthrough::Run(options);
    if (options.traceEvery > 0)
    {
        std::fprintf(stderr, "%s", Joined(result.timed).c_str());
    }
    ASSERT_FALSE(result.startupFailed);
    ASSERT_TRUE(result.recorderStarted) << "the player never had control at Keep Gate";
    EXPECT_EQ(result.botStuck, "") << "the scripted player gave up there\n" << Joined(result.timed);
    EXPECT_TRUE(result.botFinished);
    ExpectInOrder(result.events, {"room Basil 0,0", "keys 1", "coins 1", "room Basil 0,-1", "keys 0",
                                  "room Basil 1,-1", "boss health 12"});
    for (const std::string& event : result.events)
    {
        EXPECT_NE(event, "Death and Dying running") << Joined(result.timed);
    }
    // The lantern post took its checkpoint on the way.
    EXPECT_NE(result.log.find("SAVING: Checkpoint (death)"), std::string::npos) << result.log;
}

// The run goes in a child process of its own, as the ending and the credits
// it leads to leave the process's singletons as a finished game does.
TEST(PlaythroughKeepTest, TheBotCrossesKeepGateAndTheBellShaftIntoTheWardensHallAndWakesTheWarden)
{
    if (std::getenv("VOST_PLAYTHROUGH_TRACE") != nullptr)
    {
        // In this process, so the trace reaches the terminal as it goes.
        PlayGloamKeep();
        return;
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            PlayGloamKeep();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}
} // namespace
