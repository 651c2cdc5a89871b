// What other components reach of the physics component and what it asks of
// them: the hook lists and queries, the entity hooks of basing, health and
// data, the basing permission, and a swim-style change of the baseline.
#include "PhysicsTestSupport.h"

#include "entities/ObjectCast.h"
#include "entities/VDataComponent.h"
#include "physics/VBasingComponent.h"
#include "physics/WorldComponents.h"

using namespace physicstest;

namespace
{
// Drives bodies by hand through walls, landings, jumps and steps, and checks what the physics
// component asks of its hooks and what it does with the answers. Hook lists and queries on the
// component take plain functions, which count or answer through these globals; the entity hooks
// are global functions that some tests replace and others leave alone, so that the real components
// are reached. SetUp puts the globals back, because they outlive each test. Up is minus y, so a
// rising body has a negative y velocity.
int gWallHugs = 0;
int gSlides = 0;
int gFastSlides = 0;
bool gAnswer = false;
bool gFrozen = false;
float gBonus = 0.0f;

bool CountHug(VEntity*, const VCollisionResult*, int32_t, void*, void*)
{
    ++gWallHugs;
    return false;
}
bool CountSlide(VEntity*, const VCollisionResult*, int32_t effects, void*, void*)
{
    ++gSlides;
    // The flag is added up rather than tested, so the sum is the number of slides that came with
    // effects.
    gFastSlides += effects;
    return false;
}
// One function serves all three queries below, so changing gAnswer changes the reply of each at
// once.
bool Answer(VEntity*, const VCollisionResult*, int32_t, void*, void*)
{
    return gAnswer;
}

class PhysicsHooksTest : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        gWallHugs = gSlides = gFastSlides = 0;
        gAnswer = false;
        gFrozen = false;
        gBonus = 0.0f;
    }
};

TEST_F(PhysicsHooksTest, QueriesDecideWallHugsAndDropThroughAndEmptyOnesAllow)
{
    Body b = MakeBody(VVec3());
    b.physics->WallHugHooks.Add(&CountHug);
    const VCollisionResult wall = Contact(VVec3(-1, 0, 0));
    // The body cannot wall jump yet, so this contact sets the hugging flag but leaves the hug
    // hooks alone.
    b.physics->HitWall(wall);
    EXPECT_TRUE(b.physics->bWallHugging) << "an empty query allows";
    EXPECT_EQ(gWallHugs, 0) << "hug hooks need wall jumps";
    b.physics->bCanWallJump = true;
    b.physics->HitWall(wall);
    // Marks the hug as already going on before this step. The next contact then continues it, and
    // the count stays at 1.
    b.physics->bOldWallHugging = true;
    b.physics->HitWall(wall);
    EXPECT_EQ(gWallHugs, 1) << "only when a hug starts";

    // gAnswer is false at this point, so the query now has an entry and that entry refuses.
    b.physics->CanWallHugQuery.Add(&Answer);
    b.physics->BeginTick();
    b.physics->HitWall(wall);
    EXPECT_FALSE(b.physics->bWallHugging);

    b.physics->CanDropThroughQuery.Add(&Answer);
    // The same false answer applies here: landing on ground that may not be dropped through leaves
    // the down jump off.
    b.physics->Land(Contact(VVec3(0, -1, 0)));
    EXPECT_FALSE(b.physics->bCanDownJump);
    b.physics->DropThroughQuery.Add(&Answer);
    // Turns the shared answer round, so the drop-through query reports a drop in progress.
    gAnswer = true;
    EXPECT_TRUE(b.physics->IsDroppingThrough());
}

TEST_F(PhysicsHooksTest, SlideHooksGetTheEffectsFlagForAFastFallOnce)
{
    // Height 40 and time 0.5 give a speed of 160, and the threshold of 0.5 makes 80 the fall speed
    // above which effects are due.
    EZNode def = PhysicsElement({ConstantsElement({40}, {{"JumpTime", "0.5"}, {"EffectsThreshold", "0.5"}})});
    Body b = MakeBody(VVec3(), &def);
    b.physics->SlideHooks.Add(&CountSlide);
    // The slide effect has to be ready beforehand. Both landings below call the hook, but only one
    // of them passes the effects flag.
    b.physics->bEffectsReady_Slide = true;
    b.Velocity() = VVec3(0, 100, 0); // 100 down: faster than 80
    b.physics->Land(Contact(Leaning(0.3f)));
    b.physics->Land(Contact(Leaning(0.3f)));
    EXPECT_TRUE(b.physics->bSliding);
    EXPECT_EQ(gSlides, 2);
    EXPECT_EQ(gFastSlides, 1);
}

TEST_F(PhysicsHooksTest, AFrozenHealthRunsTheStepWithoutTime)
{
    GetPhysicsEntityHooks().IsHealthFrozen = [](VEntity*) { return gFrozen; };
    Body b = MakeBody(VVec3());
    b.Velocity() = VVec3(60, 0, 0);
    gFrozen = true;
    b.physics->Integrate(kStep);
    // The frozen step moves nothing but keeps the velocity, since the next step covers the full 60
    // * 1/60 = 1.
    EXPECT_FLOAT_EQ(b.Position().x, 0.0f);
    gFrozen = false;
    b.physics->Integrate(kStep);
    EXPECT_FLOAT_EQ(b.Position().x, 1.0f);
}

TEST_F(PhysicsHooksTest, TheJumpHeightBonusDatumIsAddedToEveryJump)
{
    GetPhysicsEntityHooks().GetNumberDatum = [](VEntity*, HashedString name, float& out)
    {
        if (name != Id("JumpHeightBonus"))
        {
            // Answering false for other names makes them count as missing, so the bonus cannot
            // leak into another value.
            return false;
        }
        out = gBonus;
        return true;
    };
    const EZNode def = RunnerPhysics();
    Body b = MakeBody(VVec3(), &def);
    gBonus = 10.0f;
    // The index counts from 0, so this is the second height: 20 plus the bonus of 10.
    b.physics->PrepareJump(1);
    EXPECT_FLOAT_EQ(b.physics->THIS_JUMP_HEIGHT, 30.0f);
    // The gravity stays at 320 and only the speed is fitted to the new height: the root of 2 * 30
    // * 320 is about 138.6. The short height is half of the raised one, 15.
    EXPECT_NEAR(b.physics->THIS_JUMP_UP, std::sqrt(2.0f * 30.0f * 320.0f), 1e-3f);
    EXPECT_FLOAT_EQ(b.physics->THIS_JUMP_HEIGHT_SHORT, 15.0f);
    // Outside the heights nothing of the last jump changes.
    b.physics->PrepareJump(2);
    EXPECT_FLOAT_EQ(b.physics->THIS_JUMP_HEIGHT, 30.0f);
}

TEST_F(PhysicsHooksTest, ARiderLeavesABaseItDoesNotLandOn)
{
    // Static because the hooks below capture nothing and still need the platform and the counter.
    static Handle base;
    static int unbased = 0;
    unbased = 0;
    Body b = MakeBody(VVec3());
    spatialtest::Actor platform = Solid(VVec3(0, 10, 0), VVec3(5, 1, 1));
    base = platform.entity->GetHandle();
    GetPhysicsEntityHooks().GetBase = [](VEntity*) { return CheckedCast<VEntity>(base.Resolve()); };
    GetPhysicsEntityHooks().Unbase = [](VEntity*) { ++unbased; };
    // Hands back the spatial component so that an existing entity gets an answer other than null;
    // a null entity is answered with null.
    GetPhysicsEntityHooks().GetBasingComponent = [](VEntity* e)
    { return e != nullptr ? static_cast<VComponent*>(e->GetComponent<VSpatialComponent>()) : nullptr; };
    VCollisionResult onBase = Contact(VVec3(0, -1, 0));
    // Names the platform's own primitive as the thing hit, which is how Land can tell a landing on
    // the base from one elsewhere.
    onBase.Hit = platform.collision->GetActivePrimitive()->GetHandle();
    b.physics->Land(onBase);
    EXPECT_EQ(unbased, 0);
    // This contact does not name the platform, so the rider is taken off its base, once.
    b.physics->Land(Contact(VVec3(0, -1, 0)));
    EXPECT_EQ(unbased, 1);
}

TEST_F(PhysicsHooksTest, RidingIsRefusedOnlyToAFasterRiseOfTheTouchedOne)
{
    Body mover = MakeBody(VVec3());
    Body touched = MakeBody(VVec3(0, 10, 0));
    struct Case
    {
        float mine, theirs;
        bool allowed;
    };
    // Rising at 10 under a touched body rising at 20 is refused. Rising at 20 against 10 is
    // allowed, and so is touching one at rest. A mover that falls at 10 is allowed even though the
    // other rises at 20, so refusal needs both to be rising.
    for (const Case c : {Case{-10, -20, false}, Case{-20, -10, true}, Case{10, -20, true}, Case{-10, 0, true}})
    {
        mover.Velocity() = VVec3(0, c.mine, 0);
        touched.Velocity() = VVec3(0, c.theirs, 0);
        EXPECT_EQ(GetSpatialEntityHooks().AllowContact(mover.Entity(), touched.Entity()), c.allowed)
            << c.mine << " " << c.theirs;
    }
}

TEST_F(PhysicsHooksTest, WaterChangesACopyOfTheBaselineAndReadsTheTerminalSpeed)
{
    const EZNode def = RunnerPhysics();
    Body b = MakeBody(VVec3(), &def);
    const float before = b.physics->TERMINAL_VELOCITY;
    VPhysicsConstants water;
    // Works on a copy, so that the changed speed and time cannot reach the baseline the body
    // returns to.
    water.CopyFrom(b.physics->DefConstants);
    water.FootSpeed = 30.0f;
    water.JumpTime = 1.0f;
    b.physics->DeriveCanonConstants(water, false);
    EXPECT_FLOAT_EQ(b.physics->MOVEMENT_SPEED, 30.0f);
    // Doubling the time from 0.5 to 1 quarters the gravity, 320 to 80. The fall speed goes with
    // its root and is halved: the root of 2 * 80 * 60 is about 97.98.
    EXPECT_NEAR(b.physics->TERMINAL_VELOCITY, before / 2, 1e-3f);
    EXPECT_FLOAT_EQ(b.physics->DefConstants.FootSpeed, 60.0f) << "the baseline stays";
    EXPECT_EQ(water.JumpHeights.count, 2u);
}

TEST_F(PhysicsHooksTest, TheJumpBonusIsARealDataComponentsNumber)
{
    const EZNode def = RunnerPhysics();
    Body b = MakeBody(VVec3(), &def);
    b.physics->PrepareJump(1);
    EXPECT_FLOAT_EQ(b.physics->THIS_JUMP_HEIGHT, 20.0f) << "no data component";
    // An empty data component must behave like none at all, so the height stays 20.
    VDataComponent* data = b.Entity()->GetOrAddComponent<VDataComponent>();
    b.physics->PrepareJump(1);
    EXPECT_FLOAT_EQ(b.physics->THIS_JUMP_HEIGHT, 20.0f) << "no such datum";
    // The datum is added before it is set, and the set is asserted, so a failed write cannot pass
    // for a missing bonus.
    data->AddDatum(Id("JumpHeightBonus"));
    ASSERT_TRUE(data->SetDatum(Id("JumpHeightBonus"), VDatum(10.0f)));
    b.physics->PrepareJump(1);
    EXPECT_FLOAT_EQ(b.physics->THIS_JUMP_HEIGHT, 30.0f);
    // A whole number is accepted as well as a float: 20 + 4 = 24.
    ASSERT_TRUE(data->SetDatum(Id("JumpHeightBonus"), VDatum(int32_t{4})));
    b.physics->PrepareJump(1);
    EXPECT_FLOAT_EQ(b.physics->THIS_JUMP_HEIGHT, 24.0f);
}

TEST_F(PhysicsHooksTest, RidingGoesThroughTheRealBasingComponents)
{
    RegisterWorldComponents();
    const EZNode def = RunnerPhysics();
    Body rider = MakeBody(VVec3(), &def);
    spatialtest::Actor lift = Solid(VVec3(0, 10, 0), VVec3(5, 1, 1));
    VBasingComponent* mine = rider.Entity()->GetOrAddComponent<VBasingComponent>();
    VBasingComponent* theirs = lift.entity->GetOrAddComponent<VBasingComponent>();
    // The rider must be allowed as a child and the lift as a parent, so both flags are set before
    // BaseOn is called.
    mine->CanBeChild = true;
    theirs->CanBeParent = true;
    theirs->Impart = 0.5f;
    mine->BaseOn(lift.entity->GetHandle());
    ASSERT_EQ(mine->Base, lift.entity.get());

    // Landing on the lift keeps the rider on it.
    VCollisionResult onLift = Contact(VVec3(0, -1, 0));
    // The hit primitive belongs to the lift, so the real components see a landing on the present
    // base and keep the link.
    onLift.Hit = lift.collision->GetActivePrimitive()->GetHandle();
    rider.physics->Land(onLift);
    EXPECT_EQ(mine->Base, lift.entity.get());

    // A jump from a rising lift takes half its rise and leaves it.
    lift.Velocity() = VVec3(0, -20, 0);
    rider.physics->DoJump();
    // The lift rises at 20 and imparts 0.5 of that, so 10 is added to the upward speed of the
    // jump.
    EXPECT_NEAR(rider.Velocity().y, -rider.physics->THIS_JUMP_UP - 10.0f, 1e-3f);
    EXPECT_EQ(mine->Base, nullptr);
    // The link is held on both sides, so leaving must clear the rider's base and the lift's list
    // of carried ones.
    EXPECT_EQ(theirs->Carried.count, 0u);

    // Landing on other ground leaves the lift.
    mine->BaseOn(lift.entity->GetHandle());
    rider.physics->Land(Contact(VVec3(0, -1, 0)));
    EXPECT_EQ(mine->Base, nullptr);
}
} // namespace
