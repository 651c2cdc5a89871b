// Ladders and stances: grabbing up and down, the pull to the ladder's centre
// line, the ladder top, letting go, and the stance the player animates.
#include "CombatTestSupport.h"

#include "behaviours/VAnimComponent.h"
#include "entities/VEntity.h"
#include "game/player/ClimbComponent.h"
#include "game/player/PlayerHooks.h"
#include "physics/VSpatialComponent.h"

#include <vector>

using namespace playertest;

namespace
{
// Checks the ladder rules of ClimbComponent against a small map of 8 unit tiles. The fixture
// spawns one body; a test lays ladder cells as column and row pairs, calls the static
// ClimbComponent functions and looks at their answers or at the body's position. Playing the Climb
// sequence is enough for IsClimbing and IsAtLadderTop to treat the body as climbing, which is why
// the body gets an animation.
class ClimbTest : public CombatTest
{
protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        // Columns 2..3, rows 11..13 (x 18..26, y 92..108).
        body = Body(VVec3(22.0f, 100.0f, 0.0f), 4.0f, 8.0f);
        body->GetOrAddComponent<ClimbComponent>();
        GiveAnim(body, {"Idle", "Climb"});
        spatial = body->GetComponent<VSpatialComponent>();
    }

    void Ladders(std::initializer_list<std::pair<int, int>> cells)
    {
        // Replaces the whole map, so cells from an earlier call do not linger.
        Tiles().clear();
        for (const auto& cell : cells)
        {
            Tiles()[cell] = ClimbComponent::kLadderKind;
        }
    }

    VEntity* body = nullptr;
    VSpatialComponent* spatial = nullptr;
};

TEST_F(ClimbTest, DownwardGrabsNeedTheRowUnderTheFeetUpwardOnesTheBody)
{
    struct Case
    {
        std::vector<std::pair<int, int>> ladders;
        bool down, up;
    };
    const Case cases[] = {
        {{{2, 14}}, true, false},          // the top of a ladder just under the feet
        {{{3, 12}}, false, true},          // a ladder behind the body
        {{{2, 13}, {2, 14}}, true, true},  // standing on a ladder that goes on down
        {{{4, 12}, {1, 14}}, false, false}, // beside the body's columns
        {{{2, 10}}, false, false},         // above the head
    };
    for (const Case& c : cases)
    {
        Tiles().clear();
        for (const auto& cell : c.ladders)
        {
            Tiles()[cell] = ClimbComponent::kLadderKind;
        }
        Tiles()[{3, 14}] = 1; // a solid tile is no ladder
        EXPECT_EQ(ClimbComponent::CanGrabLadder(body, true, true), c.down) << c.ladders.size();
        EXPECT_EQ(ClimbComponent::CanGrabLadder(body, false, false), c.up) << c.ladders.size();
        // Stop runs before the grab so that a climb begun in the case before cannot make
        // IsClimbing true by itself.
        ClimbComponent::Stop(body);
        EXPECT_EQ(ClimbComponent::TryGrab(body, true), c.down);
        EXPECT_EQ(ClimbComponent::IsClimbing(body), c.down);
        ClimbComponent::Stop(body);
        EXPECT_FALSE(ClimbComponent::IsClimbing(body));
    }
}

TEST_F(ClimbTest, TheBodyIsPulledBesideALadderInOneColumnElseToTheNearestMultipleOfEight)
{
    struct Case
    {
        std::vector<std::pair<int, int>> ladders;
        float x;
    };
    // The one-column results are the middle of a ladder two columns wide that goes on outward from
    // the body: column 2 gives 16, the middle of 8..24, and column 3 gives 32, the middle of
    // 24..40. With both columns, 22 / 8 = 2.75 rounds to 3, which gives 24.
    const Case cases[] = {
        {{{2, 12}}, 3 * 8.0f - 8.0f},          // left column only: x1 * 8 - 8
        {{{3, 14}}, 2 * 8.0f + 16.0f},         // right column only, one row below: x0 * 8 + 16
        {{{2, 12}, {3, 12}}, 24.0f},           // both columns: nearest multiple of 8
        {{}, 24.0f},                           // none: the same rounding
    };
    for (const Case& c : cases)
    {
        Tiles().clear();
        for (const auto& cell : c.ladders)
        {
            Tiles()[cell] = ClimbComponent::kLadderKind;
        }
        const VVec3 centre = ClimbComponent::FindLadderCentreX(body);
        EXPECT_FLOAT_EQ(centre.x, c.x) << c.ladders.size();
        EXPECT_FLOAT_EQ(centre.y, 100.0f);
    }
    spatial->Current.position.x = 19.0f; // 15..23 with the skin: columns 1..2
    Ladders({{1, 12}});
    // Column 1 is the left one of the two, so the result is 2 * 8 - 8 = 8.
    EXPECT_FLOAT_EQ(ClimbComponent::FindLadderCentreX(body).x, 8.0f);
}

TEST_F(ClimbTest, TheTopIsReachedWhenTheHeadClearsTheLadderWithTheFeetStillOnIt)
{
    Ladders({{2, 11}, {2, 12}, {2, 13}, {2, 14}});
    EXPECT_FALSE(ClimbComponent::IsAtLadderTop(body)) << "not climbing";
    Play(body, "Climb");
    EXPECT_FALSE(ClimbComponent::IsAtLadderTop(body)) << "the upper body is still on the ladder";
    // Row 11, where the head is, is now clear, while rows 12 and 13 still hold the body.
    Ladders({{2, 12}, {2, 13}, {2, 14}});
    EXPECT_TRUE(ClimbComponent::IsAtLadderTop(body));
    Ladders({{2, 14}});
    EXPECT_TRUE(ClimbComponent::IsAtLadderTop(body)) << "the ladder ends just under the feet";
    Ladders({{2, 15}});
    EXPECT_FALSE(ClimbComponent::IsAtLadderTop(body)) << "off the ladder";
}

TEST_F(ClimbTest, ClimbingPullsASixthOfTheOffsetPerStepOnlyWhileMovingUpOrDown)
{
    Ladders({{2, 11}, {3, 11}, {2, 12}, {3, 12}, {2, 13}, {3, 13}, {2, 14}, {3, 14}});
    Play(body, "Climb");
    const float dt = 1.0f / 60.0f;
    // The nearest multiple of 8 to 22 is 24, so the offset is 2 and the pull 2 / 6. UpdateClimb
    // does not apply the velocity itself: y stays at 100 in spite of the 40.
    spatial->Current.velocity = VVec3(0.0f, 40.0f, 0.0f);
    ClimbComponent::UpdateClimb(body, dt);
    EXPECT_NEAR(spatial->Current.position.x, 22.0f + 2.0f / 6.0f, 1e-4f);
    EXPECT_FLOAT_EQ(spatial->Current.position.y, 100.0f) << "the pull is horizontal";

    spatial->Current.position.x = 22.0f;
    // A vertical speed of 10 beside 30 sideways does not count as climbing up or down.
    spatial->Current.velocity = VVec3(30.0f, 10.0f, 0.0f);
    ClimbComponent::UpdateClimb(body, dt);
    EXPECT_FLOAT_EQ(spatial->Current.position.x, 22.0f) << "moving sideways: no pull";
    spatial->Current.velocity = VVec3();
    ClimbComponent::UpdateClimb(body, dt);
    EXPECT_FLOAT_EQ(spatial->Current.position.x, 22.0f) << "standing still: no pull";
    EXPECT_TRUE(ClimbComponent::IsClimbing(body));

    // At 60 the body spans columns 7 and 8, well away from the ladder in columns 2 and 3.
    spatial->Current.position.x = 60.0f; // sideways off the ladder
    spatial->Current.velocity = VVec3(30.0f, 0.0f, 0.0f);
    ClimbComponent::UpdateClimb(body, dt);
    EXPECT_FALSE(ClimbComponent::IsClimbing(body)) << "the climb ends off the ladder";
    EXPECT_FLOAT_EQ(spatial->Current.position.x, 60.0f);
}

TEST_F(ClimbTest, WithoutATileWorldThereAreNoLadders)
{
    // A null hook has to read as no ladder and must not be called. TearDown resets the hooks, so
    // the change ends with this test.
    PlayerHooks::Get().tileCollision = nullptr;
    EXPECT_FALSE(ClimbComponent::TryGrab(body, false));
    EXPECT_FALSE(ClimbComponent::IsClimbing(body));
}
} // namespace
