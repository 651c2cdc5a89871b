// Lane Gate as a player meets it, played in the whole program on the null
// platform (CampaignScene), each scene recorded once and played back:
// - the pit the broken crate leaves (two cells wide, one deep) takes Wren,
//   who walks its floor from wall to wall and jumps out either way;
// - a coin that falls onto Wren while she stands still is taken at once;
// - a quick save and a quick load after the room has changed bring the
//   room back whole: its placed people, coins and foes as saved.
#include "CampaignScene.h"
#include "EventChecks.h"

#include "engine/platform/TempFolder.h"
#include "game/application/HolmakGame.h"
#include "game/world/HolmakWorld.h"

#include "entities/EntitySpawning.h"
#include "entities/LiveEntityMap.h"
#include "entities/VDeleteComponent.h"
#include "entities/ObjectCast.h"
#include "entities/VEntity.h"
#include "physics/VSpatialComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace campaignscene;

using menustest::ExpectInOrder;
using menustest::Joined;

namespace
{
constexpr const char* kLaneGate = "QuickStart \"HM_Holmak Mirrow.hdd\" Lane 0 0";
// Lane Gate's placed instances.
constexpr uint32_t kSign = 0x00020002u;
constexpr uint32_t kCoin = 0x00020003u;
constexpr uint32_t kSecondCoin = 0x00020004u;
constexpr uint32_t kMossling = 0x00020005u;
constexpr uint32_t kSecondMossling = 0x00020006u;
// The crate stands on cells 24..25 of rows 22..23; the floor's top is y 184.
constexpr float kCrateCentre = 200.0f;
constexpr float kStanding = 176.0f;

// The live, undying entities of the placed instances given by id, west to
// east.
std::vector<VEntity*> Placed(std::initializer_list<uint32_t> ids)
{
    std::vector<VEntity*> out;
    HolmakWorld* world = HolmakWorld::Get();
    if (world == nullptr)
    {
        return out;
    }
    for (uint32_t id : ids)
    {
        const HashedString document =
            HolmakWorld::InstanceDocumentName(world->GetCampaignPrefix(), id).ToHashedId();
        for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
        {
            VEntity* e = it.node->key;
            const VDeleteComponent* d = e->GetComponent<VDeleteComponent>();
            if (e->GetDefinitionId() == document && (d == nullptr || !d->Dead))
            {
                out.push_back(e);
            }
        }
    }
    std::sort(out.begin(), out.end(), [](VEntity* a, VEntity* b) { return EntityX(a) < EntityX(b); });
    return out;
}

// A placed instance gone for good, as a taken coin goes.
void Take(uint32_t id)
{
    for (VEntity* e : Placed({id}))
    {
        if (VDeleteComponent* d = e->GetComponent<VDeleteComponent>())
        {
            d->Kill(true);
        }
    }
}

// The Mossling that stands nth from the west, struck down for good.
void Remove(size_t nth)
{
    const std::vector<VEntity*> mosslings = Placed({kMossling, kSecondMossling});
    if (nth < mosslings.size())
    {
        if (VDeleteComponent* d = mosslings[nth]->GetComponent<VDeleteComponent>())
        {
            d->Kill(true);
        }
    }
}

// The "frame: what" lines of the frames before the given one.
std::vector<std::string> Before(const std::vector<std::string>& timed, int32_t frame)
{
    std::vector<std::string> out;
    for (const std::string& line : timed)
    {
        if (std::stoi(line) < frame)
        {
            out.push_back(line);
        }
    }
    return out;
}

// Where Wren stands against the pit: "left", "in", "right", or "air".
std::string PitPlace(HolmakGame& game)
{
    if (!PlayerGrounded(game))
    {
        return "air";
    }
    const float x = PlayerX(game);
    const float y = PlayerY(game);
    if (y > kStanding + 4.0f && x > 192.0f && x < 208.0f)
    {
        return "in";
    }
    return x < kCrateCentre ? "left" : "right";
}

TEST(LaneGateSceneTest, TheBrokenCratesPitIsWalkedAcrossAndJumpedOutOfBothWays)
{
    Scene scene;
    scene.start = kLaneGate;
    float lowest = 1e9f;
    float highest = -1e9f;
    scene.begin = [&] {
        lowest = 1e9f;
        highest = -1e9f;
    };
    scene.prepare = [](HolmakGame& game) {
        Remove(1);
        Remove(0);
        PlacePlayer(game, 176.0f, kStanding);
    };
    scene.act = [&](HolmakGame& game, int32_t frame) {
        if (frame == 5)
        {
            StrikeWithHook(kCrateCentre, kStanding);
        }
        if (PitPlace(game) == "in")
        {
            lowest = std::min(lowest, PlayerX(game));
            highest = std::max(highest, PlayerX(game));
        }
    };
    // Right into the pit and against its east wall, a jump out east; back
    // west into it and against its west wall, a jump out west.
    scene.steer = [](HolmakGame&, int32_t frame) -> uint32_t {
        const uint32_t jump = (frame >= 110 && frame < 125) || (frame >= 230 && frame < 245) ? Hold::kJump : 0u;
        if (frame >= 30 && frame < 140)
        {
            return Hold::kRight | jump;
        }
        if (frame >= 150 && frame < 260)
        {
            return Hold::kLeft | jump;
        }
        return 0u;
    };
    scene.watch = [](HolmakGame& game, Fields& fields) {
        fields.emplace_back("pit", PitPlace(game));
        fields.emplace_back("x", std::to_string(static_cast<int>(std::floor(PlayerX(game)))));
        fields.emplace_back("y", std::to_string(static_cast<int>(std::floor(PlayerY(game)))));
    };
    scene.done = [](HolmakGame&) { return false; };
    scene.frameLimit = 280;
    platformtest::TempFolder folder;
    const Result record = campaignscene::Run(scene, folder.Path("pit.vir"), true);
    ASSERT_TRUE(record.recordingSaved);
    const Result run = campaignscene::Run(scene, folder.Path("pit.vir"), false);
    ASSERT_TRUE(run.recordingRead);
    // The two runs end apart (the record at its limit, the playback after its last key).
    EXPECT_EQ(Before(run.timed, 255), Before(record.timed, 255));
    ExpectInOrder(run.events, {"pit left", "pit in", "pit air", "pit right", "pit in", "pit air", "pit left"});
    // Her 10 px inside the 16 px pit: she walks its floor from wall to wall.
    EXPECT_LE(lowest, 197.5f);
    EXPECT_GE(highest, 202.5f);
    EXPECT_EQ(std::count(run.events.begin(), run.events.end(), "Death and Dying running"), 0) << Joined(run.timed);
}

// A coin dropped over Wren's head while she stands still and holds nothing.
TEST(LaneGateSceneTest, ACoinFallingOntoWrenStandingStillIsTaken)
{
    Scene scene;
    scene.start = kLaneGate;
    constexpr float kAt = 48.0f;
    Handle coin;
    float coinY = 0.0f;
    scene.begin = [&] {
        coin = Handle();
        coinY = 0.0f;
    };
    scene.prepare = [&](HolmakGame& game) {
        Remove(1);
        Remove(0);
        PlacePlayer(game, kAt, kStanding);
    };
    scene.act = [&](HolmakGame& game, int32_t frame) {
        if (frame == 20)
        {
            if (VEntity* made = SpawnEntity<VEntity>(HashedString::FromText("HM_CoinDrop.vdd")))
            {
                game.GetEntities().Add(made);
                coin = made->GetHandle();
            }
        }
        // After its burst (its first step) it is put back over her head, at rest.
        if (frame == 22)
        {
            VEntity* made = ObjectCast<VEntity>(coin);
            if (VSpatialComponent* spatial = made != nullptr ? made->GetComponent<VSpatialComponent>() : nullptr)
            {
                spatial->Current.position = VVec3(kAt, kStanding - 40.0f, 0.0f);
                spatial->Current.velocity = VVec3();
                spatial->ResetHistory();
            }
        }
        if (VEntity* made = ObjectCast<VEntity>(coin))
        {
            coinY = EntityY(made);
        }
    };
    // Nothing but a glance up at the end, which keeps the playback going.
    scene.steer = [](HolmakGame&, int32_t frame) -> uint32_t { return frame >= 100 && frame < 103 ? Hold::kUp : 0u; };
    scene.watch = [&](HolmakGame& game, Fields& fields) {
        fields.emplace_back("coins", std::to_string(Counter(game, "Coins")));
        fields.emplace_back("coin", coin.IsNull() ? "none" : ObjectCast<VEntity>(coin) != nullptr ? "lying" : "gone");
        fields.emplace_back("x", std::to_string(static_cast<int>(std::floor(PlayerX(game)))));
    };
    scene.done = [](HolmakGame&) { return false; };
    scene.frameLimit = 120;
    platformtest::TempFolder folder;
    const Result record = campaignscene::Run(scene, folder.Path("coin.vir"), true);
    ASSERT_TRUE(record.started);
    ASSERT_TRUE(record.recordingSaved);
    const Result run = campaignscene::Run(scene, folder.Path("coin.vir"), false);
    ASSERT_TRUE(run.recordingRead);
    EXPECT_EQ(run.timed, record.timed);
    ExpectInOrder(run.events, {"coins 0", "coin lying", "coins 1", "coin gone"});
    // Taken once, over her head, and she never stirred.
    EXPECT_EQ(std::count(run.events.begin(), run.events.end(), "coins 1"), 1) << Joined(run.timed);
    EXPECT_EQ(std::count(run.events.begin(), run.events.end(), "coins 2"), 0) << Joined(run.timed);
    EXPECT_EQ(std::count_if(run.events.begin(), run.events.end(),
                            [](const std::string& e) { return e.rfind("x ", 0) == 0; }),
              1)
        << Joined(run.timed);
    EXPECT_EQ(std::count(run.events.begin(), run.events.end(), "Death and Dying running"), 0) << Joined(run.timed);
    // It went while falling through her, not from the floor where it would rest.
    EXPECT_LT(coinY, 176.0f);
}
// The room as saved comes back whole: F5 once the first coin is taken (for
// good: it has its GUID), then the second coin and both Mosslings go, then F8.
TEST(LaneGateSceneTest, AQuickLoadBringsBackTheWholeRoomAsSaved)
{
    Scene scene;
    scene.start = kLaneGate;
    scene.act = [](HolmakGame& game, int32_t frame) {
        if (frame == 5)
        {
            Take(kCoin);
        }
        if (frame == 10)
        {
            EXPECT_TRUE(game.QuickSave());
        }
        if (frame == 20)
        {
            Take(kSecondCoin);
            Remove(1);
            Remove(0);
        }
        if (frame == 30)
        {
            EXPECT_TRUE(game.QuickLoad());
        }
    };
    scene.steer = [](HolmakGame&, int32_t frame) -> uint32_t { return frame >= 60 && frame < 63 ? Hold::kUp : 0u; };
    scene.watch = [](HolmakGame&, Fields& fields) {
        fields.emplace_back("signs", std::to_string(Placed({kSign}).size()));
        fields.emplace_back("coins", std::to_string(Placed({kCoin, kSecondCoin}).size()));
        fields.emplace_back("mosslings", std::to_string(Placed({kMossling, kSecondMossling}).size()));
    };
    scene.done = [](HolmakGame&) { return false; };
    scene.frameLimit = 90;
    platformtest::TempFolder folder;
    const Result record = campaignscene::Run(scene, folder.Path("quick.vir"), true);
    ASSERT_TRUE(record.recordingSaved);
    const Result run = campaignscene::Run(scene, folder.Path("quick.vir"), false);
    ASSERT_TRUE(run.recordingRead);
    EXPECT_EQ(run.timed, record.timed);
    // On the frame of the load: the second coin and both Mosslings back, the
    // coin taken before the save still taken, the sign there all along.
    ExpectInOrder(run.timed, {"0: signs 1", "0: coins 2", "0: mosslings 2", "5: coins 1", "20: coins 0",
                              "20: mosslings 0", "30: coins 1", "30: mosslings 2"});
    EXPECT_EQ(std::count(run.events.begin(), run.events.end(), "coins 2"), 1) << Joined(run.timed);
    EXPECT_EQ(std::count(run.events.begin(), run.events.end(), "signs 0"), 0) << Joined(run.timed);
}
} // namespace
