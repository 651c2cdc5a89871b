// Wren's hook against the blocks of a yard made with the world tools, through
// the game's run loop on the null platform and an input recording. The hard
// block beside the start survives a strike; the soft block ahead breaks as a
// whole 2 x 2 block, rolls its loot once and sparkles once; Wren walks
// through the gap and through the yard's door into the shed, and back: the
// yard's map is loaded again and the block is still gone, so Wren walks back
// through the gap up to the hard block. Two playbacks see the same frames.
#include "SceneRun.h"

#include "engine/platform/TempFolder.h"
#include "game/application/HolmakComponentFactory.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/flow/FlowSceneRegistration.h"
#include "game/flow/GameScriptRegistration.h"
#include "game/items/ItemsRegistration.h"
#include "game/world/CampaignBuild.h"
#include "game/world/HolmakWorld.h"
#include "game/world/TileKinds.h"
#include "game/world/WorldComponent.h"

#include "entities/LiveEntityMap.h"
#include "entities/VEntity.h"
#include "foundation/VCoreApp.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace playertest;

namespace
{
// The yard's blocks: the hard one at cells 2..3, the soft one at 12..13, both
// on rows 18..19 just above the floor (its top at y 160).
constexpr int32_t kHardColumn = 2;
constexpr int32_t kSoftColumn = 12;
constexpr int32_t kBlockRow = 18;
// Wren's half width against a block's side.
constexpr float kAgainstHard = 32.0f + 5.0f;
constexpr float kAgainstSoft = 96.0f - 5.0f;
constexpr float kStanding = 152.0f;
constexpr float kSkin = 0.05f;

enum class Where : int32_t
{
    None,
    Yard,
    Shed
};

struct BlockFrame
{
    Where where = Where::None;
    float x = 0.0f;
    float y = 0.0f;
    bool hookOut = false;
    // Layer-1 kinds of the hard block's and the soft block's four cells
    // while the yard is loaded.
    int32_t hard[4] = {0, 0, 0, 0};
    int32_t soft[4] = {0, 0, 0, 0};
    int32_t lootSeen = 0;
    int32_t sparklesSeen = 0;

    bool operator==(const BlockFrame& other) const
    {
        return where == other.where && std::memcmp(&x, &other.x, sizeof x) == 0 &&
               std::memcmp(&y, &other.y, sizeof y) == 0 && hookOut == other.hookOut &&
               std::memcmp(hard, other.hard, sizeof hard) == 0 && std::memcmp(soft, other.soft, sizeof soft) == 0 &&
               lootSeen == other.lootSeen && sparklesSeen == other.sparklesSeen;
    }
};

// The keys of the recording run by frame: left against the hard block and a
// strike, right against the soft block and a strike, right on through the
// door into the shed (whose wall stops Wren), then left back into the yard
// and on to the hard block.
bool Held(int frame, uint8_t key)
{
    const bool strike = (frame >= 70 && frame < 73) || (frame >= 210 && frame < 213);
    const bool left = (frame >= 5 && frame < 60) || (frame >= 520 && frame < 790);
    const bool right = (frame >= 110 && frame < 200) || (frame >= 250 && frame < 480);
    return (key == kKeyInteract && strike) || (key == kKeyLeft && left) || (key == kKeyRight && right);
}

void ClearStandInComponents()
{
    // Other suites of this program leave their stand-in components registered.
    HolmakComponentFactory::ClearClasses();
}

// The door's scenes, without the logos and the intro of the program's start.
void InstallDoorScenes()
{
    RegisterGameFlowScenes();
    HolmakGameHooks::Get().queueStartupSequences = nullptr;
}

std::string DefinitionOf(VEntity* e)
{
    const char* name = e->GetDefinitionId().GetText();
    return name != nullptr ? name : "";
}

std::vector<BlockFrame> RunBlocks(const std::string& folder, bool record, bool& ok)
{
    std::vector<BlockFrame> trace;
    std::set<uint32_t> loot;
    std::set<uint32_t> sparkles;
    SceneScript script;
    script.start = "QuickStart HS_Blocks.hdd Yard 0 0";
    script.recordFrames = 800;
    script.registrations = {&RegisterGameItemsComponents};
    script.installs = {&ClearStandInComponents, &RegisterGameScripting, &InstallDoorScenes};
    script.held = &Held;
    script.onFrame = [&](int) {
        auto* game = dynamic_cast<HolmakGame*>(VCoreApp::GetStored());
        VEntity* player = game != nullptr ? game->GetPlayerEntity() : nullptr;
        HolmakWorld* world = HolmakWorld::Get();
        const WorldComponent* location = world != nullptr ? world->GetWorldComponent() : nullptr;
        const VSpatialComponent* spatial = player != nullptr ? player->GetComponent<VSpatialComponent>() : nullptr;
        if (spatial == nullptr || location == nullptr)
        {
            return;
        }
        BlockFrame f;
        f.x = spatial->Current.position.x;
        f.y = spatial->Current.position.y;
        const HashedString map = location->CurrentLoc.Map;
        f.where = map == HashedString::FromText("Yard")   ? Where::Yard
                  : map == HashedString::FromText("Shed") ? Where::Shed
                                                          : Where::None;
        if (f.where == Where::Yard)
        {
            const WorldMap& cells = world->GetLoadedMap();
            for (int i = 0; i < 4; ++i)
            {
                f.hard[i] = cells.GetLayerCollision(1, 0, 0, kHardColumn + i % 2, kBlockRow + i / 2);
                f.soft[i] = cells.GetLayerCollision(1, 0, 0, kSoftColumn + i % 2, kBlockRow + i / 2);
            }
        }
        for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
        {
            VEntity* e = it.node->key;
            const std::string name = DefinitionOf(e);
            f.hookOut = f.hookOut || name == "Hook.vdd";
            if (name == "HM_CoinDrop.vdd" || name == "HM_HeartPickup.vdd")
            {
                loot.insert(e->GetHandle().GetSerial());
            }
            else if (name == "Subdued Sparkle.vdd")
            {
                sparkles.insert(e->GetHandle().GetSerial());
            }
        }
        f.lootSeen = static_cast<int32_t>(loot.size());
        f.sparklesSeen = static_cast<int32_t>(sparkles.size());
        trace.push_back(f);
    };
    ok = RunScene(script, folder + "/game", folder + "/blocks.vir", record);
    return trace;
}

TEST(SoftBlockSceneTest, TheHookBreaksTheSoftBlockForGoodAndTheHardBlockStands)
{
    platformtest::TempFolder folder;
    // Wren as shipped, hook and all, in the test's own yard.
    const std::string wren = folder.Path("wren");
    std::filesystem::create_directories(wren);
    std::filesystem::copy_file(VOST_SOURCE_DIR "/data/campaign/HK_Zudod.vdd.xml", wren + "/HK_Zudod.vdd.xml");
    std::string errors;
    ASSERT_TRUE(worldtest::BuildCampaign({VOST_WORLD_TEST_DIR "/campaign", VOST_SOURCE_DIR "/tests/game/player/rooms",
                                          VOST_TEST_SOURCE_DIR "/blocks", wren},
                                         folder.Path(), errors))
        << errors;
    bool ok = false;
    RunBlocks(folder.Path(), true, ok);
    ASSERT_TRUE(ok) << "the recording was saved";
    const std::vector<BlockFrame> first = RunBlocks(folder.Path(), false, ok);
    ASSERT_TRUE(ok) << "the recording was read";
    ASSERT_FALSE(first.empty());

    const BlockFrame& start = first.front();
    ASSERT_EQ(start.where, Where::Yard);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(start.hard[i], kTileHard) << "cell " << i;
        EXPECT_EQ(start.soft[i], kTileSoft) << "cell " << i;
    }

    // The phases of the run, found in the trace.
    size_t firstSwing = 0;  // against the hard block
    size_t secondSwing = 0; // against the soft block
    size_t broken = 0;
    size_t inShed = 0;
    size_t backInYard = 0;
    for (size_t i = 1; i < first.size(); ++i)
    {
        const BlockFrame& before = first[i - 1];
        const BlockFrame& now = first[i];
        if (now.hookOut && !before.hookOut)
        {
            if (firstSwing == 0)
            {
                firstSwing = i;
            }
            else if (secondSwing == 0)
            {
                secondSwing = i;
            }
        }
        if (broken == 0 && now.where == Where::Yard && now.soft[0] != kTileSoft)
        {
            broken = i;
        }
        if (inShed == 0 && now.where == Where::Shed)
        {
            inShed = i;
        }
        if (inShed != 0 && backInYard == 0 && now.where == Where::Yard)
        {
            backInYard = i;
        }
    }
    ASSERT_NE(firstSwing, 0u) << "the first strike held the hook out";
    ASSERT_NE(secondSwing, 0u) << "the second strike held the hook out";
    EXPECT_NEAR(first[firstSwing].x, kAgainstHard, 0.5f) << "the first strike came against the hard block";
    EXPECT_NEAR(first[secondSwing].x, kAgainstSoft, 0.5f) << "the second strike came against the soft block";

    // The hard block stands through everything; nothing dropped before the
    // soft block broke.
    for (size_t i = 0; i < first.size(); ++i)
    {
        if (first[i].where != Where::Yard)
        {
            continue;
        }
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_EQ(first[i].hard[c], kTileHard) << "frame " << i << ", cell " << c;
        }
    }
    ASSERT_NE(broken, 0u);
    ASSERT_GE(broken, secondSwing) << "the soft block broke under the second strike";
    EXPECT_EQ(first[broken - 1].lootSeen, 0) << "no loot before it broke";
    EXPECT_EQ(first[broken - 1].sparklesSeen, 0);
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_EQ(first[broken].soft[c], kTileNone) << "the whole 2 x 2 block went at once, cell " << c;
    }
    EXPECT_EQ(first.back().lootSeen, 1) << "its loot rolled once";
    EXPECT_EQ(first.back().sparklesSeen, 1) << "it sparkled once";

    // Through the gap and the door, and back through the other door.
    ASSERT_GT(inShed, broken) << "Wren walked through the gap into the shed";
    ASSERT_GT(backInYard, inShed) << "and back into the yard";
    for (size_t i = backInYard; i < first.size(); ++i)
    {
        if (first[i].where != Where::Yard)
        {
            continue;
        }
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_EQ(first[i].soft[c], kTileNone) << "still broken after the map loaded again, frame " << i;
        }
    }
    EXPECT_EQ(first.back().where, Where::Yard);
    EXPECT_NEAR(first.back().x, kAgainstHard, 0.5f) << "back through the gap up to the hard block";
    EXPECT_NEAR(first.back().y, kStanding, kSkin) << "on the floor";

    const std::vector<BlockFrame> second = RunBlocks(folder.Path(), false, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(second.size(), first.size());
    EXPECT_TRUE(second == first) << "two playbacks saw the same frames";
}
} // namespace
