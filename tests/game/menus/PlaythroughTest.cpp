// The campaign from a new game, replayed from the recording Playthrough.vir
// on the null platform at the recorder's fixed step: the front end's keys
// start a new game, the recording walks the overworld to the gate of Cinder
// Lane, climbs Lane Gate's steps to the ledge's coins, strikes down the
// Mosslings and breaks the crate for their loot, walks into Market Row and
// buys Tilda's herb, goes on to the Cellar Stair and down its door into the
// Flooded Cellar, crosses it to the chest's ledge, strikes the chest open,
// takes the brass key, waits for the plank bridge to come back and returns
// over it up through the hatch, and leaves level 1 by the Cellar Stair's east
// edge for the overworld; a second playback logs the same events on the same
// frames. A change of physics or content that breaks the route fails here.
// DISABLED_RecordThePlaythrough remakes the recording with the scripted
// player (docs/playthrough.md).
#include "EventChecks.h"
#include "PlaythroughRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using menustest::ExpectInOrder;
using menustest::Joined;

namespace
{
const std::string kRecording = VOST_TEST_SOURCE_DIR "/Playthrough.vir";

TEST(PlaythroughTest, TheRecordingBuysTildasHerbTakesTheCellarsKeyAndLeavesTheLevelTheSameWayTwice)
{
    playthrough::Options options;
    options.recording = kRecording;
    // The recording is about 3250 frames long; a run far past it is stuck.
    options.frameLimit = 4800;
    const playthrough::Result first = playthrough::Run(options);
    ASSERT_FALSE(first.startupFailed);
    ASSERT_TRUE(first.recorderStarted) << "a new game started from the front end";
    ASSERT_TRUE(first.recordingRead) << kRecording;
    ASSERT_TRUE(first.recordingEnded) << "the recording was played to its end\n" << Joined(first.timed);
    ExpectInOrder(first.events, {"player walker", "room Cardamom 0,0", "coins 0", "keys 0",
                                 // The gate north of the road leads into the level.
                                 "player side-view", "room Lane 0,0",
                                 // The ledge's two coins, then the crate's and the Mosslings' loot: enough
                                 // for Tilda's herb (a drop is taken as it falls onto her, so the fourth
                                 // coin may come before the second Mossling is down).
                                 "coins 1", "coins 2", "coins 3", "HM_EntInst_00020005.vdd struck down",
                                 "coins 4",
                                 // East into Market Row; Tilda's dialog opens on Interact, her herb is
                                 // bought for the four coins and "Leave" closes it.
                                 "room Lane 1,0", "vendor knife stock 1", "dialog open", "coins 0",
                                 "herb carried", "dialog closed",
                                 // On east into the Cellar Stair (the same region) and down its door.
                                 "room Lane 2,0", "room Lane 2,1",
                                 // The chest on the high ledge, struck open, gives the brass key.
                                 "HM_EntInst_00020303.vdd struck down", "keys 1",
                                 // Back over the bridge and up through the hatch, then east out of
                                 // the level: its outro leads to the road's start on the overworld.
                                 "room Lane 2,0", "Level Complete Outro running", "player walker",
                                 "room Cardamom 0,0", "Level Complete Outro off"});
    ExpectInOrder(first.events, {"HM_EntInst_00020005.vdd struck down", "HM_EntInst_00020006.vdd struck down",
                                 "room Lane 1,0"});
    for (const std::string& event : first.events)
    {
        EXPECT_NE(event, "Death and Dying running") << Joined(first.timed);
    }
    EXPECT_EQ(std::count(first.events.begin(), first.events.end(), "room Lane 0,0"), 1) << Joined(first.timed);
    // The cellar is entered once and left once, by its hatch, and the key
    // goes with her to the overworld.
    EXPECT_EQ(std::count(first.events.begin(), first.events.end(), "room Lane 2,1"), 1) << Joined(first.timed);
    EXPECT_EQ(std::count(first.events.begin(), first.events.end(), "Level Complete Outro running"), 1);
    const auto lastKeys = std::find_if(first.events.rbegin(), first.events.rend(),
                                       [](const std::string& event) { return event.rfind("keys ", 0) == 0; });
    ASSERT_NE(lastKeys, first.events.rend());
    EXPECT_EQ(*lastKeys, "keys 1") << Joined(first.timed);
    // The Cellar Stair's bat and the Bellfish are left alone on the way.
    for (const char* spared : {"HM_EntInst_00020202.vdd struck down", "HM_EntInst_00020302.vdd struck down"})
    {
        EXPECT_EQ(std::count(first.events.begin(), first.events.end(), spared), 0) << spared;
    }
    // The log saw the start and nothing missing on the way.
    EXPECT_NE(first.log.find("SAVING: Spawning / backup checkpoint save"), std::string::npos);
    for (const char* bad : {"no stream source holds \"HM_", "Dev Error", "[String"})
    {
        EXPECT_EQ(first.log.find(bad), std::string::npos) << bad;
    }
    EXPECT_FALSE(first.saves.empty());

    const playthrough::Result second = playthrough::Run(options);
    ASSERT_TRUE(second.recordingEnded);
    EXPECT_EQ(Joined(second.timed), Joined(first.timed)) << "two playbacks logged the same events on the same frames";
    EXPECT_EQ(second.playFrames, first.playFrames);
}

TEST(PlaythroughTest, DISABLED_RecordThePlaythrough)
{
    playthrough::Options options;
    const char* out = std::getenv("VOST_PLAYTHROUGH_OUT");
    options.recording = out != nullptr ? out : kRecording;
    options.record = true;
    options.route = VOST_TEST_SOURCE_DIR "/Playthrough.route";
    // VOST_PLAYTHROUGH_TRACE=1 traces each second, =<n> every n frames.
    if (const char* trace = std::getenv("VOST_PLAYTHROUGH_TRACE"))
    {
        const int every = std::atoi(trace);
        options.traceEvery = every > 1 ? every : 60;
    }
    const playthrough::Result result = playthrough::Run(options);
    std::fprintf(stderr, "%s", Joined(result.timed).c_str());
    ASSERT_FALSE(result.startupFailed);
    ASSERT_TRUE(result.recorderStarted);
    EXPECT_EQ(result.botStuck, "") << "the scripted player gave up there";
    EXPECT_TRUE(result.botFinished);
    EXPECT_TRUE(result.recordingSaved) << options.recording;
}
} // namespace
