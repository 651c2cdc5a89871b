// The shipped attract recordings' scripts. Frames are 1/60 s; the player
// walks 1.5 pixels a frame.
#include "AttractPlans.h"

#include "entities/VDataComponent.h"
#include "entities/VDatum.h"
#include "entities/VEntity.h"
#include "game/application/HolmakGame.h"

namespace attractrun
{
namespace
{
constexpr const char* kLane = "QuickStart \"HM_Holmak Mirrow.hdd\" Lane 0 0";
constexpr const char* kKeep = "QuickStart \"HM_Holmak Mirrow.hdd\" Basil 0 0";
constexpr const char* kShaft = "QuickStart \"HM_Holmak Mirrow.hdd\" Basil 0 -1";

// Where "FromCardamom" stands in Lane Gate and Keep Gate.
constexpr float kEntryX = 24.0f;
constexpr float kEntryY = 170.0f;

void SetCounter(HolmakGame& game, const char* name, int32_t value)
{
    VEntity* player = game.GetPlayerEntity();
    VDataComponent* data = player != nullptr ? player->GetComponent<VDataComponent>() : nullptr;
    if (data != nullptr)
    {
        data->SetDatum(HashedString::FromText(name), VDatum(value));
    }
}

Plan Fennel()
{
    Plan plan;
    plan.name = "SHIP_attr_fennel1";
    plan.commandLine = kLane;
    plan.prepare = [](HolmakGame& game) { PlacePlayer(game, kEntryX, kEntryY); };
    plan.presses = {
        // Up the two steps and onto the timber ledge.
        {40, 95, kRight},
        {78, 92, kJump},
        {110, 122, kJump},
        {112, 150, kRight},
        {170, 186, kJump},
        {172, 200, kRight},
        // Strikes along the ledge.
        {240, 246, kStrike},
        {300, 306, kStrike},
        {320, 360, kRight},
        // Off the ledge, over the crate, into Market Row.
        {380, 470, kRight},
        {440, 456, kJump},
        {470, 476, kStrike},
        {500, 560, kRight},
        {540, 556, kJump},
        // Up and down the market street.
        {600, 606, kStrike},
        {640, 700, kLeft},
        {660, 674, kJump},
        {760, 766, kStrike},
        {800, 860, kRight},
        {900, 906, kStrike},
        {960, 1040, kLeft},
        {1000, 1014, kJump},
        {1100, 1106, kStrike},
        {1160, 1220, kRight},
        {1180, 1194, kJump},
        {1280, 1286, kStrike},
        {1340, 1400, kLeft},
        {1460, 1466, kStrike},
        {1520, 1580, kRight},
        {1540, 1554, kJump},
        {1640, 1646, kStrike},
        {1700, 1760, kLeft},
        {1820, 1826, kStrike},
        {1880, 1940, kRight},
    };
    plan.frames = 2040;
    return plan;
}

Plan Warden()
{
    Plan plan;
    plan.name = "SHIP_attr_vs1";
    plan.commandLine = kShaft;
    // At the lantern post with the brass key.
    plan.prepare = [](HolmakGame& game)
    {
        PlacePlayer(game, 40.0f, 40.0f);
        SetCounter(game, "Keys", 1);
    };
    plan.presses = {
        // Back from the ledge's edge, facing the shaft.
        {10, 18, kLeft},
        {20, 22, kRight},
        // Strikes at the bats as they come; each strike's recoil takes her
        // back, so now and then a hop forward, short of the gap.
        {60, 66, kStrike},
        {100, 106, kStrike},
        {140, 146, kStrike},
        {180, 186, kStrike},
        {220, 226, kStrike},
        {260, 266, kStrike},
        {300, 310, kRight},
        {302, 314, kJump},
        {380, 386, kStrike},
        {420, 426, kStrike},
        {460, 466, kStrike},
        {500, 506, kStrike},
        {540, 546, kStrike},
        {580, 586, kStrike},
        {620, 626, kStrike},
        {660, 666, kStrike},
        {700, 710, kRight},
        {702, 714, kJump},
        {780, 786, kStrike},
        {820, 826, kStrike},
        {860, 866, kStrike},
        {900, 906, kStrike},
        {940, 946, kStrike},
        {980, 986, kStrike},
        {1020, 1026, kStrike},
        {1060, 1066, kStrike},
        {1100, 1110, kRight},
        {1102, 1114, kJump},
        {1180, 1186, kStrike},
        {1220, 1226, kStrike},
        {1260, 1266, kStrike},
        {1300, 1306, kStrike},
        {1340, 1346, kStrike},
        {1380, 1386, kStrike},
        {1420, 1426, kStrike},
        {1460, 1466, kStrike},
        {1500, 1510, kRight},
        {1502, 1514, kJump},
        {1580, 1586, kStrike},
        {1620, 1626, kStrike},
        {1660, 1666, kStrike},
        {1700, 1706, kStrike},
        {1740, 1746, kStrike},
        {1780, 1786, kStrike},
        {1800, 1810, kRight},
        {1802, 1814, kJump},
        {1860, 1866, kStrike},
        {1900, 1906, kStrike},
        {1940, 1946, kStrike},
    };
    plan.frames = 2040;
    return plan;
}

Plan Basil()
{
    Plan plan;
    plan.name = "SHIP_attr_basil1";
    plan.commandLine = kKeep;
    plan.prepare = [](HolmakGame& game) { PlacePlayer(game, kEntryX, kEntryY); };
    plan.presses = {
        // Over the spike pit to the chain ladder.
        {40, 135, kRight},
        {70, 86, kJump},
        // Up the ladder to the ice shelf.
        {140, 214, kUp},
        {214, 250, kRight},
        {214, 228, kJump},
        {250, 290, kRight},
        // Along the shelf by the iron wall; the ice slides her on after each
        // step, so the steps are short and even, or she slides off its end
        // onto the guard and the pit.
        {360, 366, kBomb},
        {372, 400, kLeft},
        {640, 670, kRight},
        {700, 706, kBomb},
        {712, 740, kLeft},
        {900, 930, kRight},
        {1000, 1006, kStrike},
        {1060, 1078, kLeft},
        {1160, 1166, kStrike},
        {1220, 1240, kRight},
        {1320, 1326, kStrike},
        {1380, 1398, kLeft},
        {1480, 1486, kStrike},
        {1540, 1560, kRight},
        {1640, 1646, kStrike},
        {1700, 1718, kLeft},
        {1800, 1806, kStrike},
        {1860, 1880, kRight},
        {1940, 1946, kStrike},
    };
    plan.frames = 2040;
    return plan;
}
} // namespace

const std::vector<Plan>& ShippedPlans()
{
    static const std::vector<Plan> plans = {Fennel(), Warden(), Basil()};
    return plans;
}
} // namespace attractrun
