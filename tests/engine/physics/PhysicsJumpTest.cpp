// Jumps and lateral control: full and short jumps, the moving-jump bonus,
// buffered and grace jumps, the repeat lock, wall jumps and grip, drop
// through, and the inertia taps.
#include "PhysicsTestSupport.h"

using namespace physicstest;

namespace
{
// Drives a body with scripted input in fixed steps and checks the speed, counters and timers its
// physics component is left with. y points down, so a rise is a negative speed and gravity a
// positive one. Runner puts the body over a floor and runs PostSpawn, which grounds it when the
// floor is near; Step then plays the input. Tests of a single rule set the public fields and call
// one method directly instead. The floor is a fixture member, so it outlives Runner and stays in
// place while the test runs.
class PhysicsJumpTest : public PhysicsFixture
{
protected:
    // A runner standing on a wide floor whose top is at y 6.
    Body Runner(VVec3 at = VVec3(0, 4.9f, 0))
    {
        // The centre is at 11 and the half height is 5, so the top is at 11 - 5 = 6. A body of
        // half height 1 rests there at y 5, which makes the default 4.9 a start 0.1 above rest. A
        // second call replaces the floor of the first.
        floor = Solid(VVec3(0, 11, 0), VVec3(100, 5, 1));
        const EZNode def = RunnerPhysics();
        Body b = MakeBody(at, &def);
        // PostSpawn looks for ground a short way under the body. From 4.9 it finds the floor and
        // the body starts grounded; from -40 the floor is some 45 units off and the body starts in
        // the air.
        b.physics->PostSpawn(Handle(), false);
        return b;
    }
    // Steps for two seconds; the most the body rose above the height.
    float RiseOf(Body& b, bool held, float start)
    {
        // The smallest y is the highest point. Starting from the given height, not the present
        // one, counts the rise of the launch steps already taken, and a body that just falls gives
        // 0.
        float top = start;
        for (int i = 0; i < 120; ++i)
        {
            Step(b, VVec3(), false, held);
            top = std::min(top, b.Position().y);
        }
        return start - top;
    }

    spatialtest::Actor floor;
};

TEST_F(PhysicsJumpTest, AHeldJumpReachesItsHeightAndAReleasedOneTheShortHeight)
{
    for (bool held : {true, false})
    {
        SCOPED_TRACE(held);
        Body b = Runner();
        ASSERT_TRUE(b.physics->bGrounded);
        const float start = b.Position().y;
        Step(b, VVec3(), true, held);
        // The launch step already includes one step of gravity: -160 + 320 / 60 is about -154.7.
        // Both numbers fit a height of 40 reached in 0.5 s: 2 * 40 / 0.5 = 160 and 160 / 0.5 =
        // 320.
        EXPECT_NEAR(b.Velocity().y, -160.0f + 320.0f * kStep, 1.0f) << "launched at 160";
        EXPECT_EQ(b.physics->JumpsRemaining, 0) << "leaving the ground used the jump";
        Step(b, VVec3(), false, held);
        EXPECT_FLOAT_EQ(b.physics->GravityAlpha, held ? 1.0f : 0.0f);
        // Released, the first step still rose under full gravity: about 20.
        EXPECT_NEAR(RiseOf(b, held, start), held ? 40.0f : 21.0f, 1.0f);
        EXPECT_TRUE(b.physics->bGrounded) << "landed again";
    }
}

TEST_F(PhysicsJumpTest, RunningJumpsGoHigher)
{
    EZNode def = PhysicsElement({ConstantsElement(
        {40}, {{"JumpTime", "0.5"}, {"FootSpeed", "60"}, {"MovingJumpDelta", "20"}})});
    // At full foot speed the height is 40 + 20 = 60, and sqrt(2 * 320 * 60) = 195.959. Half the
    // speed gives the midpoint of the two launch speeds, not of the heights. Twice the foot speed
    // gains nothing more.
    for (const auto& [speed, launch] : {std::pair{60.0f, 195.959f}, std::pair{30.0f, (160.0f + 195.959f) / 2},
                                        std::pair{0.0f, 160.0f}, std::pair{120.0f, 195.959f}})
    {
        SCOPED_TRACE(speed);
        Body b = MakeBody(VVec3(), &def);
        b.physics->LATERAL_SPEED = speed;
        // PrepareJump works out the launch from the lateral speed without taking off, so no floor
        // or step is needed.
        b.physics->PrepareJump(0);
        EXPECT_NEAR(b.physics->THIS_JUMP_UP, launch, 0.01f);
    }
}

TEST_F(PhysicsJumpTest, AJumpAskedJustBeforeLandingIsDoneAfterIt)
{
    // Find the step of the landing first.
    int landing = -1;
    {
        Body dry = Runner(VVec3(0, -40, 0));
        // With no jump left and no ground, a press during the fall must be refused. The second
        // body gets the same state, so it lands on the same step as this one.
        dry.physics->JumpsRemaining = 0;
        dry.physics->bGrounded = false;
        for (int i = 0; i < 200 && landing < 0; ++i)
        {
            Step(dry);
            // Grounded now but not before holds on the step of the landing itself, and the index
            // it yields ends the loop.
            landing = dry.physics->bGrounded && !dry.physics->bOldGrounded ? i : -1;
        }
    }
    // The press comes at landing - 3, which has to be a real step well inside the fall.
    ASSERT_GT(landing, 5);
    Body b = Runner(VVec3(0, -40, 0));
    b.physics->JumpsRemaining = 0;
    b.physics->bGrounded = false;
    for (int i = 0; i < landing; ++i)
    {
        // Three steps before landing is 0.05 s, so the buffer of 0.1 s is still running when the
        // body touches down.
        Step(b, VVec3(), i == landing - 3);
        if (i == landing - 3)
        {
            EXPECT_GT(b.Velocity().y, 0.0f) << "refused in the air";
            EXPECT_GT(b.physics->JumpBufferTimer, 0.0f);
        }
    }
    Step(b);
    ASSERT_TRUE(b.physics->bGrounded);
    // Landing just marks the buffered jump; the take-off waits for the next step, which is why one
    // more step without a press follows.
    EXPECT_TRUE(b.physics->bDoGraceJumpNextTick);
    Step(b); // no button
    EXPECT_LT(b.Velocity().y, -150.0f) << "the buffered jump took off";
    EXPECT_FALSE(b.physics->bDoGraceJumpNextTick);
}

TEST_F(PhysicsJumpTest, AClearedJumpHistoryLeavesNoBufferedJumpToTakeOff)
{
    int landing = -1;
    {
        Body dry = Runner(VVec3(0, -40, 0));
        dry.physics->JumpsRemaining = 0;
        dry.physics->bGrounded = false;
        for (int i = 0; i < 200 && landing < 0; ++i)
        {
            Step(dry);
            landing = dry.physics->bGrounded && !dry.physics->bOldGrounded ? i : -1;
        }
    }
    ASSERT_GT(landing, 5);
    // The pass without clearing is the control: it shows that this press does take off, so the
    // silence of the other pass comes from ClearJumpHistory.
    for (const bool clear : {false, true})
    {
        Body b = Runner(VVec3(0, -40, 0));
        b.physics->JumpsRemaining = 0;
        b.physics->bGrounded = false;
        for (int i = 0; i <= landing; ++i)
        {
            Step(b, VVec3(), i == landing - 3); // pressed in the air: buffered
            if (i == landing - 3 && clear)
            {
                // Cleared after the step that took the press, when the buffer is already filled.
                b.physics->ClearJumpHistory();
            }
        }
        ASSERT_TRUE(b.physics->bGrounded);
        Step(b);
        if (clear)
        {
            EXPECT_GE(b.Velocity().y, 0.0f) << "nothing took off on landing";
        }
        else
        {
            EXPECT_LT(b.Velocity().y, -150.0f) << "the buffered jump took off";
        }
    }
}

TEST_F(PhysicsJumpTest, AJumpJustAfterWalkingOffALedgeIsStillAllowed)
{
    floor = Solid(VVec3(-95, 11, 0), VVec3(100, 5, 1)); // the edge is at x 5
    const EZNode def = RunnerPhysics();
    Body b = MakeBody(VVec3(3, 4.9f, 0), &def);
    b.physics->PostSpawn(Handle(), false);
    ASSERT_TRUE(b.physics->bGrounded);
    int steps = 0;
    // The count stops the loop should the body stay on the ground; the assertion after it then
    // fails instead of the test hanging.
    while (b.physics->bGrounded && steps++ < 100)
    {
        Step(b, VVec3(1, 0, 0));
    }
    ASSERT_FALSE(b.physics->bGrounded);
    // Leaving the ground has used the one jump, so the jump below can come from the grace time
    // alone.
    ASSERT_EQ(b.physics->JumpsRemaining, 0);
    Step(b, VVec3(1, 0, 0));
    Step(b, VVec3(1, 0, 0));
    Step(b, VVec3(1, 0, 0), true); // 0.05 s after leaving
    EXPECT_LT(b.Velocity().y, -150.0f) << "jumped";
    EXPECT_EQ(b.physics->JumpsRemaining, 0) << "as after a jump from the ground";
    // The jump spends the grace, so a further press cannot use it again.
    EXPECT_LE(b.physics->GroundGraceTimer, 0.0f);
    EXPECT_FLOAT_EQ(b.physics->THIS_JUMP_HEIGHT, 40.0f) << "the first jump, not the second";
}

TEST_F(PhysicsJumpTest, AJumpWithinATenthOfASecondOfAJumpIsRefusedAndBuffered)
{
    Body b = Runner();
    b.physics->MaxJumps = 2;
    b.physics->JumpsRemaining = 2;
    Step(b, VVec3(), true, true);
    Step(b, VVec3(), false, true);
    Step(b, VVec3(), false, true);
    const float vy = b.Velocity().y;
    ASSERT_EQ(b.physics->JumpsRemaining, 1);
    Step(b, VVec3(), true, true);
    // Gravity makes the speed larger from step to step while rising. A new launch would have
    // thrown it back to a more negative value.
    EXPECT_GT(b.Velocity().y, vy) << "no new launch";
    EXPECT_EQ(b.physics->JumpsRemaining, 1);
    // The timer starts at 0.1 and is counted down at the end of the same step, so one kStep is
    // already gone.
    EXPECT_NEAR(b.physics->JumpBufferTimer, 0.1f - kStep, 1e-5f);
    // Once the lock has run out the second jump goes.
    for (int i = 0; i < 4; ++i)
    {
        Step(b, VVec3(), false, true);
    }
    // This press comes eight steps, about 0.13 s, after the first launch, and so past the lock of
    // 0.1 s.
    Step(b, VVec3(), true, true);
    EXPECT_LT(b.Velocity().y, -100.0f);
    EXPECT_FLOAT_EQ(b.physics->THIS_JUMP_HEIGHT, 20.0f) << "the second height";
    EXPECT_EQ(b.physics->JumpsRemaining, 0);
}

TEST_F(PhysicsJumpTest, WithOneJumpASecondInTheAirIsRefusedUntilLanding)
{
    Body b = Runner();
    Step(b, VVec3(), true, true);
    // Ten steps are about 0.17 s, longer than the repeat lock, so the refusal below is due to the
    // spent jump and not to the lock.
    for (int i = 0; i < 10; ++i)
    {
        Step(b, VVec3(), false, true);
    }
    const float vy = b.Velocity().y;
    Step(b, VVec3(), true, true);
    EXPECT_GT(b.Velocity().y, vy);
    // A jump of 0.5 s up and 0.5 s down takes about 60 steps, so 100 leave room. The buffered
    // press has run out long before the landing.
    for (int i = 0; i < 100 && !b.physics->bGrounded; ++i)
    {
        Step(b, VVec3(), false, true);
    }
    ASSERT_TRUE(b.physics->bGrounded);
    EXPECT_EQ(b.physics->JumpsRemaining, 1);
}

TEST_F(PhysicsJumpTest, AWallJumpRestoresTheJumpsAndPushesAwayFadingOverItsDuration)
{
    const EZNode def = RunnerPhysics();
    Body b = MakeBody(VVec3(0, -50, 0), &def);
    b.physics->bCanWallJump = true;
    b.physics->MaxJumps = 2;
    b.physics->JumpsRemaining = 0;
    // The contact normal points left: the wall is on the right and the push goes to negative x.
    // The touch alone gives a jump back to a body that had none.
    b.physics->HitWall(Contact(VVec3(-1, 0, 0)));
    EXPECT_TRUE(b.physics->bWallHugging);
    EXPECT_EQ(b.physics->JumpsRemaining, 1);
    EXPECT_FLOAT_EQ(b.physics->WallJumpGraceTimer, 0.15f);
    b.physics->TryJump(VVec3(), true, false);
    // TryJump is called without a step around it, so no gravity has been added and both speeds are
    // exact.
    EXPECT_FLOAT_EQ(b.Velocity().x, -60.0f);
    EXPECT_FLOAT_EQ(b.Velocity().y, -160.0f) << "the first jump again: all jumps were restored";
    EXPECT_FLOAT_EQ(b.physics->WallJumpForceTime, 0.4f);
    // Zeroed before each update, so that what is read afterwards is the push alone.
    b.Velocity().x = 0.0f;
    b.physics->UpdateWallJumpForce(0.1f);
    // After 0.1 of 0.4 s, 0.3 / 0.4 = 0.75 of the push is left, which is -45. The next 0.3 s use
    // up the rest.
    EXPECT_NEAR(b.Velocity().x, -60.0f * 0.75f, 1e-4f);
    b.Velocity().x = 0.0f;
    b.physics->UpdateWallJumpForce(0.3f);
    EXPECT_NEAR(b.Velocity().x, 0.0f, 1e-4f);
}

TEST_F(PhysicsJumpTest, WallGripHoldsAgainstInputAwayForItsTime)
{
    Body b = MakeBody(VVec3());
    b.physics->bCanWallJump = true;
    b.physics->bWallHugging = true;
    b.physics->WallHugNormal = VVec3(-1, 0, 0); // wall on the right
    float x = 1.0f;
    // Pushing into the wall fills the timer. The input is passed by reference, and the grip may
    // overwrite it.
    b.physics->ApplyWallGrip(x, kStep);
    EXPECT_FLOAT_EQ(b.physics->WallGripTimer, 0.15f);
    int held = 0;
    for (int i = 0; i < 20; ++i)
    {
        x = -1.0f;
        b.physics->ApplyWallGrip(x, 0.02f);
        // A held push away comes back as 1, into the wall. That is why x is set to -1 again on
        // each pass.
        held += x == 1.0f;
    }
    // The timer stands at 0.15, 0.13 and so on down to 0.01 at the start of the eighth call. It
    // has run out at the ninth, which lets the push away through.
    EXPECT_EQ(held, 8) << "0.15 s of pushes into the wall";
}

TEST_F(PhysicsJumpTest, ADropRequestOnDroppableGroundDropsForATenth)
{
    Body b = MakeBody(VVec3());
    b.physics->Land(Contact(VVec3(0, -1, 0)));
    ASSERT_TRUE(b.physics->bCanDownJump);
    EXPECT_FALSE(b.physics->IsDroppingThrough());
    b.physics->ApplyLateralControl(VVec3(), false, false, true, kStep, false);
    EXPECT_TRUE(b.physics->IsDroppingThrough());
    // Six steps come to 0.1 s, where rounding could decide the result; the seventh is clearly past
    // it. The time ends at exactly 0 and does not go below.
    for (int i = 0; i < 7; ++i)
    {
        b.physics->ApplyLateralControl(VVec3(), false, false, false, kStep, false);
    }
    EXPECT_FALSE(b.physics->IsDroppingThrough());
    EXPECT_FLOAT_EQ(b.physics->DownJumpTime, 0.0f);
}

TEST_F(PhysicsJumpTest, InertiaTapsAndTheirSamples)
{
    Body b = MakeBody(VVec3());
    // Three taps are asked for and four made: one of rate 0 comes first, then 2 to 8 in equal
    // ratios. That gives 4 in the middle, where equal differences would give 5.
    b.physics->SetInertia(3, 2, 8);
    ASSERT_EQ(b.physics->InertiaTaps.count, 4u);
    const float rates[] = {0, 2, 4, 8};
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(b.physics->InertiaTaps[i].Rate, rates[i], 1e-5f);
    }
    for (uint32_t i = 0; i < 4; ++i)
    {
        b.physics->InertiaTaps[i].Velocity = VVec3(10.0f * static_cast<float>(i + 1), 0, 0);
    }
    // The taps hold 10, 20, 30 and 40. A friction of 3 lies halfway between the rates 2 and 4, so
    // the sample is (20 + 30) / 2 = 25.
    EXPECT_NEAR(b.physics->SampleInertia(3, VVec3()).x, 25.0f, 1e-4f) << "between the taps of 2 and 4";
    // Above the highest rate the last tap is used as it is, with no extrapolation. A negative
    // friction takes nothing from the taps.
    EXPECT_NEAR(b.physics->SampleInertia(10, VVec3()).x, 40.0f, 1e-4f);
    EXPECT_EQ(b.physics->SampleInertia(-1, VVec3()).x, 0.0f);
    EXPECT_NEAR(b.physics->SampleInertia(3, VVec3(0, 7, 0)).y, 7.0f, 1e-6f) << "the move along up is added";

    // A zero move snaps slow taps to rest before smoothing.
    b.physics->InertiaTaps[2].Velocity = VVec3(0.04f, 0, 0);
    b.physics->UpdateInertia(VVec3(), kStep);
    EXPECT_EQ(b.physics->InertiaTaps[2].Velocity.x, 0.0f);
    // The tap at 40 is far too fast to snap, and one step of smoothing does not bring it to rest.
    EXPECT_GT(b.physics->InertiaTaps[3].Velocity.x, 0.0f);

    b.physics->SetInertia(1, 2, 8);
    EXPECT_EQ(b.physics->InertiaTaps.count, 1u);
}

TEST_F(PhysicsJumpTest, WithoutAirFrictionTheTakeOffInputStaysInForce)
{
    floor = Solid(VVec3(0, 11, 0), VVec3(100, 5, 1));
    EZNode def = PhysicsElement({ConstantsElement({40}, {{"JumpTime", "0.5"},
                                                         {"FootSpeed", "60"},
                                                         {"AirFriction", "0"},
                                                         {"GroundFriction", "100"}})});
    EZNode inertia;
    inertia.SetName(Id("Inertia"));
    inertia.SetText(Id("NumTaps"), "3");
    inertia.SetText(Id("MinFriction"), "2");
    inertia.SetText(Id("MaxFriction"), "8");
    // The child has to be in place before MakeBody, which is given the finished definition.
    def.AddChild(inertia);
    Body b = MakeBody(VVec3(0, 4.9f, 0), &def);
    b.physics->PostSpawn(Handle(), false);
    Step(b, VVec3(1, 0, 0), true);
    for (int i = 0; i < 10; ++i)
    {
        // These presses come in the air with the one jump spent, so they cause no launch. The
        // reversed input would show in the speed if the air steps took it in.
        Step(b, VVec3(-1, 0, 0), true);
    }
    EXPECT_NEAR(b.Velocity().x, 60.0f, 1e-3f) << "the input at take-off";
}

TEST_F(PhysicsJumpTest, StandingStillOnASlopeStopsMovingSlidesAsConfigured)
{
    Body b = MakeBody(VVec3());
    // An upward part of 0.866 is a slope of 30 degrees, well inside the limit for ground.
    b.physics->Land(Contact(Leaning(0.866f)));
    ASSERT_TRUE(b.physics->bGrounded);
    VCollisionComponent* collision = b.actor.collision;
    b.physics->ApplyLateralControl(VVec3(), false, false, false, kStep, false);
    EXPECT_EQ(collision->GetActivePrimitive()->GetCurrentResponse(), kResponseStop);
    b.physics->ApplyLateralControl(VVec3(1, 0, 0), false, false, false, kStep, false);
    EXPECT_EQ(collision->GetActivePrimitive()->GetCurrentResponse(), kResponseSlide);
    // The request for a jump outranks the movement: with the same input to the right, the response
    // is now to redirect.
    b.physics->ApplyLateralControl(VVec3(1, 0, 0), true, false, false, kStep, false);
    EXPECT_EQ(collision->GetActivePrimitive()->GetCurrentResponse(), kResponseRedirect);
}
} // namespace

namespace
{
// Off the ground with gravity off for a climb, the body moves as the input
// asks (and stops with it), whatever speed it had when the climb began; a
// body whose physics is switched off keeps its velocity.
TEST_F(PhysicsJumpTest, AClimbOffTheGroundFollowsTheInputNotTheSpeedItCaughtTheLadderWith)
{
    struct Case
    {
        VVec3 move;
        bool climbing;
        bool physicsOff;
        VVec3 expected; // in units of the movement speed, or the old velocity when zero speed
    };
    const VVec3 caught(0, -0.1f, 0); // a jump near its top
    const Case cases[] = {
        {VVec3(0, -1, 0), true, false, VVec3(0, -1, 0)},
        {VVec3(0, 1, 0), true, false, VVec3(0, 1, 0)},
        {VVec3(), true, false, VVec3()},
        {VVec3(0, -1, 0), false, true, caught},
    };
    for (const Case& c : cases)
    {
        // A fresh body for each case, high enough that PostSpawn finds no ground; on the floor,
        // other rules would set the speed.
        Body b = Runner(VVec3(0, -40, 0));
        ASSERT_FALSE(b.physics->bGrounded);
        const float speed = b.physics->MOVEMENT_SPEED;
        ASSERT_GT(speed, 0.0f);
        b.physics->bSuppressPhysics = c.physicsOff;
        // Speeds are set and compared as multiples of the movement speed. The body enters at -0.1
        // of it, so a climb that kept the old speed would miss each of the expected values.
        b.Spatial()->Current.velocity = VVec3(caught.x * speed, caught.y * speed, 0);
        b.physics->ApplyLateralControl(c.move, false, false, false, kStep, c.climbing);
        const VVec3 v = b.Spatial()->Current.velocity;
        EXPECT_NEAR(v.x, c.expected.x * speed, 1e-3f) << c.move.y << " " << c.climbing;
        EXPECT_NEAR(v.y, c.expected.y * speed, 1e-3f) << c.move.y << " " << c.climbing;
    }
}
} // namespace
