// Level 1's exit, played in the whole program on the null platform
// (CampaignScene): from the Cellar Stair the player runs off the east edge,
// the level's outro takes her to the overworld, and the walker she becomes
// steps along Ashgrove Road. Recorded once, played back once; both runs
// must note the same events on the same frames.
#include "CampaignScene.h"
#include "EventChecks.h"

#include "engine/platform/TempFolder.h"
#include "game/application/HolmakGame.h"

#include "entities/VEntity.h"
#include "physics/VSpatialComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace campaignscene;

using menustest::ExpectInOrder;
using menustest::Joined;

namespace
{
bool OnTheOverworld()
{
    return RoomIs("Cardamom", 0, 0) && !SequenceRunning("Level Complete Outro") &&
           !SequenceRunning("Level Title Card") && !SequenceRunning("Level Intro");
}

// The largest part of the player's velocity and acceleration.
float Motion(HolmakGame& game)
{
    VEntity* player = Player(game);
    const VSpatialComponent* spatial = player != nullptr ? player->GetComponent<VSpatialComponent>() : nullptr;
    if (spatial == nullptr)
    {
        return 0.0f;
    }
    const VVec3& v = spatial->Current.velocity;
    const VVec3& a = spatial->Current.acceleration;
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(a.x), std::fabs(a.y)});
}

// The walker steps 16 px at a time between block centres (8 + 16k) and only
// by its steps: the side-view player's run and fall, kept in the record the
// two share, must not move it.
TEST(LevelExitSceneTest, TheWalkerAfterTheLevelsExitStepsAlongTheRoadWithNoneOfTheRunnersMotion)
{
    Scene scene;
    scene.start = "QuickStart \"HM_Holmak Mirrow.hdd\" Lane 2 0";
    scene.prepare = [](HolmakGame& game) { PlacePlayer(game, 232.0f, 176.0f); };
    int32_t walkStart = -1;
    float worstOffRow = 0.0f;
    float worstMotion = 0.0f;
    scene.begin = [&] {
        walkStart = -1;
        worstOffRow = 0.0f;
        worstMotion = 0.0f;
    };
    // Right in bursts, so the recording holds its presses to the end.
    scene.steer = [](HolmakGame&, int32_t frame) -> uint32_t { return frame % 24 < 20 ? Hold::kRight : 0u; };
    scene.act = [&](HolmakGame& game, int32_t frame) {
        if (!OnTheOverworld())
        {
            return;
        }
        if (walkStart < 0)
        {
            walkStart = frame;
        }
        // Stepping east, the walker keeps to the road's row (y 104).
        worstOffRow = std::max(worstOffRow, std::fabs(PlayerY(game) - 104.0f));
        worstMotion = std::max(worstMotion, Motion(game));
    };
    scene.done = [&](HolmakGame& game) { return walkStart >= 0 && PlayerX(game) >= 136.0f; };
    scene.frameLimit = 60 * 12;

    platformtest::TempFolder folder;
    const std::string recording = folder.Path("exit.vir");
    const Result recorded = campaignscene::Run(scene, recording, true);
    ASSERT_FALSE(recorded.startupFailed);
    ASSERT_TRUE(recorded.started);
    ASSERT_TRUE(recorded.finished) << "the walker never walked the road\n" << Joined(recorded.timed);
    ExpectInOrder(recorded.events, {"player side-view", "Level Complete Outro running",
                                    "room Cardamom 0,0", "player walker"});
    EXPECT_EQ(worstOffRow, 0.0f) << Joined(recorded.timed);
    EXPECT_EQ(worstMotion, 0.0f);
    const Result played = campaignscene::Run(scene, recording, false);
    EXPECT_TRUE(played.recordingRead);
    EXPECT_EQ(Joined(played.timed), Joined(recorded.timed)) << "the playback went another way";
}
} // namespace
