// A death to the Cinder Bat in Market Row, played in the whole program on the
// null platform (CampaignScene): Wren walks east out of Lane Gate, the bat is
// brought over her and strikes her down, and the retry reloads the last
// death checkpoint, never the spot where she fell. After a quick start at the
// level's entry that is the entry, with her hearts refilled; after coming in
// from the road, as a new game does, it is the road's checkpoint (the door
// into the level takes none). Each also with a quick save in Lane Gate and a
// quick load from Market Row on the way: neither touches the checkpoint.
#include "CampaignScene.h"
#include "EventChecks.h"

#include "engine/platform/TempFolder.h"
#include "game/application/HolmakGame.h"

#include "behaviours/DamageEvent.h"
#include "behaviours/VHealthComponent.h"
#include "entities/VEntity.h"
#include "physics/VSpatialComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace campaignscene;

using menustest::ExpectInOrder;
using menustest::Joined;

namespace
{
const char kBat[] = "HM_EntInst_00020202.vdd";

bool Busy()
{
    return SequenceRunning("Room Transition") || SequenceRunning("Level Title Card") ||
           SequenceRunning("Level Intro") || SequenceRunning("Death and Dying");
}

std::string Where(HolmakGame& game)
{
    if (RoomIs("Lane", 0, 0))
    {
        return PlayerX(game) < 64.0f ? "gate entry" : "gate";
    }
    if (RoomIs("Cardamom", 0, 0))
    {
        return "road";
    }
    return RoomIs("Lane", 1, 0) ? "market" : "elsewhere";
}

float Health(HolmakGame& game)
{
    VEntity* player = Player(game);
    const VHealthComponent* health = player != nullptr ? player->GetComponent<VHealthComponent>() : nullptr;
    return health != nullptr ? health->Health : -1.0f;
}

struct Case
{
    const char* name;
    // Where the run starts: on the road north into the level, as a new game
    // comes to it, or at the level's entry.
    bool fromRoad;
    bool quick; // F5 in Lane Gate, F8 once in Market Row, then on to Market Row again
};

class MarketRowRespawnSceneTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(MarketRowRespawnSceneTest, ADeathToTheBatInMarketRowRetriesFromTheLastDeathCheckpoint)
{
    const bool quick = GetParam().quick;
    const bool fromRoad = GetParam().fromRoad;
    Scene scene;
    scene.start = fromRoad ? "QuickStart \"HM_Holmak Mirrow.hdd\" Cardamom 0 0"
                           : "QuickStart \"HM_Holmak Mirrow.hdd\" Lane 0 0";
    // -1: north up the road into the level; 0: east to Market Row (the first
    // arrival quick-loads when asked, and she walks east again); 2: the bat.
    int32_t phase = 0;
    int32_t visits = 0;
    bool inMarket = false;
    bool died = false;
    float fullHealth = -1.0f;
    bool inGate = false;
    scene.begin = [&] {
        phase = 0;
        visits = 0;
        inMarket = false;
        died = false;
        fullHealth = -1.0f;
        inGate = false;
    };
    // On the road: on the path below the gate into the level.
    scene.prepare = [&](HolmakGame& game) {
        phase = fromRoad ? -1 : 0;
        if (fromRoad)
        {
            PlacePlayer(game, 104.0f, 40.0f);
        }
    };
    scene.steer = [&](HolmakGame&, int32_t) -> uint32_t {
        died = died || SequenceRunning("Death and Dying");
        if (died)
        {
            return 0u;
        }
        return phase == -1 ? Hold::kUp : phase == 0 ? Hold::kRight : 0u;
    };
    scene.act = [&](HolmakGame& game, int32_t) {
        const bool gate = RoomIs("Lane", 0, 0) && !Busy() && Player(game) != nullptr;
        if (gate && !inGate && fullHealth < 0.0f)
        {
            // Past the Mosslings and the crate, at the room's east edge.
            phase = 0;
            fullHealth = Health(game);
            PlacePlayer(game, 232.0f, 176.0f);
            if (quick)
            {
                EXPECT_TRUE(game.QuickSave());
            }
        }
        inGate = gate;
        const bool market = RoomIs("Lane", 1, 0) && !Busy();
        if (market && !inMarket && phase == 0)
        {
            ++visits;
            if (quick && visits == 1)
            {
                EXPECT_TRUE(game.QuickLoad());
            }
            else
            {
                phase = 2;
            }
        }
        inMarket = market;
        if (phase == 2 && !died)
        {
            // The bat brought onto her, and a heart of its damage each
            // frame: the hurt pause lets one blow land at a time.
            VEntity* bat = FindByDefinition(kBat);
            VSpatialComponent* spatial = bat != nullptr ? bat->GetComponent<VSpatialComponent>() : nullptr;
            VEntity* player = Player(game);
            VHealthComponent* health = player != nullptr ? player->GetComponent<VHealthComponent>() : nullptr;
            if (spatial != nullptr && health != nullptr)
            {
                spatial->Current.position = VVec3(PlayerX(game), PlayerY(game) - 8.0f, 0.0f);
                spatial->Current.velocity = VVec3();
                spatial->ResetHistory();
                DamageEvent blow;
                blow.Instigator = bat->GetHandle();
                blow.Causer = bat->GetHandle();
                blow.Target = player->GetHandle();
                blow.Amount = 1.0f;
                health->Damage(blow);
            }
        }
    };
    scene.watch = [&](HolmakGame& game, Fields& fields) {
        fields.emplace_back("where", Where(game));
        fields.emplace_back("hurt", Health(game) < fullHealth ? "yes" : "no");
    };
    scene.done = [&](HolmakGame&) { return died && !Busy(); };
    scene.frameLimit = 60 * 30;
    scene.tailFrames = 60;
    platformtest::TempFolder folder;
    const Result run = campaignscene::Run(scene, folder.Path("death.vir"), true);
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.finished) << Joined(run.timed);
    // The road's checkpoint holds the walker, whose hearts are not Wren's.
    const std::vector<std::string> retry =
        fromRoad ? std::vector<std::string>{"player walker", "Level Title Card running", "where road",
                                            "Level Title Card off"}
                 : std::vector<std::string>{"Level Title Card running", "where gate entry", "hurt no",
                                            "Level Title Card off"};
    std::vector<std::string> expected = {"where gate", "where market", "hurt yes", "Death and Dying running"};
    expected.insert(expected.end(), retry.begin(), retry.end());
    ExpectInOrder(run.events, expected);
    EXPECT_EQ(std::count(run.events.begin(), run.events.end(), "Death and Dying running"), 1) << Joined(run.timed);
    // Where the retry leaves her is where she stays.
    std::string lastWhere;
    for (const std::string& e : run.events)
    {
        if (e.rfind("where ", 0) == 0)
        {
            lastWhere = e;
        }
    }
    EXPECT_EQ(lastWhere, fromRoad ? "where road" : "where gate entry") << Joined(run.timed);
    EXPECT_NE(run.log.find("LOADING: Checkpoint save"), std::string::npos) << run.log;
}

INSTANTIATE_TEST_SUITE_P(Runs, MarketRowRespawnSceneTest,
                         ::testing::Values(Case{"Straight", false, false}, Case{"AfterQuickSaveAndLoad", false, true},
                                           Case{"FromTheRoad", true, false},
                                           Case{"FromTheRoadAfterQuickSaveAndLoad", true, true}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
} // namespace
