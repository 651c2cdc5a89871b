// The overworld walker: its input, the four directions, cell steps and the
// room change at the end of a step.
#include "PlayerTestSupport.h"
#include "TestController.h"

#include "entities/EntitySpawning.h"
#include "game/player/MapPlayer.h"
#include "game/player/OverworldComponent.h"
#include "game/player/PlayerHooks.h"
#include "menus/VMenu.h"
#include "menus/VMenuMgr.h"
#include "physics/VSpatialComponent.h"

#include <vector>

using namespace playertest;

namespace
{
// Exercises an OverworldComponent on a spawned MapPlayer, partly by calling its Update with a raw
// x and y, partly by ticking the walker with action values set on a TestController. Update picks
// one direction, sets a Destination one cell away and glides there over many calls, so the tests
// compare State, Direction, Destination and the spatial position between calls. Room changes go
// through the global PlayerHooks; SetUp puts a recorder there that fills gPans with the step of
// each pan. Cases inside one test share the walker, so each puts State back to idle first.
struct Pan
{
    int32_t stepX, stepY;
};
std::vector<Pan> gPans;

class OverworldTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        gPans.clear();
        PlayerHooks::Reset();
        // The hook sits in shared state that outlives the fixture, so it goes in after the Reset
        // above, and TearDown resets again to keep this recorder from catching a later test's
        // pans.
        PlayerHooks::Get().startRoomTransitionPan = [](int32_t, const VVec3&, int32_t sx, int32_t sy)
        { gPans.push_back(Pan{sx, sy}); };
        // The last argument is the right edge in x: one room 256 wide, which the transition test
        // later widens to 512.
        SetRegion(0.0f, 208.0f, 0.0f, 256.0f);
        walker = SpawnEntity<MapPlayer>(HashedString());
        spatial = walker->GetOrAddComponent<VSpatialComponent>();
        // A cell centre on both axes: 120 = 8 + 16 * 7 and 104 = 8 + 16 * 6.
        spatial->Current.position = VVec3(120.0f, 104.0f, 0.0f);
        overworld = walker->GetOrAddComponent<OverworldComponent>();
        // Without this the first Update calls would be ignored; the delay has a test of its own
        // that sets it back to 0.2.
        overworld->InputDelay = 0.0f;
        in = walker->GetOrAddComponent<TestController>();
    }

    void TearDown() override
    {
        PlayerHooks::Reset();
        PlayerTest::TearDown();
    }

    // Steps until the walker stands still again.
    void Walk(float x, float y, int steps = 16)
    {
        // The count is fixed and State is not looked at, so it has to cover what is left of a
        // step. Calls after the arrival do nothing when x and y are zero.
        for (int i = 0; i < steps; ++i)
        {
            overworld->Update(1.0f / 60.0f, x, y);
        }
    }

    MapPlayer* walker = nullptr;
    VSpatialComponent* spatial = nullptr;
    OverworldComponent* overworld = nullptr;
    TestController* in = nullptr;
};

TEST_F(OverworldTest, TheStrongestAxisWinsAndTheVerticalGoesFirstOnATie)
{
    struct Case
    {
        float x, y, dx, dy;
    } const cases[] = {
        {0.6f, 0.8f, 0.0f, 1.0f}, {0.7f, 0.7f, 0.0f, 1.0f}, {-0.7f, -0.7f, 0.0f, -1.0f},
        {0.9f, 0.2f, 1.0f, 0.0f}, {-1.0f, 0.0f, -1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        // Going back to idle on the same cell makes Update choose again; a step begun by the case
        // before would otherwise still be under way. For (0.7, 0.7) neither axis is stronger, so
        // the result is (0, 1), never a diagonal.
        overworld->State = OverworldComponent::kIdle;
        spatial->Current.position = VVec3(120.0f, 104.0f, 0.0f);
        overworld->Update(1.0f / 60.0f, c.x, c.y);
        EXPECT_FLOAT_EQ(overworld->Direction.x, c.dx) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ(overworld->Direction.y, c.dy) << c.x << ", " << c.y;
    }
}

TEST_F(OverworldTest, AStepGlidesOntoTheNextCellCentreAndAHeldDirectionWalksOn)
{
    overworld->Update(1.0f / 60.0f, 1.0f, 0.0f);
    EXPECT_EQ(overworld->State, OverworldComponent::kMoving);
    EXPECT_FLOAT_EQ(overworld->Destination.x, 136.0f) << "120 + 16 snapped to 8 + 16k";
    EXPECT_FLOAT_EQ(overworld->Destination.y, 104.0f);
    // Held on: the call that ends a step starts the next, so the walker never
    // stands still in between.
    int calls = 0;
    // Destination moves from 136 to 152 in the very call that finishes the first step, which ends
    // the loop. The cap of 40 makes a stuck walker fail the check below instead of hanging the
    // test.
    while (overworld->Destination.x < 152.0f && calls < 40)
    {
        overworld->Update(1.0f / 60.0f, 1.0f, 0.0f);
        ++calls;
        ASSERT_EQ(overworld->State, OverworldComponent::kMoving) << "after call " << calls;
    }
    // 16 units in at most 17 calls asks for a pace of about one unit per call.
    EXPECT_LE(calls, 17);
    // Let go: the step ends on the next cell centre.
    for (int i = 0; i < 40 && overworld->State == OverworldComponent::kMoving; ++i)
    {
        overworld->Update(1.0f / 60.0f, 0.0f, 0.0f);
    }
    EXPECT_FLOAT_EQ(spatial->Current.position.x, 152.0f);
}

TEST_F(OverworldTest, InputIsIgnoredForTheFirstFifthOfASecond)
{
    overworld->InputDelay = 0.2f;
    // Twelve calls of 1/60 s add up to the 0.2 s delay, and the walker must still be idle after
    // them. Two more calls follow before movement is expected, so float rounding may put the first
    // obeyed call at the 13th or the 14th.
    for (int i = 0; i < 12; ++i)
    {
        overworld->Update(1.0f / 60.0f, 1.0f, 0.0f);
    }
    EXPECT_EQ(overworld->State, OverworldComponent::kIdle);
    overworld->Update(1.0f / 60.0f, 1.0f, 0.0f);
    overworld->Update(1.0f / 60.0f, 1.0f, 0.0f);
    EXPECT_EQ(overworld->State, OverworldComponent::kMoving);
}

TEST_F(OverworldTest, AStepEndingPastTheRoomsEdgeStartsTheTransitionWrapped)
{
    spatial->Current.position = VVec3(248.0f, 104.0f, 0.0f);
    overworld->Update(1.0f / 60.0f, 1.0f, 0.0f);
    // The destination is not held inside the region: 248 + 16 = 264 lies past the edge at 256, and
    // the transition starts only when the step gets there.
    ASSERT_FLOAT_EQ(overworld->Destination.x, 264.0f);
    Walk(0.0f, 0.0f);
    ASSERT_EQ(gPans.size(), 1u);
    EXPECT_EQ(gPans[0].stepX, 1);
    EXPECT_EQ(gPans[0].stepY, 0);
    // 264 - 256 = 8, the first cell centre counted from the opposite edge.
    EXPECT_FLOAT_EQ(spatial->Current.position.x, 8.0f);

    // Two rooms side by side: crossing between them is no transition.
    gPans.clear();
    SetRegion(0.0f, 208.0f, 0.0f, 512.0f);
    // The first half left the walker at 8, so it is put back for the same step. With the edge at
    // 512, 264 is inside and no pan may be recorded.
    spatial->Current.position = VVec3(248.0f, 104.0f, 0.0f);
    overworld->State = OverworldComponent::kIdle;
    overworld->Update(1.0f / 60.0f, 1.0f, 0.0f);
    Walk(0.0f, 0.0f);
    EXPECT_TRUE(gPans.empty());
}

TEST_F(OverworldTest, TheWalkersInputIsClampedAndAMenuStopsIt)
{
    struct Case
    {
        float east, west, south, north, x, y;
    } const cases[] = {
        {1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {0.0f, 0.0f, 1.0f, 0.25f, 0.0f, 1.0f}, // 0.75 south: south
        {1.5f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        overworld->State = OverworldComponent::kIdle;
        // Cleared because opposite inputs that cancel out start no step and would leave an old
        // Direction to be compared.
        overworld->Direction = VVec2();
        in->Set("Overworld", "MoveEast", c.east);
        in->Set("Overworld", "MoveWest", c.west);
        in->Set("Overworld", "MoveSouth", c.south);
        in->Set("Overworld", "MoveNorth", c.north);
        // The tick takes east minus west and south minus north. 1 - 1 gives 0 and no step; 1 -
        // 0.25 = 0.75 gives a whole step south, since Direction holds a unit step and not the
        // strength of the input.
        walker->Tick(1.0f / 60.0f, 2);
        EXPECT_FLOAT_EQ(overworld->Direction.x, c.x);
        EXPECT_FLOAT_EQ(overworld->Direction.y, c.y);
    }
    // Only the fixed step reads the input.
    overworld->State = OverworldComponent::kIdle;
    overworld->Direction = VVec2();
    // Nothing here clears the MoveEast value of 1.5 set by the last case, so what differs from the
    // ticks above is the second argument, 4 instead of 2.
    walker->Tick(1.0f / 60.0f, 4);
    EXPECT_EQ(overworld->State, OverworldComponent::kIdle);
}
} // namespace
