// A crumbling floor under the player in a room made with the world tools,
// through the game's run loop on the null platform and an input recording:
// standing on it starts the crumble, the tiles under the player step
// through their three images, fall away so the player drops to the floor
// below, and grow back 12 s later; the crumbling tiles beside the player
// never move. Two playbacks see the same frames bit for bit.
#include "SceneRun.h"

#include "engine/platform/TempFolder.h"
#include "game/application/HolmakGame.h"
#include "game/world/CampaignBuild.h"
#include "game/world/HolmakWorld.h"
#include "game/world/TileKinds.h"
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
// The ledge's crumbling run: cells 2..7 of row 20, sheet columns 4..7 its
// images; the player (x 40, half width 5) stands on cells 4 and 5. The
// floor below has its top at y 192.
constexpr int32_t kWatched[4] = {4, 5, 2, 7};
constexpr int32_t kLedgeRow = 20;
constexpr int32_t kFirstImage = 4;
constexpr float kOnLedge = 152.0f;
constexpr float kOnFloor = 184.0f;
constexpr float kLedgeSkin = 0.05f;
constexpr int kLedgeFramesPerSecond = 60;

struct CrumbleFrame
{
    float x = 0.0f;
    float y = 0.0f;
    bool grounded = false;
    int32_t kinds[4] = {0, 0, 0, 0};
    // Sheet columns of the watched cells; -1 erased.
    int32_t columns[4] = {0, 0, 0, 0};

    bool operator==(const CrumbleFrame& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
};

std::vector<CrumbleFrame> TraceLedge(const std::string& folder, bool record, bool& ok)
{
    std::vector<CrumbleFrame> trace;
    SceneScript script;
    script.start = "QuickStart HB_Blocks.hdd Ledge 0 0";
    // No keys: the player only stands there.
    script.recordFrames = 900;
    script.onFrame = [&trace](int) {
        auto* game = dynamic_cast<HolmakGame*>(VCoreApp::GetStored());
        VEntity* player = game != nullptr ? game->GetPlayerEntity() : nullptr;
        HolmakWorld* world = HolmakWorld::Get();
        const WorldComponent* location = world != nullptr ? world->GetWorldComponent() : nullptr;
        const VSpatialComponent* spatial = player != nullptr ? player->GetComponent<VSpatialComponent>() : nullptr;
        if (spatial == nullptr || location == nullptr)
        {
            return;
        }
        CrumbleFrame f;
        f.x = spatial->Current.position.x;
        f.y = spatial->Current.position.y;
        const VPhysicsComponent* physics = player->GetComponent<VPhysicsComponent>();
        f.grounded = physics != nullptr && physics->bGrounded;
        const WorldMap& map = world->GetLoadedMap();
        const int32_t roomX = location->CurrentLoc.RoomX;
        const int32_t roomY = location->CurrentLoc.RoomY;
        for (int i = 0; i < 4; ++i)
        {
            f.kinds[i] = map.GetLayerCollision(1, roomX, roomY, kWatched[i], kLedgeRow);
            const CellLookup cell = map.GetCell(1, roomX, roomY, kWatched[i], kLedgeRow);
            f.columns[i] = cell.Cell != nullptr ? cell.Cell->Column : -2;
        }
        trace.push_back(f);
    };
    ok = RunScene(script, folder + "/game", folder + "/run.vir", record);
    return trace;
}

TEST(CrumblingSceneTest, TheFloorUnderThePlayerCrumblesThroughItsImagesFallsAwayAndGrowsBack)
{
    platformtest::TempFolder folder;
    std::string errors;
    ASSERT_TRUE(worldtest::BuildCampaign(
        {VOST_WORLD_TEST_DIR "/campaign", VOST_TEST_SOURCE_DIR "/scene", VOST_TEST_SOURCE_DIR "/rooms"}, folder.Path(),
        errors))
        << errors;
    bool ok = false;
    TraceLedge(folder.Path(), true, ok);
    ASSERT_TRUE(ok) << "the recording was saved";
    const std::vector<CrumbleFrame> first = TraceLedge(folder.Path(), false, ok);
    ASSERT_TRUE(ok) << "the recording was read";
    const std::vector<CrumbleFrame> second = TraceLedge(folder.Path(), false, ok);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second) << "two playbacks of one recording ran alike";
    ASSERT_FALSE(first.empty());

    // Standing on the whole crumbling run at the start.
    EXPECT_NEAR(first.front().y, kOnLedge, kLedgeSkin);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(first.front().kinds[i], kTileCrumbling) << "cell " << kWatched[i];
        EXPECT_EQ(first.front().columns[i], kFirstImage) << "cell " << kWatched[i];
    }

    // The runs of one image of the cell under the player, in order.
    struct Run
    {
        int32_t column;
        size_t from;
        size_t frames;
    };
    std::vector<Run> runs;
    for (size_t i = 0; i < first.size(); ++i)
    {
        const CrumbleFrame& f = first[i];
        EXPECT_EQ(f.columns[1], f.columns[0]) << "both cells under the player crumble together, frame " << i;
        EXPECT_EQ(f.columns[2], kFirstImage) << "the crumbling cell beside the player stays, frame " << i;
        EXPECT_EQ(f.columns[3], kFirstImage) << "the crumbling cell beside the player stays, frame " << i;
        EXPECT_FLOAT_EQ(f.x, 40.0f) << "frame " << i;
        if (runs.empty() || runs.back().column != f.columns[0])
        {
            runs.push_back(Run{f.columns[0], i, 0});
        }
        ++runs.back().frames;
    }
    ASSERT_EQ(runs.size(), 6u) << "whole, three images, gone, back";
    const int32_t expected[6] = {kFirstImage, kFirstImage + 1, kFirstImage + 2, kFirstImage + 3, -1, kFirstImage};
    for (size_t r = 0; r < runs.size(); ++r)
    {
        EXPECT_EQ(runs[r].column, expected[r]) << "run " << r;
    }
    // Each image shows for more than 1/8 s: the first fixed step past it.
    for (size_t r = 1; r <= 3; ++r)
    {
        EXPECT_EQ(runs[r].frames, 8u) << "image " << r;
    }
    // Gone for 12 s, give or take the step that notices.
    EXPECT_GE(runs[4].frames, static_cast<size_t>(12 * kLedgeFramesPerSecond));
    EXPECT_LE(runs[4].frames, static_cast<size_t>(12 * kLedgeFramesPerSecond + 3));

    // While the images show the player still stands on them; once they are
    // gone the cells are air and the player falls to the floor below.
    for (size_t i = runs[1].from; i < runs[4].from; ++i)
    {
        EXPECT_NEAR(first[i].y, kOnLedge, kLedgeSkin) << "frame " << i;
        EXPECT_EQ(first[i].kinds[0], kTileCrumbling) << "frame " << i;
    }
    EXPECT_EQ(first[runs[4].from].kinds[0], kTileNone);
    bool fell = false;
    for (size_t i = runs[4].from; i < runs[5].from; ++i)
    {
        EXPECT_GE(first[i].y, kOnLedge - kLedgeSkin) << "frame " << i;
        fell = fell || (first[i].grounded && std::fabs(first[i].y - kOnFloor) < kLedgeSkin);
    }
    EXPECT_TRUE(fell) << "the player landed on the floor below";
    EXPECT_EQ(first[runs[5].from].kinds[0], kTileCrumbling) << "the tile grew back";
    EXPECT_NEAR(first.back().y, kOnFloor, kLedgeSkin) << "the player stays below the regrown ledge";
}
} // namespace
