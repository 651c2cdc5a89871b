// A death after a quick start, played in the whole program on the null
// platform (CampaignScene): Wren runs from Keep Gate's entry into its spike
// pit; the retry puts her back at the level's entry, on her feet and alive,
// not in the pit where she fell (where she would die again and again).
#include "CampaignScene.h"
#include "EventChecks.h"

#include "engine/platform/TempFolder.h"
#include "game/application/HolmakGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace campaignscene;

using menustest::ExpectInOrder;
using menustest::Joined;

namespace
{
TEST(KeepGateRespawnSceneTest, ADeathInThePitAfterAQuickStartRetriesFromTheLevelsEntry)
{
    Scene scene;
    scene.start = "QuickStart \"HM_Holmak Mirrow.hdd\" Basil 0 0";
    bool died = false;
    scene.begin = [&died] { died = false; };
    // East from the entry into the pit, and nothing after the death.
    scene.steer = [&died](HolmakGame&, int32_t) -> uint32_t {
        died = died || SequenceRunning("Death and Dying");
        return died ? 0u : Hold::kRight;
    };
    scene.watch = [](HolmakGame& game, Fields& fields) {
        const float x = PlayerX(game);
        fields.emplace_back("where", x < 64.0f ? "entry" : (x >= 80.0f && x < 112.0f ? "pit" : "between"));
        fields.emplace_back("grounded", PlayerGrounded(game) ? "yes" : "no");
    };
    scene.done = [&died](HolmakGame&) {
        return died && !SequenceRunning("Death and Dying") && !SequenceRunning("Level Title Card") &&
               !SequenceRunning("Level Intro");
    };
    scene.frameLimit = 60 * 20;
    scene.tailFrames = 120;
    platformtest::TempFolder folder;
    const Result run = campaignscene::Run(scene, folder.Path("death.vir"), true);
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.finished) << Joined(run.timed);
    ExpectInOrder(run.events, {"where entry", "where pit", "Death and Dying running", "Level Title Card running",
                               "where entry", "Level Title Card off", "Level Intro off"});
    // After the retry she stays at the entry: no second death.
    EXPECT_EQ(std::count(run.events.begin(), run.events.end(), "Death and Dying running"), 1) << Joined(run.timed);
    EXPECT_EQ(std::count(run.events.begin(), run.events.end(), "where pit"), 1) << Joined(run.timed);
    EXPECT_NE(run.log.find("LOADING: Checkpoint save"), std::string::npos) << run.log;
}
} // namespace
