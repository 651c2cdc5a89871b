// The cellar door pair of Cinder Lane, played in the whole program on the
// null platform (CampaignScene): Market Row and the Cellar Stair load as one
// region, so the Cellar Stair's things stand one room's width to the east of
// its own places; "Enter" at the trap-door house's door goes down to the
// Flooded Cellar's entry ledge, and "Enter" there comes back up to the door.
// Recorded once, played back once; both runs must note the same.
#include "CampaignScene.h"
#include "EventChecks.h"

#include "engine/platform/TempFolder.h"
#include "game/application/HolmakGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace campaignscene;

using menustest::ExpectInOrder;
using menustest::Joined;

namespace
{
const char kDoor[] = "HM_EntInst_00020201.vdd";
const char kTilda[] = "HM_EntInst_00020101.vdd";

std::string Place(float x, float y)
{
    return std::to_string(static_cast<int>(std::lround(x))) + "," + std::to_string(static_cast<int>(std::lround(y)));
}

bool Busy()
{
    return SequenceRunning("Door Transition") || SequenceRunning("Level Title Card") ||
           SequenceRunning("Level Intro");
}

TEST(CellarDoorSceneTest, TheStairsDoorStandsInItsOwnRoomOfTheRegionAndLeadsDownToTheCellarAndBackUp)
{
    Scene scene;
    scene.start = "QuickStart \"HM_Holmak Mirrow.hdd\" Lane 1 0";
    // In front of the door: x 96 of the Cellar Stair, the region's second room.
    scene.prepare = [](HolmakGame& game) { PlacePlayer(game, 352.0f, 176.0f); };
    int32_t phase = 0;
    int32_t since = 0;
    int32_t now = 0;
    scene.begin = [&] {
        phase = 0;
        since = 0;
        now = 0;
    };
    // "Enter" (Up) at the door; once in the cellar and free to act, "Enter"
    // at the hatch; then a moment back at the door.
    scene.steer = [&](HolmakGame&, int32_t frame) -> uint32_t {
        now = frame;
        const bool cellar = RoomIs("Lane", 2, 1);
        if (phase == 0 && frame > 10)
        {
            phase = 1;
            since = frame;
        }
        if (phase == 1 && cellar && !Busy())
        {
            phase = 2;
            since = frame;
        }
        if (phase == 2 && frame - since > 20)
        {
            phase = 3;
            since = frame;
        }
        if (phase == 3 && !cellar && !Busy())
        {
            phase = 4;
            since = frame;
        }
        const bool tap = (phase == 1 || phase == 3) && frame - since < 3;
        // Down pressed now and then on the way up keeps the recording going
        // until the player has stood at the door a moment (a crouch moves
        // nobody).
        const bool beat = (phase == 3 && frame - since >= 10 && (frame - since) % 20 < 10) ||
                          (phase == 4 && frame - since < 10);
        return (tap ? Hold::kUp : 0u) | (beat ? Hold::kDown : 0u);
    };
    scene.watch = [](HolmakGame& game, Fields& fields) {
        VEntity* door = FindByDefinition(kDoor);
        fields.emplace_back("door", door != nullptr ? Place(EntityX(door), EntityY(door)) : "none");
        VEntity* tilda = FindByDefinition(kTilda);
        fields.emplace_back("tilda", tilda != nullptr ? Place(EntityX(tilda), EntityY(tilda)) : "none");
        // Where the player stands once a transition has put her down.
        fields.emplace_back("player at", Busy() ? "moving" : Place(PlayerX(game), PlayerY(game)));
    };
    scene.done = [&](HolmakGame&) { return phase == 4 && now - since > 20; };
    scene.frameLimit = 60 * 10;

    platformtest::TempFolder folder;
    const std::string recording = folder.Path("cellar.vir");
    const Result recorded = campaignscene::Run(scene, recording, true);
    ASSERT_FALSE(recorded.startupFailed);
    ASSERT_TRUE(recorded.started);
    ASSERT_TRUE(recorded.finished) << "the door pair did not lead down and back\n" << Joined(recorded.timed);
    ExpectInOrder(recorded.events, {// The region laid out from Market Row's corner.
                                    "room Lane 1,0", "door 352,176", "tilda 80,176", "player at 352,176",
                                    // Down to the entry ledge beside the hatch.
                                    "Door Transition running", "room Lane 2,1", "player at 32,48",
                                    // Up again: the same region, now from the Cellar Stair's corner.
                                    "room Lane 2,0", "door 96,176", "tilda -176,176", "player at 96,176"});
    const Result played = campaignscene::Run(scene, recording, false);
    EXPECT_TRUE(played.recordingRead);
    EXPECT_EQ(Joined(played.timed), Joined(recorded.timed)) << "the playback went another way";
}
} // namespace
