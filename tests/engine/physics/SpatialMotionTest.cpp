// The motion step against a small world of boxes: integration, the swept
// move and its callbacks, responses, landing and walls, basing, pushes and
// carrying.
#include "SpatialTestSupport.h"

#include <cmath>

using namespace spatialtest;

namespace
{
int gMoves = 0;
int gFreeMoves = 0;
int gChangedMoves = 0;

// Mover registers this on the entities it builds, so a reported move of any of them counts,
// including a carry or a push. The third argument decides the tally: true for a move that met a
// contact, false for a free one.
bool CountMove(VEntity*, const VVec3*, bool changed, bool, bool)
{
    ++gMoves;
    // The conditional yields the counter itself, so exactly one of the two grows and gMoves stays
    // their sum.
    ++(changed ? gChangedMoves : gFreeMoves);
    return false;
}

// Both builders return an Actor that owns its entity. A wall or floor must therefore stay in a
// local variable for the whole test, even where nothing reads it again, or its box would go with
// the temporary.
class SpatialMotionTest : public SpatialFixture
{
protected:
    void SetUp() override
    {
        SpatialFixture::SetUp();
        // The counters are globals and would otherwise carry one test's moves into the next.
        gMoves = gFreeMoves = gChangedMoves = 0;
    }

    // A 2x2 mover (soft unless asked) and a solid 10x10 box.
    Actor Mover(VVec3 at, const char* response = nullptr, bool solid = false)
    {
        // The vector holds half extents: a mover centred at x = 0 reaches from -1 to 1.
        const EZNode def = BoxDefinition(VVec3(1, 1, 1), solid, response);
        Actor a = MakeActor(at, &def);
        a.spatial->MoveCallbacks.Add(&CountMove);
        return a;
    }
    Actor Block(VVec3 at, bool solid = true)
    {
        // Half extents of 5 put the near face of a block at x = 10 at x = 5, so a mover of half
        // extent 1 touches it with its centre at 4. The z half extent equals the mover's, so
        // everything at z = 0 shares one layer.
        const EZNode def = BoxDefinition(VVec3(5, 5, 1), solid);
        return MakeActor(at, &def);
    }
};

TEST_F(SpatialMotionTest, ZeroVelocityStillConsumesTheCarryOffsetsWithoutAMove)
{
    Actor a = Mover(VVec3(5, 5, 0));
    PhysicsStandIn* physics = a.entity->GetOrAddComponent<PhysicsStandIn>();
    // The two offsets add up to (1, 2, 0). The step takes the sum off the current position to get
    // Previous: (5, 5, 0) becomes (4, 3, 0), while the entity itself stays put.
    a.spatial->CarryOffsets.Add(VVec3(1, 0, 0));
    a.spatial->CarryOffsets.Add(VVec3(0, 2, 0));
    IntegrateSpatial(a.spatial, 1.0f / 60.0f);
    ExpectVec(a.spatial->Previous.position, VVec3(4, 3, 0));
    ExpectVec(a.Position(), VVec3(5, 5, 0));
    EXPECT_EQ(a.spatial->CarryOffsets.count, 0u);
    EXPECT_EQ(gMoves, 0) << "no sweep";
    EXPECT_TRUE(physics->calls.empty()) << "neither BeginTick nor UpdateGrounding";
}

TEST_F(SpatialMotionTest, AnAccelerationChangeActsOnVelocityAtOnceAndOnDisplacementAStepLater)
{
    // A bare component without entity or collision: the step still has to move its position, with
    // no sweep involved.
    VSpatialComponent s;
    s.Current.acceleration = VVec3(0, 10, 0);
    struct Step
    {
        float y;
        float vy;
    };
    // dv uses the mean of old and new acceleration, d only the old one.
    const Step steps[] = {{0.0f, 2.5f}, {2.5f, 7.5f}, {7.5f, 12.5f}};
    // Worked through with dt = 0.5: step one has old acceleration 0 and new 10, so the velocity
    // gains 5 * 0.5 = 2.5 and the position nothing. Step two moves 2.5 * 0.5 + 0.5 * 10 * 0.25 =
    // 2.5 and gains the full 5, giving 7.5. Step three moves 3.75 + 1.25 = 5, to 7.5.
    for (const Step& want : steps)
    {
        IntegrateSpatial(&s, 0.5f);
        EXPECT_FLOAT_EQ(s.Current.position.y, want.y);
        EXPECT_FLOAT_EQ(s.Current.velocity.y, want.vy);
    }
}

TEST_F(SpatialMotionTest, RotationChangeSinceTheLastStepTurnsCarriedEntities)
{
    // Carried entities move through their own sweeps, so they collide.
    Actor base = MakeActor(VVec3());
    // The riders stand 20 and 40 units away from the base, so their own sweeps meet nothing and
    // the offsets come out whole.
    Actor rider = Mover(VVec3(0, -20, 0));
    Actor fixed = Mover(VVec3(0, -40, 0));
    // The trailing null handle checks that a carried entry which resolves to nothing is passed
    // over.
    base.entity->GetOrAddComponent<BasingStandIn>()->carried = {rider.entity->GetHandle(),
                                                                  fixed.entity->GetHandle(), Handle()};
    fixed.entity->GetOrAddComponent<BasingStandIn>()->hardAttach = true;
    rider.entity->GetOrAddComponent<BasingStandIn>();
    // MakeActor has already reset the history, so this write leaves the base turned by 0.5 rad
    // against its last step. That difference is what the step hands on to the carried entities.
    VQuat::FromAxisAngle(base.spatial->Current.rotation, VVec3(0, 0, 1), 0.5f);
    base.Velocity() = VVec3(60, 0, 0);
    IntegrateSpatial(base.spatial, 1.0f / 60.0f);
    // The base covers 60 / 60 = 1 unit in x. The rider's y stays at -20: the turn goes into its
    // orientation and does not swing it around the base.
    ExpectVec(rider.Position(), VVec3(1, -20, 0), "carried along");
    ExpectVec(fixed.Position(), VVec3(0, -40, 0), "a hard attachment is not moved");
    for (Actor* a : {&rider, &fixed})
    {
        // A quaternion stores the sine of half the angle, hence 0.25 for a turn of 0.5 rad.
        EXPECT_NEAR(a->spatial->Current.rotation.z, std::sin(0.25f), 1e-4f) << "but still turns";
    }
    ASSERT_EQ(rider.spatial->CarryOffsets.count, 1u);
    ExpectVec(rider.spatial->CarryOffsets[0], VVec3(1, 0, 0));
    // The carry callback goes with the displacement, so the hard attachment, which only turns,
    // gets none.
    EXPECT_EQ(BasingOf(rider.entity.get())->carryCallbacks, 1);
    EXPECT_EQ(BasingOf(fixed.entity.get())->carryCallbacks, 0);
    // The rider's next step draws from where it was before the carry.
    IntegrateSpatial(rider.spatial, 1.0f / 60.0f);
    ExpectVec(rider.spatial->Previous.position, VVec3(0, -20, 0));
}

TEST_F(SpatialMotionTest, MoveCallbacksTellFreeFromBlockedMoves)
{
    Actor wall = Block(VVec3(10, 0, 0));
    Actor a = Mover(VVec3(0, 0, 0));
    // Moves along y, away from the wall's reach, so the sweep finds nothing.
    ResolveSpatialMove(a.spatial, a.Position(), VVec3(0, -3, 0));
    EXPECT_EQ(gFreeMoves, 1);
    ExpectVec(a.Position(), VVec3(0, -3, 0));
    a.Position() = VVec3(0, 0, 0);
    // The target of 8 would put the mover's right side at 9, well inside the wall, whose near face
    // is at 5.
    ResolveSpatialMove(a.spatial, a.Position(), VVec3(8, 0, 0));
    EXPECT_EQ(gChangedMoves, 1);
    // Contact is at a centre of 4, and the move ends 0.015 short of it.
    EXPECT_NEAR(a.Position().x, 4.0f - 0.015f, 1e-3f) << "stopped at the wall";

    // Without a collision component nothing is swept and nobody is told.
    VEntity plain;
    VSpatialComponent* s = plain.GetOrAddComponent<VSpatialComponent>();
    s->MoveCallbacks.Add(&CountMove);
    s->Current.position = VVec3(1, 1, 0);
    ResolveSpatialMove(s, VVec3(1, 1, 0), VVec3(50, 0, 0));
    ExpectVec(s->Current.position, VVec3(1, 1, 0));
    // Still the two moves of the first actor: the plain entity neither moved to x = 50 nor
    // reported anything.
    EXPECT_EQ(gMoves, 2);
}

TEST_F(SpatialMotionTest, WithoutApplyResolvedPositionABlockedMoveLeavesTheEntityWhereItWas)
{
    Actor wall = Block(VVec3(10, 0, 0));
    Actor a = Mover(VVec3(0, 0, 0));
    // With the flag off a blocked move is dropped as a whole: the position stays at the start, not
    // at the contact, and the move callbacks are silent too.
    a.spatial->ApplyResolvedPosition = false;
    ResolveSpatialMove(a.spatial, a.Position(), VVec3(8, 0, 0));
    ExpectVec(a.Position(), VVec3(0, 0, 0));
    EXPECT_EQ(gMoves, 0);
    ResolveSpatialMove(a.spatial, a.Position(), VVec3(0, 3, 0));
    ExpectVec(a.Position(), VVec3(0, 3, 0), "a free move still moves");
    EXPECT_EQ(gFreeMoves, 1);
}

TEST_F(SpatialMotionTest, ResponsesChangeTheVelocity)
{
    struct Case
    {
        const char* response;
        VVec3 want;
    };
    // The wall's face points along -x and the velocity comes in as (10, 5, 0). Stop clears both
    // parts, slide and redirect lose only the x part that runs into the wall, bounce turns x
    // round, and penetrate leaves both alone.
    const Case cases[] = {
        {"stop", VVec3(0, 0, 0)},
        {"slide", VVec3(0, 5, 0)},
        {"redirect", VVec3(0, 5, 0)},
        {"bounce", VVec3(-10, 5, 0)},
        {"penetrate", VVec3(10, 5, 0)},
    };
    for (const Case& c : cases)
    {
        // Wall and mover live for one pass of the loop, so a case does not meet the boxes of the
        // one before.
        Actor wall = Block(VVec3(10, 0, 0));
        Actor a = Mover(VVec3(0, 0, 0), c.response);
        a.Velocity() = VVec3(10, 5, 0);
        ResolveSpatialMove(a.spatial, a.Position(), VVec3(8, 0, 0));
        ExpectVec(a.Velocity(), c.want);
        // The same sweep again with the response off. Position and velocity have to be put back
        // first, since the first sweep may have changed both.
        a.spatial->ApplyResponse = false;
        a.Velocity() = VVec3(10, 5, 0);
        a.Position() = VVec3(0, 0, 0);
        ResolveSpatialMove(a.spatial, a.Position(), VVec3(8, 0, 0));
        ExpectVec(a.Velocity(), VVec3(10, 5, 0), std::string(c.response) + " switched off");
    }
}

TEST_F(SpatialMotionTest, BouncesAreDampenedWhileTheCountLasts)
{
    struct Case
    {
        int32_t remaining;
        float want[4];
        int32_t left;
    };
    // An impact at 10 bounces to -10, or to -5 when the dampening of 0.5 applies. A count of 2
    // dampens two bounces and then rests at 0, a count of -1 dampens without end and is not
    // counted down, and 0 dampens none.
    const Case cases[] = {
        {2, {-5, -5, -10, -10}, 0},
        {-1, {-5, -5, -5, -5}, -1},
        {0, {-10, -10, -10, -10}, 0},
    };
    for (const Case& c : cases)
    {
        Actor wall = Block(VVec3(10, 0, 0));
        Actor a = Mover(VVec3(0, 0, 0), "bounce");
        PhysicsStandIn* physics = a.entity->GetOrAddComponent<PhysicsStandIn>();
        physics->remaining = c.remaining;
        physics->dampening = 0.5f;
        for (float want : c.want)
        {
            // Four equal impacts: without fresh values, the halved speeds would build on one
            // another and the expected numbers would not hold.
            a.Position() = VVec3(0, 0, 0);
            a.Velocity() = VVec3(10, 0, 0);
            ResolveSpatialMove(a.spatial, a.Position(), VVec3(8, 0, 0));
            EXPECT_FLOAT_EQ(a.Velocity().x, want) << "remaining " << c.remaining;
        }
        EXPECT_EQ(physics->remaining, c.left);
    }
}

TEST_F(SpatialMotionTest, LandingOnTopAndHittingWallsReachThePhysicsComponent)
{
    // Up is -y in these tests, so a larger y lies lower and this block's top face is at y = 5.
    Actor floor = Block(VVec3(0, 10, 0));
    Actor wall = Block(VVec3(20, -20, 0));
    Actor a = Mover(VVec3(0, 0, 0));
    PhysicsStandIn* physics = a.entity->GetOrAddComponent<PhysicsStandIn>();
    // Falls 10 units in the step, from y = 0 towards 10, and meets the floor with its centre at 4.
    a.Velocity() = VVec3(0, 600, 0);
    IntegrateSpatial(a.spatial, 1.0f / 60.0f);
    const std::vector<std::string> landing = {"begin", "land", "grounding"};
    // The order is part of the contract: begin comes before the sweep, the landing during it, and
    // grounding once the move is done.
    EXPECT_EQ(physics->calls, landing);
    ASSERT_EQ(physics->landed.size(), 1u);
    // The normal points up out of the floor, which is what tells a landing from a wall hit.
    ExpectVec(physics->landed[0].ShapeNormal, VVec3(0, -1, 0));
    EXPECT_NEAR(a.Position().y, 4.0f - 0.015f, 1e-3f);

    physics->calls.clear();
    a.Position() = VVec3(10, -20, 0);
    // The position was written directly, so the history is brought along; otherwise the next step
    // would start with the old place as its past.
    a.spatial->ResetHistory();
    // The wall's near face is at x = 15, so going from 10 to 20 hits it from the side, far from
    // the floor.
    a.Velocity() = VVec3(600, 0, 0);
    IntegrateSpatial(a.spatial, 1.0f / 60.0f);
    const std::vector<std::string> walled = {"begin", "wall", "grounding"};
    EXPECT_EQ(physics->calls, walled);

    // Suppressed physics lands on nothing.
    physics->calls.clear();
    physics->suppress = true;
    a.Position() = VVec3(0, 0, 0);
    a.spatial->ResetHistory();
    a.Velocity() = VVec3(0, 600, 0);
    IntegrateSpatial(a.spatial, 1.0f / 60.0f);
    // Suppression silences the contact report alone; the calls around the move still come.
    const std::vector<std::string> quiet = {"begin", "grounding"};
    EXPECT_EQ(physics->calls, quiet);
}

TEST_F(SpatialMotionTest, SoftContactsAreTouchedButNeitherLandedOnNorResponded)
{
    // The false makes this block a non-blocker in the same place as the floor of the landing test,
    // so only the softness differs.
    Actor soft = Block(VVec3(0, 10, 0), false);
    Actor a = Mover(VVec3(0, 0, 0), "stop");
    PhysicsStandIn* physics = a.entity->GetOrAddComponent<PhysicsStandIn>();
    a.Velocity() = VVec3(0, 600, 0);
    IntegrateSpatial(a.spatial, 1.0f / 60.0f);
    EXPECT_TRUE(physics->landed.empty());
    // Even the stop response, which would clear the velocity on a solid hit, has no effect here.
    ExpectVec(a.Velocity(), VVec3(0, 600, 0));
    ExpectVec(a.Position(), VVec3(0, 10, 0), "passed through");
    EXPECT_EQ(gChangedMoves, 1) << "a recorded contact makes the move a resolved one";
}

TEST_F(SpatialMotionTest, AChildLandingOnAParentIsBasedOnIt)
{
    struct Case
    {
        uint32_t mover;
        uint32_t block;
        VVec3 velocity;
        bool moverBased;
        bool blockBased;
    };
    // A basing needs the upper body to be a child and the lower one a parent, whichever of them
    // moves. Positive y is downwards, so the first two movers land on the block and the third
    // rises into a block above it. The last pair has both roles on both sides and still gets no
    // basing, because they meet sideways.
    const Case cases[] = {
        {kBasingRoleChild, kBasingRoleParent, VVec3(0, 600, 0), true, false},
        {kBasingRoleParent, kBasingRoleChild, VVec3(0, 600, 0), false, false},
        {kBasingRoleParent, kBasingRoleChild, VVec3(0, -600, 0), false, true}, // from below
        {kBasingRoleChild | kBasingRoleParent, kBasingRoleChild | kBasingRoleParent, VVec3(600, 0, 0), false,
         false}, // side by side
    };
    for (const Case& c : cases)
    {
        // Puts the block in the direction of travel: above for a negative y speed, below for a
        // positive one, and to the right when y is 0.
        Actor block = Block(c.velocity.y < 0 ? VVec3(0, -10, 0) : c.velocity.y > 0 ? VVec3(0, 10, 0)
                                                                                     : VVec3(10, 0, 0));
        Actor a = Mover(VVec3(0, 0, 0));
        a.entity->GetOrAddComponent<BasingStandIn>()->roles = c.mover;
        block.entity->GetOrAddComponent<BasingStandIn>()->roles = c.block;
        a.Velocity() = c.velocity;
        IntegrateSpatial(a.spatial, 1.0f / 60.0f);
        EXPECT_EQ(BasingOf(a.entity.get())->base == block.entity->GetHandle(), c.moverBased);
        EXPECT_EQ(BasingOf(block.entity.get())->base == a.entity->GetHandle(), c.blockBased);
    }
}

TEST_F(SpatialMotionTest, AnOthersPhysicsMayRefuseTheBasing)
{
    Actor platform = Block(VVec3(0, 10, 0));
    Actor a = Mover(VVec3(0, 0, 0));
    a.entity->GetOrAddComponent<BasingStandIn>()->roles = kBasingRoleChild;
    platform.entity->GetOrAddComponent<BasingStandIn>()->roles = kBasingRoleParent;
    // The hook reads the flag of the other party, the platform, not of the one landing. Roles and
    // contact side alone would allow this basing.
    platform.entity->GetOrAddComponent<PhysicsStandIn>()->allowContact = false;
    a.Velocity() = VVec3(0, 600, 0);
    IntegrateSpatial(a.spatial, 1.0f / 60.0f);
    EXPECT_TRUE(BasingOf(a.entity.get())->base.IsNull());
}

TEST_F(SpatialMotionTest, APusherPushesWhatItRunsIntoRightAfterItsMove)
{
    // The push is measured in time, and the stored game sets the fixed step of 1/60 s it is
    // checked against.
    UseGame();
    Actor a = Mover(VVec3(0, 0, 0));
    Actor b = Mover(VVec3(5, 0, 0));
    a.entity->GetOrAddComponent<VPusherComponent>()->CanPush = true;
    b.entity->GetOrAddComponent<VPusherComponent>()->CanBePushed = true;
    // Starts negative, so the assertion after the step fails if the callback was not called.
    float time = -1.0f;
    // A lambda without captures can reach only statics, so the pointer is aimed at this run's
    // local.
    static float* seen = nullptr;
    seen = &time;
    a.spatial->ContactCallbacks.Add(
        [](VEntity*, const VCollisionResult* c, bool, bool, bool)
        {
            *seen = c->Time;
            return false;
        });
    a.Velocity() = VVec3(600, 0, 0);
    IntegrateSpatial(a.spatial, 1.0f / 60.0f);
    ASSERT_GT(time, 0.0f);
    // The pushed body is moved for the part of the step left after contact. The centres meet 2
    // apart, so a touches b at about x = 3, a time near 0.3; the remaining 0.7 of 10 units takes b
    // from 5 to about 12.
    const float push = (1.0f - time) * (1.0f / 60.0f) * 600.0f;
    EXPECT_NEAR(b.Position().x, 5.0f + push, 1e-3f);
    ExpectVec(a.Position(), VVec3(10, 0, 0), "the soft body let the pusher through");
    EXPECT_EQ(a.entity->GetComponent<VPusherComponent>()->PendingPushes.count, 0u);
    ASSERT_EQ(b.spatial->CarryOffsets.count, 1u);
    // b has no velocity, so its step only consumes the carry offset, which puts Previous back to
    // where it stood before the push.
    IntegrateSpatial(b.spatial, 1.0f / 60.0f);
    EXPECT_NEAR(b.spatial->Previous.position.x, 5.0f, 1e-3f) << "its interpolation includes the push";

    // Without the flags nothing is queued.
    b.Position() = VVec3(15, 0, 0);
    // a starts from 10 and ends at 20 this time, so it still runs through b at 15; only the
    // missing flag keeps b in place.
    b.entity->GetComponent<VPusherComponent>()->CanBePushed = false;
    a.spatial->ResetHistory();
    IntegrateSpatial(a.spatial, 1.0f / 60.0f);
    EXPECT_NEAR(b.Position().x, 15.0f, 1e-4f);
}

TEST_F(SpatialMotionTest, TwoPushersRunningIntoEachOtherEachPushAfterTheirOwnMove)
{
    UseGame();
    Actor a = Mover(VVec3(0, 0, 0));
    Actor b = Mover(VVec3(5, 0, 0));
    for (Actor* x : {&a, &b})
    {
        VPusherComponent* p = x->entity->GetOrAddComponent<VPusherComponent>();
        p->CanPush = true;
        p->CanBePushed = true;
    }
    a.Velocity() = VVec3(600, 0, 0);
    b.Velocity() = VVec3(-600, 0, 0);
    // a is already at its end position when b is pushed, so b's sweep crosses it. That contact
    // goes into b's queue instead of being answered at once, which keeps two pushers from shoving
    // each other without end.
    IntegrateSpatial(a.spatial, 1.0f / 60.0f);
    EXPECT_GT(b.Position().x, 5.0f) << "a's push, applied right after a's move";
    EXPECT_EQ(b.spatial->CarryOffsets.count, 1u);
    EXPECT_EQ(b.entity->GetComponent<VPusherComponent>()->PendingPushes.count, 1u)
        << "pushed through a, b queued a push of its own for its next move";
    EXPECT_EQ(a.entity->GetComponent<VPusherComponent>()->PendingPushes.count, 0u);
    const float aAfterItsMove = a.Position().x;
    // b's own move runs into a again, so two pushes on a are applied after it: the queued one and
    // the new one.
    IntegrateSpatial(b.spatial, 1.0f / 60.0f);
    EXPECT_LT(a.Position().x, aAfterItsMove) << "b's pushes on a, applied after b's move";
    EXPECT_EQ(a.spatial->CarryOffsets.count, 2u) << "the queued one and the one of b's own move";
    EXPECT_EQ(a.entity->GetComponent<VPusherComponent>()->PendingPushes.count, 0u);
    EXPECT_EQ(b.entity->GetComponent<VPusherComponent>()->PendingPushes.count, 0u);
    EXPECT_EQ(b.spatial->CarryOffsets.count, 0u) << "consumed by b's own step";
}

TEST_F(SpatialMotionTest, APushOfAPushedEntityWaitsForItsOwnNextMove)
{
    UseGame();
    Actor a = Mover(VVec3(0, 0, 0));
    Actor b = Mover(VVec3(5, 0, 0));
    // The near side of c is at 13, so b has to be pushed about 7 units from 5 before the two
    // touch.
    Actor c = Mover(VVec3(14, 0, 0));
    a.entity->GetOrAddComponent<VPusherComponent>()->CanPush = true;
    VPusherComponent* pb = b.entity->GetOrAddComponent<VPusherComponent>();
    pb->CanBePushed = true;
    pb->CanPush = true;
    // c can be pushed but cannot push, so the chain ends with it.
    c.entity->GetOrAddComponent<VPusherComponent>()->CanBePushed = true;
    a.Velocity() = VVec3(600, 0, 0);
    b.Velocity() = VVec3(600, 0, 0);
    IntegrateSpatial(a.spatial, 1.0f / 60.0f);
    ASSERT_EQ(pb->PendingPushes.count, 1u) << "b ran into c while pushed";
    // One step handles one link of the chain: c stays until b takes its own step.
    EXPECT_NEAR(c.Position().x, 14.0f, 1e-4f);
    IntegrateSpatial(b.spatial, 1.0f / 60.0f);
    EXPECT_EQ(pb->PendingPushes.count, 0u);
    EXPECT_GT(c.Position().x, 14.0f);
}

TEST_F(SpatialMotionTest, EachMoveKeepsItsOwnContactsWhenACallbackMovesAnother)
{
    // The mover passes two soft boxes; at its first contact a callback moves
    // a third entity into a wall, a move with contacts of its own.
    Actor first = Block(VVec3(10, 0, 0), false);
    Actor second = Block(VVec3(30, 0, 0), false);
    Actor wall = Block(VVec3(10, 40, 0));
    // This pair sits at y = 40, clear of the path along y = 0, so its wall affects only the nested
    // move.
    Actor other = Mover(VVec3(0, 40, 0));
    Actor a = Mover(VVec3(-10, 0, 0));

    struct Seen
    {
        Handle hit;
        float time;
        VVec3 normal;
    };
    static std::vector<Seen> seen;
    static VSpatialComponent* nested = nullptr;
    // Statics outlive the test, so a repeated run in the same process must start from an empty
    // list.
    seen.clear();
    nested = nullptr;
    a.spatial->ContactCallbacks.Add(
        [](VEntity*, const VCollisionResult* c, bool, bool, bool)
        {
            seen.push_back({c->Hit, c->Time, c->Normal});
            if (nested != nullptr)
            {
                // The pointer is cleared before the move, so the nested move happens at the first
                // contact only.
                VSpatialComponent* n = nested;
                nested = nullptr;
                ResolveSpatialMove(n, n->Current.position, VVec3(8, 40, 0));
            }
            return false;
        });
    // Once without the nested move, for reference.
    ResolveSpatialMove(a.spatial, a.Position(), VVec3(50, 0, 0));
    const std::vector<Seen> reference = seen;
    // The loop further down indexes both lists together, so their sizes must be settled first.
    ASSERT_EQ(reference.size(), 2u);

    seen.clear();
    a.Position() = VVec3(-10, 0, 0);
    nested = other.spatial;
    ResolveSpatialMove(a.spatial, a.Position(), VVec3(50, 0, 0));
    ASSERT_EQ(seen.size(), 2u);
    for (size_t i = 0; i < seen.size(); ++i)
    {
        EXPECT_EQ(seen[i].hit, reference[i].hit);
        // Times and normals must equal those of the undisturbed run; contact storage shared
        // between moves would let the nested one overwrite what is still to be reported.
        EXPECT_FLOAT_EQ(seen[i].time, reference[i].time);
        ExpectVec(seen[i].normal, reference[i].normal);
    }
    EXPECT_NEAR(other.Position().x, 4.0f - 0.015f, 1e-3f) << "the nested move ran";
    ExpectVec(a.Position(), VVec3(50, 0, 0));
}

TEST_F(SpatialMotionTest, ACallbackThatDestroysTheMoverEndsTheMove)
{
    Actor soft = Block(VVec3(10, 0, 0), false);
    // On the heap, so the callback can delete it; the Actor owns its entity, and the spatial
    // component goes with them.
    auto* a = new Actor(Mover(VVec3(0, 0, 0)));
    static Actor* victim = nullptr;
    victim = a;
    a->spatial->ContactCallbacks.Add(
        [](VEntity*, const VCollisionResult*, bool, bool, bool)
        {
            // This runs while the step on that same component is still in progress, so the step
            // must find out that its entity is gone before touching it again.
            delete victim;
            victim = nullptr;
            return false;
        });
    // Covers 20 units, from one side of the soft block to the other, so the contact is sure to
    // come.
    a->Velocity() = VVec3(1200, 0, 0);
    IntegrateSpatial(a->spatial, 1.0f / 60.0f);
    // Shows that the callback ran. The local pointer a is dangling by now and must not be used.
    EXPECT_EQ(victim, nullptr);
}
} // namespace
