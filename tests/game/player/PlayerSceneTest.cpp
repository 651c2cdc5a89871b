// The side-view player in a room made with the world tools, driven through
// the game's run loop on the null platform: a first run records the keys
// into an input recording (".vir"); two runs play it back. The player runs
// right, jumps the gap, lands, walks through the room's right edge into the
// next room at the crossing height, and through that room's exit into the
// third room at the entry the exit names; both playbacks see the same
// positions bit for bit.
#include "SceneRun.h"

#include "engine/platform/TempFolder.h"
#include "game/application/HolmakGame.h"
#include "game/world/CampaignBuild.h"
#include "game/world/HolmakWorld.h"
#include "game/world/WorldComponent.h"

#include "entities/VEntity.h"
#include "foundation/VCoreApp.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace playertest;

namespace
{
// The keys of the recording run, by frame of play.
constexpr int kRunFrom = 10;
constexpr int kJumpFrom = 50;
constexpr int kJumpFrames = 24;
constexpr int kRecordFrames = 380;
// Standing on the floor (its top at y 160, the body's bottom 8 below the
// origin), held off it by the contact skin.
constexpr float kStanding = 152.0f;
constexpr float kSkin = 0.05f;

struct Sample
{
    int32_t roomX = 0;
    float x = 0.0f;
    float y = 0.0f;
    bool grounded = false;

    bool operator==(const Sample& other) const
    {
        return roomX == other.roomX && std::memcmp(&x, &other.x, sizeof x) == 0 &&
               std::memcmp(&y, &other.y, sizeof y) == 0 && grounded == other.grounded;
    }
};

class PlayerSceneTest : public ::testing::Test
{
protected:
    // One run of the game from a quick start into the scene's first room.
    std::vector<Sample> RunScene(bool record, bool& ok)
    {
        std::vector<Sample> samples;
        SceneScript script;
        script.start = "QuickStart HP_Scene.hdd Run 0 0";
        script.recordFrames = kRecordFrames;
        script.held = [](int frame, uint8_t key) {
            return (key == kKeyRight && frame >= kRunFrom) ||
                   (key == kKeyJump && frame >= kJumpFrom && frame < kJumpFrom + kJumpFrames);
        };
        script.onFrame = [&samples](int) {
            auto* game = dynamic_cast<HolmakGame*>(VCoreApp::GetStored());
            VEntity* player = game != nullptr ? game->GetPlayerEntity() : nullptr;
            HolmakWorld* world = HolmakWorld::Get();
            const WorldComponent* component = world != nullptr ? world->GetWorldComponent() : nullptr;
            const VSpatialComponent* spatial = player != nullptr ? player->GetComponent<VSpatialComponent>() : nullptr;
            if (spatial == nullptr || component == nullptr)
            {
                return;
            }
            const VPhysicsComponent* physics = player->GetComponent<VPhysicsComponent>();
            samples.push_back(Sample{component->CurrentLoc.RoomX, spatial->Current.position.x,
                                     spatial->Current.position.y, physics != nullptr && physics->bGrounded});
        };
        ok = playertest::RunScene(script, mFolder.Path("game"), mFolder.Path("run.vir"), record);
        return samples;
    }

    platformtest::TempFolder mFolder;
};

TEST_F(PlayerSceneTest, TheRecordedRunJumpsTheGapAndCrossesTwoRoomsTheSameWayEveryTime)
{
    std::string errors;
    ASSERT_TRUE(worldtest::BuildCampaign({VOST_WORLD_TEST_DIR "/campaign", VOST_TEST_SOURCE_DIR "/scene"},
                                         mFolder.Path(), errors))
        << errors;
    bool ok = false;
    const std::vector<Sample> recorded = RunScene(true, ok);
    ASSERT_TRUE(ok) << "the recording was saved";
    ASSERT_FALSE(recorded.empty());

    const std::vector<Sample> first = RunScene(false, ok);
    ASSERT_TRUE(ok) << "the recording was read";
    const std::vector<Sample> second = RunScene(false, ok);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second) << "two playbacks of one recording moved the player alike";

    // Standing at the start point.
    ASSERT_FALSE(first.empty());
    EXPECT_FLOAT_EQ(first.front().x, 40.0f);
    EXPECT_NEAR(first.front().y, kStanding, kSkin);

    bool airborneOverGap = false;
    bool landedBeyond = false;
    size_t crossing = first.size();
    for (size_t i = 0; i < first.size(); ++i)
    {
        const Sample& s = first[i];
        if (s.roomX != 0)
        {
            crossing = i;
            break;
        }
        EXPECT_LE(s.y, kStanding + kSkin) << "never below the floor, frame " << i;
        airborneOverGap = airborneOverGap || (s.x > 120.0f && s.x < 144.0f && s.y < 150.0f);
        landedBeyond = landedBeyond || (s.x > 150.0f && s.grounded && std::fabs(s.y - kStanding) < kSkin);
    }
    EXPECT_TRUE(airborneOverGap);
    EXPECT_TRUE(landedBeyond);
    ASSERT_LT(crossing, first.size()) << "the player reached the next room";
    EXPECT_EQ(first[crossing].roomX, 1);
    EXPECT_NEAR(first[crossing].x, 0.0f, 3.0f) << "at the left edge of the next room";
    EXPECT_NEAR(first[crossing].y, kStanding, kSkin) << "at the crossing height";

    // Room 1's east exit names the entry "Landing" (x 100) of room 2.
    size_t landing = crossing;
    while (landing < first.size() && first[landing].roomX != 2)
    {
        ++landing;
    }
    ASSERT_LT(landing, first.size()) << "the player went through the exit";
    EXPECT_NEAR(first[landing].x, 100.0f, 2.0f) << "at the named entry";
    EXPECT_NEAR(first[landing].y, kStanding, kSkin) << "on the floor under the entry";
}
} // namespace
