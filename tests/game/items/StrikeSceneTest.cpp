// The player's strikes in the shipped campaign's Lane Gate, through the
// game's run loop on the null platform and an input recording: the player
// stands on the street facing the first Mossling and swings every half
// second. Each swing holds the hook out; the Mossling loses a point of
// health to a swing that reaches it, dies at the second and drops its loot
// where it fell. Two playbacks see the same frames.
#include "SceneRun.h"

#include "engine/platform/TempFolder.h"
#include "game/application/HolmakGame.h"
#include "game/flow/GameScriptRegistration.h"
#include "game/items/ItemsRegistration.h"

#include "behaviours/VHealthComponent.h"
#include "entities/LiveEntityMap.h"
#include "entities/VEntity.h"
#include "foundation/VCoreApp.h"
#include "physics/VSpatialComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace playertest;

namespace
{
constexpr const char* kMossling = "HM_EntInst_00020005.vdd";
constexpr float kStandAt = 140.0f;
constexpr int kSwingEvery = 30;
constexpr int kStrikeFrames = 300;

struct StrikeFrame
{
    float playerX = 0.0f;
    bool hookOut = false;
    bool mosslingAlive = false;
    float mosslingX = 0.0f;
    float mosslingHealth = 0.0f;
    std::vector<std::string> loot; // definitions of the coins and hearts
    std::vector<float> lootX;

    // The loot's scatter is left out: its burst is not yet seeded per run.
    bool operator==(const StrikeFrame& other) const
    {
        return playerX == other.playerX && hookOut == other.hookOut && mosslingAlive == other.mosslingAlive &&
               mosslingX == other.mosslingX && mosslingHealth == other.mosslingHealth && loot == other.loot;
    }
};

std::string Definition(VEntity* e)
{
    const char* name = e->GetDefinitionId().GetText();
    return name != nullptr ? name : "";
}

StrikeFrame Sample(VEntity* player)
{
    StrikeFrame out;
    out.playerX = player->GetComponent<VSpatialComponent>()->Current.position.x;
    for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
    {
        VEntity* e = it.node->key;
        const std::string name = Definition(e);
        const VSpatialComponent* spatial = e->GetComponent<VSpatialComponent>();
        if (name == "Hook.vdd")
        {
            out.hookOut = true;
        }
        else if (name == kMossling && spatial != nullptr)
        {
            const VHealthComponent* health = e->GetComponent<VHealthComponent>();
            out.mosslingAlive = health != nullptr && health->Health > 0.0f;
            out.mosslingX = spatial->Current.position.x;
            out.mosslingHealth = health != nullptr ? health->Health : -1.0f;
        }
        else if ((name == "HM_CoinDrop.vdd" || name == "HM_HeartPickup.vdd") && spatial != nullptr)
        {
            out.loot.push_back(name);
            out.lootX.push_back(spatial->Current.position.x);
        }
    }
    return out;
}

std::vector<StrikeFrame> RunStrikes(const std::string& folder, bool record, bool& ok)
{
    std::vector<StrikeFrame> trace;
    SceneScript script;
    script.start = "QuickStart \"HM_Holmak Mirrow.hdd\" Lane 0 0";
    script.recordFrames = kStrikeFrames;
    script.recordLeadIn = true;
    script.registrations = {&RegisterGameItemsComponents};
    script.installs = {&RegisterGameScripting};
    script.held = [](int frame, uint8_t key) { return key == kKeyInteract && frame % kSwingEvery < 3; };
    script.onFrame = [&trace](int frame) {
        auto* game = dynamic_cast<HolmakGame*>(VCoreApp::GetStored());
        VEntity* player = game != nullptr ? game->GetPlayerEntity() : nullptr;
        VSpatialComponent* spatial = player != nullptr ? player->GetComponent<VSpatialComponent>() : nullptr;
        if (spatial == nullptr)
        {
            return;
        }
        if (frame == 1)
        {
            // On the street, a swing short of the Mossling that walks at it.
            spatial->Current.position.x = kStandAt;
            spatial->ResetHistory();
        }
        trace.push_back(Sample(player));
    };
    ok = RunScene(script, folder, folder + "/strikes.vir", record);
    return trace;
}

TEST(StrikeSceneTest, TheHeldHookHurtsTheMosslingTillItDiesAndDropsItsLoot)
{
    platformtest::TempFolder folder;
    bool ok = false;
    RunStrikes(folder.Path(), true, ok);
    ASSERT_TRUE(ok) << "the recording was saved";
    const std::vector<StrikeFrame> first = RunStrikes(folder.Path(), false, ok);
    ASSERT_TRUE(ok) << "the recording was read";
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(first.front().mosslingAlive);
    EXPECT_EQ(first.front().mosslingHealth, 2.0f);

    int swings = 0;
    std::vector<size_t> hurtAt;
    size_t diedAt = 0;
    for (size_t i = 1; i < first.size(); ++i)
    {
        const StrikeFrame& before = first[i - 1];
        const StrikeFrame& now = first[i];
        swings += now.hookOut && !before.hookOut ? 1 : 0;
        if (before.mosslingAlive && now.mosslingHealth < before.mosslingHealth)
        {
            EXPECT_TRUE(now.hookOut) << "frame " << i << ": only the held hook hurts it";
            EXPECT_EQ(now.mosslingHealth, before.mosslingHealth - 1.0f) << "frame " << i;
            hurtAt.push_back(i);
            if (!now.mosslingAlive)
            {
                diedAt = i;
            }
        }
    }
    EXPECT_GE(swings, 3) << "each swing held the hook out";
    ASSERT_EQ(hurtAt.size(), 2u) << "one point a swing, two swings to kill it";
    ASSERT_NE(diedAt, 0u) << "it died";
    // Its loot appears once it has died, near where it fell.
    bool looted = false;
    for (size_t i = diedAt; i < first.size() && !looted; ++i)
    {
        for (float x : first[i].lootX)
        {
            looted = looted || std::fabs(x - first[diedAt].mosslingX) < 24.0f;
        }
    }
    for (size_t i = 0; i < diedAt; ++i)
    {
        EXPECT_TRUE(first[i].loot.empty()) << "frame " << i << ": no loot before its death";
    }
    EXPECT_TRUE(looted) << "a coin or a heart dropped where it fell";

    const std::vector<StrikeFrame> second = RunStrikes(folder.Path(), false, ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(second == first) << "two playbacks saw the same frames";
}
} // namespace
