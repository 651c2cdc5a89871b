// The physics motion step through the real spatial step: landing and
// sliding, walls, bounces, terminal speed, leaving the ground, the sticky
// probe and the spawn-time grounding.
#include "PhysicsTestSupport.h"

#include "entities/ComponentMessages.h"

using namespace physicstest;

namespace
{
// Puts bodies among solid boxes and tilted surfaces, moves them with Integrate or whole steps, and
// checks grounding, bounces, speed limits and landing. Hooks are plain functions that cannot
// capture a test's locals, so they count into these globals, which SetUp clears. Most geometry is
// chosen so that one step or a short walk reaches it. y points down: a positive y speed is a fall,
// and a surface's tilt is given as the part of its normal that points up.
int gWallHits = 0;
int gUngrounds = 0;
int gLands = 0;
int gHardLands = 0;

bool CountWall(VEntity*, const VCollisionResult*, int32_t, void*, void*)
{
    ++gWallHits;
    return false;
}
bool CountUnground(VEntity*, const VCollisionResult*, int32_t, void*, void*)
{
    ++gUngrounds;
    return false;
}
bool CountLand(VEntity*, const VCollisionResult*, int32_t effects, void*, void*)
{
    ++gLands;
    // Adds the flag itself, so the total is the number of landings that asked for effects, while
    // gLands counts the soft ones too.
    gHardLands += effects;
    return false;
}

class PhysicsMotionTest : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        // The globals outlive a test, so counts from one would otherwise leak into the next.
        gWallHits = gUngrounds = gLands = gHardLands = 0;
    }
};

TEST_F(PhysicsMotionTest, GroundUpToSixtyDegreesLandsSteeperSlides)
{
    struct Case
    {
        float alongUp;
        bool grounded;
    };
    // The upward part is the cosine of the slope: 0.5 is exactly 60 degrees and still ground, 0.49
    // is about 60.7 and slides.
    for (const Case c : {Case{0.5f, true}, Case{0.49f, false}})
    {
        SCOPED_TRACE(c.alongUp);
        EdgeObject slope(VVec3(0, 10, 0), c.alongUp);
        Body b = MakeBody(VVec3(0, 0, 0));
        // 1200 / 60 is 20 units in one step, enough to reach the slope 10 below in a single
        // Integrate.
        b.Velocity() = VVec3(0, 1200, 0);
        b.physics->Integrate(kStep);
        EXPECT_EQ(b.physics->bGrounded, c.grounded);
        EXPECT_EQ(b.physics->bSliding, !c.grounded);
        if (c.grounded)
        {
            ExpectNear(b.physics->GroundNormal, Leaning(0.5f), 1e-4f);
        }
    }
}

TEST_F(PhysicsMotionTest, WallsAreWithinFifteenDegreesOfUpright)
{
    // For a wall the upward part is the sine of its tilt, and the limit is sin 15 = 0.2588. So
    // 0.25 (14.5 degrees) is a wall and 0.26 (15.1) is not. An overhang counts the same way.
    for (const auto& [alongUp, walls] : {std::pair{0.25f, 1}, std::pair{0.26f, 0}, std::pair{-0.25f, 1}})
    {
        SCOPED_TRACE(alongUp);
        // SetUp runs once for all three tilts, so the count is cleared again for each.
        gWallHits = 0;
        EdgeObject wall(VVec3(10, 0, 0), alongUp);
        Body b = MakeBody(VVec3(0, 0, 0));
        b.physics->HitWallHooks.Add(&CountWall);
        b.Velocity() = VVec3(1200, 0, 0);
        b.physics->Integrate(kStep);
        EXPECT_EQ(gWallHits, walls);
    }
}

TEST_F(PhysicsMotionTest, CountedBouncesDampenThenStop)
{
    spatialtest::Actor floor = Solid(VVec3(0, 30, 0), VVec3(50, 5, 1));
    spatialtest::Actor ceiling = Solid(VVec3(0, -30, 0), VVec3(50, 5, 1));
    EZNode def = PhysicsElement({});
    EZNode bounce;
    bounce.SetName(Id("Bounce"));
    bounce.SetText(Id("Remaining"), "3");
    bounce.SetText(Id("Dampening"), "0.5");
    def.AddChild(bounce);
    Body ball = MakeBody(VVec3(0, 0, 0), &def);
    // The definition has no jump heights, which leaves the terminal speed at 0. Without this flag
    // the clamp would stop the ball on its way down.
    ball.physics->bSuppressTerminalVelocity = true;
    ball.Velocity() = VVec3(0, 80, 0);
    std::vector<float> speeds;
    float last = 80;
    // Between hits the speed does not change, as there is no gravity. The slowest crossing, 48
    // units at speed 10, takes 288 steps, and the whole run stays well under 2000.
    for (int i = 0; i < 2000 && ball.Velocity().y != 0.0f; ++i)
    {
        StepObject(ball);
        const float vy = ball.Velocity().y;
        // A change of sign is a bounce. The stop needs its own test, because a ball that was
        // moving up and stops shows no change of sign here.
        if ((vy > 0) != (last > 0) || vy == 0.0f)
        {
            speeds.push_back(std::fabs(vy));
        }
        last = vy;
    }
    ASSERT_EQ(speeds.size(), 4u);
    EXPECT_NEAR(speeds[0], 40, 1e-3f);
    EXPECT_NEAR(speeds[1], 20, 1e-3f);
    EXPECT_NEAR(speeds[2], 10, 1e-3f);
    EXPECT_EQ(speeds[3], 0.0f) << "the fourth hit stops it";
    EXPECT_EQ(ball.physics->BouncesRemaining, 0);
}

TEST_F(PhysicsMotionTest, UnlimitedBouncesStopAtTheThreshold)
{
    spatialtest::Actor floor = Solid(VVec3(0, 30, 0), VVec3(50, 5, 1));
    spatialtest::Actor ceiling = Solid(VVec3(0, -30, 0), VVec3(50, 5, 1));
    EZNode def = PhysicsElement({});
    EZNode bounce;
    bounce.SetName(Id("Bounce"));
    // -1 means no limit. It is not counted down, as the last check shows, so the threshold is what
    // ends the bouncing.
    bounce.SetText(Id("Remaining"), "-1");
    bounce.SetText(Id("Dampening"), "0.5");
    bounce.SetText(Id("Threshold"), "10");
    def.AddChild(bounce);
    Body ball = MakeBody(VVec3(0, 0, 0), &def);
    // Without jump heights the terminal speed is 0, which would stop any fall.
    ball.physics->bSuppressTerminalVelocity = true;
    ball.Velocity() = VVec3(0, 40, 0);
    int bounces = 0;
    float last = 40;
    for (int i = 0; i < 2000 && ball.Velocity().y != 0.0f; ++i)
    {
        StepObject(ball);
        // Counts the hit at 40, which leaves 20, and the hit at 20, which leaves 10. The stop also
        // looks like a change of direction after a fall, so a zero speed is left out.
        bounces += (ball.Velocity().y > 0) != (last > 0) && ball.Velocity().y != 0.0f;
        last = ball.Velocity().y;
    }
    EXPECT_EQ(bounces, 2) << "40 and 20 bounce, 10 does not";
    EXPECT_EQ(ball.Velocity().y, 0.0f);
    EXPECT_EQ(ball.physics->BouncesRemaining, -1);
}

TEST_F(PhysicsMotionTest, SpawnGroundingReachesFourUpAndEightDown)
{
    struct Case
    {
        float below;
        bool found;
    };
    // Five units down is within the reach of 8, ten is beyond it.
    for (const Case c : {Case{5, true}, Case{10, false}})
    {
        SCOPED_TRACE(c.below);
        // The body's bottom is at y 1; the floor's top is c.below under it.
        spatialtest::Actor floor = Solid(VVec3(0, 1 + c.below + 5, 0), VVec3(50, 5, 1));
        EZNode def = RunnerPhysics();
        EZNode event;
        event.SetName(Id("Event"));
        event.SetText(Id("Name"), "OnSpawnGrounded");
        EZNode action;
        action.SetName(Id("Action"));
        action.SetText(Id("Text"), "physnote grounded");
        event.AddChild(action);
        // The event is added before the body is made, so that the binding exists when PostSpawn
        // looks for ground.
        def.AddChild(event);
        Body b = MakeBody(VVec3(0, 0, 0), &def);
        ASSERT_NE(b.physics->FindEventBinding(Id("OnSpawnGrounded")), nullptr);
        // The notes are shared between the passes, so older ones are dropped before counting.
        Notes().clear();
        b.physics->PostSpawn(Handle(), false);
        // Set whether ground was found or not: the search is made once, and a failed one is not
        // repeated.
        EXPECT_TRUE(b.physics->bSkipInitialGrounding);
        EXPECT_EQ(Notes().size(), c.found ? 1u : 0u);
        if (c.found)
        {
            EXPECT_EQ(Notes()[0].context, b.Entity()->GetHandle());
            EXPECT_EQ(Notes()[0].other, floor.entity->GetHandle());
            EXPECT_NEAR(b.Position().y, c.below, 0.02f);
            EXPECT_TRUE(b.physics->bGrounded);
            // A grounded body is given its full fall speed and gravity although it rests, so each
            // following step presses it onto the floor.
            ExpectNear(b.Velocity(), VVec3(0, b.physics->TERMINAL_VELOCITY, 0), 1e-3f);
            ExpectNear(b.Spatial()->Current.acceleration, VVec3(0, 320, 0), 1e-3f);
        }
        else
        {
            EXPECT_FLOAT_EQ(b.Position().y, 0.0f);
            EXPECT_FALSE(b.physics->bGrounded);
        }
        // The previous position is moved along, so the snap to the floor does not look like
        // movement.
        ExpectNear(b.Spatial()->Previous.position, b.Position());
        // Grounded once: a second post-spawn (a restore) does nothing.
        b.Position() = VVec3(0, -3, 0);
        b.physics->PostSpawn(Handle(), true);
        EXPECT_FLOAT_EQ(b.Position().y, -3.0f);
    }
}

TEST_F(PhysicsMotionTest, TerminalSpeedIsClampedAndAFifthOnAHuggedWall)
{
    Body b = MakeBody(VVec3(), nullptr);
    VArray<VString> strings;
    b.physics->Load(RunnerPhysics(), strings, false);
    const float limit = b.physics->TERMINAL_VELOCITY;
    // The sideways 5 shows that the clamp leaves the other axis alone.
    b.Velocity() = VVec3(5, 1000, 0);
    b.physics->ClampTerminalVelocity();
    ExpectNear(b.Velocity(), VVec3(5, limit, 0), 1e-3f);
    b.physics->bWallHugging = true;
    b.physics->ClampTerminalVelocity();
    // Hugging without wall jumps changes nothing.
    ExpectNear(b.Velocity(), VVec3(5, limit, 0), 1e-3f);
    // The slow slide needs both the contact with the wall and the ability to jump off it.
    b.physics->bCanWallJump = true;
    b.physics->ClampTerminalVelocity();
    ExpectNear(b.Velocity(), VVec3(5, limit * 0.2f, 0), 1e-3f);
    b.Velocity() = VVec3(0, -1000, 0);
    b.physics->ClampTerminalVelocity();
    EXPECT_FLOAT_EQ(b.Velocity().y, -1000.0f) << "rising is not limited";
    b.physics->bSuppressTerminalVelocity = true;
    b.Velocity() = VVec3(0, 1000, 0);
    // The wall flags are still set, so this also shows that suppression wins over the slower wall
    // limit.
    b.physics->ClampTerminalVelocity();
    EXPECT_FLOAT_EQ(b.Velocity().y, 1000.0f);
}

TEST_F(PhysicsMotionTest, WalkingOffALedgeStartsTheGraceAndUsesAJump)
{
    spatialtest::Actor floor = Solid(VVec3(0, 6, 0), VVec3(10, 5, 1));
    const EZNode def = RunnerPhysics();
    Body b = MakeBody(VVec3(8, 0, 0), &def);
    // Hooked before PostSpawn, so the count of 1 below also proves that spawning on the floor
    // reports no loss of ground.
    b.physics->UngroundHooks.Add(&CountUnground);
    b.physics->PostSpawn(Handle(), false);
    ASSERT_TRUE(b.physics->bGrounded);
    int steps = 0;
    while (b.physics->bGrounded && steps < 200)
    {
        Step(b, VVec3(1, 0, 0));
        ++steps;
    }
    ASSERT_FALSE(b.physics->bGrounded);
    EXPECT_GT(b.physics->GroundGraceTimer, 0.08f);
    EXPECT_EQ(gUngrounds, 1);
    EXPECT_EQ(b.physics->JumpsRemaining, b.physics->MaxJumps - 1);
    EXPECT_TRUE(b.physics->bEffectsReady_Land);
}

TEST_F(PhysicsMotionTest, AHardLandingPassesTheEffectsFlagOncePerFlight)
{
    spatialtest::Actor floor = Solid(VVec3(0, 100, 0), VVec3(50, 5, 1));
    EZNode def = PhysicsElement({ConstantsElement({40}, {{"JumpTime", "0.5"}, {"EffectsThreshold", "0.5"}})});
    Body b = MakeBody(VVec3(0, 0, 0), &def);
    b.physics->LandHooks.Add(&CountLand);
    // The body starts in the air without having left any ground, so the flag that leaving sets is
    // set by hand.
    b.physics->bEffectsReady_Land = true;
    b.physics->JumpsRemaining = 0;
    for (int i = 0; i < 120; ++i)
    {
        Step(b);
    }
    // The fall ends well within the 120 steps and the body rests for the remainder. Resting must
    // not count as landing again.
    EXPECT_EQ(gLands, 1);
    EXPECT_EQ(gHardLands, 1) << "falling 94 units reaches more than half the launch speed";
    EXPECT_FALSE(b.physics->bEffectsReady_Land);
    EXPECT_EQ(b.physics->JumpsRemaining, 1);
}

TEST_F(PhysicsMotionTest, StandingStillWithoutGravityKeepsTheGroundingFlags)
{
    spatialtest::Actor floor = Solid(VVec3(0, 6, 0), VVec3(10, 5, 1));
    Body b = MakeBody(VVec3(0, 0, 0));
    b.physics->bGrounded = true;
    // The two flags differ on purpose. A step that worked out the grounding anew would copy the
    // first into the second; a body at rest must skip that.
    b.physics->bOldGrounded = false;
    for (int i = 0; i < 5; ++i)
    {
        Step(b);
    }
    EXPECT_TRUE(b.physics->bGrounded);
    EXPECT_FALSE(b.physics->bOldGrounded);
}

TEST_F(PhysicsMotionTest, StickyWalkingKeepsAWalkerOnSteppedGround)
{
    // Two floors, the second a little lower than the skin probe reaches
    // without sticky walking.
    spatialtest::Actor high = Solid(VVec3(-10, 6, 0), VVec3(10, 5, 1));
    spatialtest::Actor low = Solid(VVec3(10.5f, 6.01f, 0), VVec3(10, 5, 1));
    for (bool sticky : {false, true})
    {
        SCOPED_TRACE(sticky);
        const EZNode def = PhysicsElement({});
        Body b = MakeBody(VVec3(-0.05f, 0, 0), &def);
        b.physics->bStickyWalking = sticky;
        b.physics->ResetJumpState();
        // Set after the reset, so that the reset cannot undo it: the longer probe is for a body
        // that stood on ground the step before.
        b.physics->bOldGrounded = true;
        // 6 / 60 is 0.1 units, which takes the centre from -0.05 to 0.05, just past the edge of
        // the high floor at x 0.
        b.Velocity() = VVec3(6, 0, 0);
        b.physics->Integrate(kStep);
        EXPECT_EQ(b.physics->bGrounded, sticky);
    }
}

TEST_F(PhysicsMotionTest, ASurfaceFrictionWinsOverTheConstantSet)
{
    Body b = MakeBody(VVec3());
    VCollisionResult ice = Contact(VVec3(0, -1, 0));
    // The flag says that the surface brings its own friction, and Param holds the value.
    ice.Shape.Flag = true;
    ice.Shape.Param = 1.5f;
    b.physics->Land(ice);
    EXPECT_TRUE(b.physics->bEffHasGroundFriction);
    EXPECT_FLOAT_EQ(b.physics->EffGroundFriction, 1.5f);
    // A landing on a plain surface drops the override, so the friction of the ice does not stick
    // to the body.
    b.physics->Land(Contact(VVec3(0, -1, 0)));
    EXPECT_FALSE(b.physics->bEffHasGroundFriction);
}

TEST_F(PhysicsMotionTest, AWalkerMeetsSteepGroundAsAnUprightWall)
{
    Body b = MakeBody(VVec3());
    VCollisionResult c = Contact(Leaning(0.3f));
    b.physics->OnContact(c);
    ExpectNear(c.Normal, Leaning(0.3f)); // not grounded before: unchanged
    // OnContact changes the normal in place, and just for a body grounded on the step before. The
    // first call left the contact as it was, so it can be used again.
    b.physics->bOldGrounded = true;
    b.physics->OnContact(c);
    ExpectNear(c.Normal, VVec3(-1, 0, 0));
    ExpectNear(c.ShapeNormal, Leaning(0.3f)); // the surface normal stays
}
} // namespace
