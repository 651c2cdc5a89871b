// Touch reports, swimming and elevators.
#include "PlayerTestSupport.h"

#include "behaviours/VHealthComponent.h"
#include "entities/EntitySpawning.h"
#include "entities/VEntity.h"
#include "foundation/WorldUp.h"
#include "game/player/CrouchComponent.h"
#include "game/player/ElevatorComponent.h"
#include "game/player/PlayerHooks.h"
#include "game/player/SwimComponent.h"
#include "game/player/SecretComponent.h"
#include "game/player/TouchComponent.h"
#include "entities/VRenderableComponent.h"
#include "physics/VBasingComponent.h"
#include "physics/VCollisionBox.h"
#include "physics/VCollisionComponent.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"

#include <map>
#include <string>
#include <vector>

using namespace playertest;

namespace
{
// Drives touch reports, secrets, swimming and elevators by calling their components directly. A
// touch goes from a collision report into the Touching list, raises a begin callback and ends in
// PostTick of group 2, while recording callbacks write to gTouches. The swim tests send named tile
// contacts or install a tile lookup, then read speeds, splashes and health. The elevator tests
// list riders by hand in Carried and read the velocity that Tick gives the lift. The fixtures
// empty the shared lists, clear the static swim hooks and put back the world's up, since these
// outlive a single test.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Stores a box under the id Body, makes it the active primitive and returns it so a test can
// report it as a touch. The sizes are half sizes: 8 by 8 makes a box 16 wide and 16 high.
// GetOrAddComponent keeps a spatial component that is already there, so a position set by At
// survives.
VCollisionBox* GiveBox(VEntity* entity, float halfX, float halfY)
{
    VSpatialComponent* spatial = entity->GetOrAddComponent<VSpatialComponent>();
    VCollisionComponent* collision = entity->GetOrAddComponent<VCollisionComponent>();
    auto* box = new VCollisionBox();
    box->HalfExtents = VVec3(halfX, halfY, 1.0f);
    collision->StorePrimitive(Id("Body"), box);
    box->SetOwner(spatial);
    collision->ActivePrimitive = Id("Body");
    return box;
}

VEntity* At(float x, float y)
{
    VEntity* e = SpawnEntity<VEntity>(HashedString());
    e->GetOrAddComponent<VSpatialComponent>()->Current.position = VVec3(x, y, 0.0f);
    return e;
}

// One recorded report. It holds a handle and not a pointer, so it can still be compared after the
// touching object is destroyed.
struct TouchCall
{
    bool began;
    Handle other;
};
std::vector<TouchCall> gTouches;

// Appends to the shared list, as Ended does, so the index of an entry shows the order in which
// begins and ends were raised.
void Began(VRTTIBase*, Handle other, bool, bool, bool)
{
    gTouches.push_back({true, other});
}

void Ended(VRTTIBase*, Handle other, bool, bool, bool)
{
    gTouches.push_back({false, other});
}

class LevelObjectsTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        RegisterPhysicsComponents();
        // Tests read entries by index, such as gTouches[2], so the list has to start empty.
        gTouches.clear();
    }

    // Adds both recorders before PostSpawn. PostSpawn is called by hand because the component
    // joins an entity that was already spawned.
    TouchComponent* Toucher(VEntity* entity)
    {
        auto* touch = entity->GetOrAddComponent<TouchComponent>();
        touch->OnTouchBegin.Add(&Began);
        touch->OnTouchEnd.Add(&Ended);
        touch->PostSpawn(Handle(), false);
        return touch;
    }
};

TEST_F(LevelObjectsTest, ATouchIsListedOnceAndEndsAfterTheFixedStep)
{
    VEntity* self = At(0.0f, 0.0f);
    GiveBox(self, 8.0f, 8.0f);
    TouchComponent* touch = Toucher(self);
    VEntity* near = At(4.0f, 0.0f);
    VCollisionBox* nearBox = GiveBox(near, 4.0f, 4.0f);
    VEntity* far = At(100.0f, 0.0f);
    VCollisionBox* farBox = GiveBox(far, 4.0f, 4.0f);

    // Reports come through the collision component's touch listeners.
    VCollisionComponent* collision = self->GetComponent<VCollisionComponent>();
    // The near box is reported twice and the far box once. Two entries and two begins are
    // expected, so the repeated report must find its entry and raise nothing.
    for (VCollisionInterface* other : {static_cast<VCollisionInterface*>(nearBox), static_cast<VCollisionInterface*>(farBox),
                                       static_cast<VCollisionInterface*>(nearBox)})
    {
        collision->TouchListeners.Invoke(self, collision->GetActivePrimitive(), other, nullptr, nullptr);
    }
    ASSERT_EQ(touch->Touching.count, 2u);
    ASSERT_EQ(gTouches.size(), 2u);
    EXPECT_TRUE(gTouches[0].began && gTouches[1].began);

    touch->PostTick(1.0f / 60.0f, 4);
    EXPECT_EQ(touch->Touching.count, 2u) << "the frame group ends nothing";

    touch->PostTick(1.0f / 60.0f, 2);
    EXPECT_EQ(touch->Touching.count, 0u);
    ASSERT_EQ(gTouches.size(), 4u);
    // Whatever the overlap answers, each ends once with its primitive.
    EXPECT_FALSE(gTouches[2].began);
    // Ends come in the order of listing, after the two begins at 0 and 1. The near box spans x 0
    // to 8 and overlaps the wide box at -8 to 8; the far one spans 96 to 104 and doesn't, yet both
    // end.
    EXPECT_EQ(gTouches[2].other, nearBox->GetHandle());
    EXPECT_EQ(gTouches[3].other, farBox->GetHandle());
}

// The secret doesn't listen to collisions itself. Its PostSpawn adds a callback to the touch
// component's OnTouchEnd, so that component must already be on the wall. The reveal therefore
// waits for the group 2 PostTick that ends the touch, and then sets both its own bVisible and the
// renderable's bPreservedVis.
TEST_F(LevelObjectsTest, ASecretRevealsThroughItsTouchComponentAtTheEndOfTheTouchedStepOnly)
{
    VEntity* wall = At(0.0f, 0.0f);
    GiveBox(wall, 8.0f, 8.0f);
    auto* touch = wall->GetOrAddComponent<TouchComponent>();
    auto* renderable = wall->GetOrAddComponent<VRenderableComponent>();
    auto* secret = wall->GetOrAddComponent<SecretComponent>();
    touch->PostSpawn(Handle(), false);
    secret->PostSpawn(Handle(), false);
    ASSERT_EQ(touch->OnTouchEnd.callbacks.count, 1u) << "the secret joined the real touch component";
    EXPECT_FALSE(renderable->bPreservedVis);
    VEntity* hero = At(4.0f, 0.0f);
    VCollisionBox* body = GiveBox(hero, 4.0f, 4.0f);

    VCollisionComponent* collision = wall->GetComponent<VCollisionComponent>();
    collision->TouchListeners.Invoke(wall, collision->GetActivePrimitive(), body, nullptr, nullptr);
    EXPECT_FALSE(secret->bVisible) << "the touch is only remembered";
    touch->PostTick(1.0f / 60.0f, 4);
    EXPECT_FALSE(secret->bVisible) << "the frame group ends no touch";
    touch->PostTick(1.0f / 60.0f, 2);
    EXPECT_TRUE(secret->bVisible);
    EXPECT_TRUE(renderable->bPreservedVis);

    // A secret without a touch component joins nothing and stays hidden.
    VEntity* plain = At(50.0f, 0.0f);
    auto* hidden = plain->GetOrAddComponent<SecretComponent>();
    // The false answer tells the caller that there was no touch component to join.
    EXPECT_FALSE(SecretComponent::AddToTouchComponent(*plain, &SecretComponent::Reveal));
    hidden->PostSpawn(Handle(), false);
    EXPECT_FALSE(hidden->bVisible);
}

TEST_F(LevelObjectsTest, AToucherDestroyedBeforeTheStepEndsWithItsStaleHandle)
{
    VEntity* self = At(0.0f, 0.0f);
    GiveBox(self, 8.0f, 8.0f);
    TouchComponent* touch = self->GetOrAddComponent<TouchComponent>();
    touch->OnTouchEnd.Add(&Ended);
    VEntity* other = At(4.0f, 0.0f);
    VCollisionBox* box = GiveBox(other, 4.0f, 4.0f);
    // Taken while the box is alive. Once its entity is destroyed the pointer must not be used, but
    // the handle still compares equal and resolves to null.
    const Handle stale = box->GetHandle();
    // Calls the listener directly instead of going through the collision component. Only Ended was
    // added to this toucher, so the single entry expected below is the end.
    TouchComponent::OnTouched(self, nullptr, box, nullptr, nullptr);
    DestroyEntity(other);
    touch->PostTick(1.0f / 60.0f, 2);
    ASSERT_EQ(gTouches.size(), 1u);
    EXPECT_EQ(gTouches[0].other, stale);
    EXPECT_EQ(gTouches[0].other.Resolve(), nullptr);
}

// Ending a touch needs the entity's own spatial component. Without one the entry stays through all
// 50 steps, and each new report of the same box finds it there, so the list holds at 1 and begin
// is raised once.
TEST_F(LevelObjectsTest, WithoutASpatialComponentTheEntriesStayButDoNotGrow)
{
    VEntity* self = SpawnEntity<VEntity>(HashedString());
    self->GetOrAddComponent<VCollisionComponent>();
    TouchComponent* touch = Toucher(self);
    VCollisionBox* box = GiveBox(At(4.0f, 0.0f), 4.0f, 4.0f);
    for (int step = 0; step < 50; ++step)
    {
        TouchComponent::OnTouched(self, nullptr, box, nullptr, nullptr);
        touch->PostTick(1.0f / 60.0f, 2);
    }
    EXPECT_EQ(touch->Touching.count, 1u);
    ASSERT_EQ(gTouches.size(), 1u) << "one begin, and no end without a place";
    // Without a touch component or another object nothing is remembered.
    EXPECT_FALSE(TouchComponent::OnTouched(At(0.0f, 0.0f), nullptr, box, nullptr, nullptr));
    EXPECT_FALSE(TouchComponent::OnTouched(self, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(touch->Touching.count, 1u);
}

// The cell is floor(position / 8), not a truncation toward zero. -0.5 / 8 is -0.0625 and floors to
// -1; truncation would give 0 and merge the cells on both sides of the axis. -8.0 is exactly the
// start of column -1, while -8.01 already falls in -2.
TEST_F(LevelObjectsTest, TheSwimCellIsTheFlooredEighthOfThePosition)
{
    struct Case
    {
        float x, y;
        int32_t column, row;
    } const cases[] = {
        {0.0f, 0.0f, 0, 0},      {7.99f, 8.0f, 0, 1},   {-0.5f, 3.0f, -1, 0},
        {-8.0f, -0.01f, -1, -1}, {-8.01f, 15.9f, -2, 1}, {255.9f, 239.0f, 31, 29},
    };
    for (const Case& c : cases)
    {
        // 99 is no expected cell, so an output that CellOf leaves unwritten fails the case.
        int32_t column = 99;
        int32_t row = 99;
        SwimComponent::CellOf(VVec3(c.x, c.y, 0.0f), column, row);
        EXPECT_EQ(column, c.column) << c.x;
        EXPECT_EQ(row, c.row) << c.y;
    }
}

std::vector<std::string> gSplashes;

class SwimTest : public LevelObjectsTest
{
protected:
    void SetUp() override
    {
        LevelObjectsTest::SetUp();
        gSplashes.clear();
        // Records the tune's name in place of playing it, so the tests can compare the sequence of
        // splashes.
        SwimComponent::SetSplashPlayer([](VEntity*, const char* tune) { gSplashes.push_back(tune); });
        swimmer = At(20.0f, 20.0f);
        physics = swimmer->GetOrAddComponent<VPhysicsComponent>();
        VPhysicsConstants set;
        // The dry values. Water is expected to halve the speed to 40 and double the jump time to
        // 1.0, and leaving it must bring back exactly these.
        set.FootSpeed = 80.0f;
        set.JumpTime = 0.5f;
        set.AddJumpHeight(40.0f, "test");
        physics->DeriveCanonConstants(set, true);
        spatial = swimmer->GetComponent<VSpatialComponent>();
        swim = swimmer->GetOrAddComponent<SwimComponent>();
    }

    void TearDown() override
    {
        // Both hooks are static and would otherwise still be called by swimmers in later tests.
        SwimComponent::SetSplashPlayer(nullptr);
        SwimComponent::SetTileKindLookup(nullptr);
        LevelObjectsTest::TearDown();
    }

    VEntity* swimmer = nullptr;
    VPhysicsComponent* physics = nullptr;
    VSpatialComponent* spatial = nullptr;
    SwimComponent* swim = nullptr;
};

TEST_F(SwimTest, EnteringWaterSplashesOnceSlowsTheWalkAndRescalesTheFall)
{
    const float dryTerminal = physics->TERMINAL_VELOCITY;
    ASSERT_GT(dryTerminal, 0.0f);
    // Falling at the full dry limit makes the share easy to check: after the limit halves, the
    // fall must sit at the new limit.
    spatial->Current.velocity.y = dryTerminal;
    EXPECT_TRUE(swim->OnTileContact(Id("PM_HTT_Water")));
    // The second contact comes while already submerged. It must not splash again or halve the
    // speed again, from 40 to 20.
    EXPECT_TRUE(swim->OnTileContact(Id("PM_HTT_Water")));
    EXPECT_EQ(gSplashes, (std::vector<std::string>{"splash.vm2"}));
    EXPECT_TRUE(swim->Submerged);
    EXPECT_FLOAT_EQ(physics->MyConstants.FootSpeed, 40.0f);
    EXPECT_FLOAT_EQ(physics->MyConstants.JumpTime, 1.0f);
    EXPECT_FLOAT_EQ(physics->DefConstants.FootSpeed, 80.0f) << "the defaults stay";
    EXPECT_NEAR(physics->TERMINAL_VELOCITY, dryTerminal * 0.5f, 1e-3f);
    EXPECT_NEAR(spatial->Current.velocity.y, physics->TERMINAL_VELOCITY, 1e-3f) << "the fall keeps its share";

    EXPECT_TRUE(swim->OnTileContact(Id("PM_HTT_Water_Exit")));
    EXPECT_EQ(gSplashes, (std::vector<std::string>{"splash.vm2", "splashup.vm2"}));
    EXPECT_FALSE(swim->Submerged);
    EXPECT_FLOAT_EQ(physics->MyConstants.FootSpeed, 80.0f);
    EXPECT_FLOAT_EQ(physics->MyConstants.JumpTime, 0.5f);
    // A tile kind that isn't water is not handled, which the false result reports.
    EXPECT_FALSE(swim->OnTileContact(Id("PM_HTT_Solid")));
}

// A swimmer is submerged while either cause holds, a water tile or an underwater region. Leaving
// the tile removes only one of them, so the state doesn't change, the speed stays at 40 and no
// splash is due.
TEST_F(SwimTest, LeavingATileInAnUnderwaterRoomKeepsTheSwimmerUnderWithoutSplash)
{
    swim->SetRegion(true, false);
    EXPECT_TRUE(swim->Submerged);
    EXPECT_FLOAT_EQ(physics->MyConstants.FootSpeed, 40.0f);
    swim->OnTileContact(Id("PM_HTT_Water"));
    swim->OnTileContact(Id("PM_HTT_Water_Exit"));
    EXPECT_TRUE(swim->Submerged);
    EXPECT_TRUE(gSplashes.empty());
    EXPECT_FLOAT_EQ(physics->MyConstants.FootSpeed, 40.0f);
    // The arguments are underwater first, then toxic. With the first false the second is dropped,
    // and with no water tile left the swimmer comes out.
    swim->SetRegion(false, true);
    EXPECT_FALSE(swim->RegionToxic) << "toxic only while underwater";
    EXPECT_FALSE(swim->Submerged);
}

TEST_F(SwimTest, ThePlacementReadsTheTileOfTheWestColumnLeftOfZero)
{
    // Only cell (-1, 2) is toxic. The position (-0.5, 20) falls in it, as 20 / 8 = 2.5 floors to
    // 2; at x 0.5 the column is 0 and the same row is dry.
    SwimComponent::SetTileKindLookup([](int32_t column, int32_t row) -> int32_t {
        return column == -1 && row == 2 ? SwimComponent::kToxicTile : 0;
    });
    spatial->Current.position = VVec3(-0.5f, 20.0f, 0.0f);
    swim->UpdateWaterState();
    EXPECT_TRUE(swim->InWaterTile);
    EXPECT_TRUE(swim->ToxicTile);
    // A toxic tile counts as water as well, so it submerges the swimmer.
    EXPECT_TRUE(swim->Submerged);
    EXPECT_TRUE(gSplashes.empty()) << "a placement does not splash";
    spatial->Current.position = VVec3(0.5f, 20.0f, 0.0f);
    swim->UpdateWaterState();
    EXPECT_FALSE(swim->Submerged);
}

TEST_F(SwimTest, ToxicWaterHurtsAtOnceAndOnFixedStepsOnly)
{
    VHealthComponent* health = swimmer->GetOrAddComponent<VHealthComponent>();
    health->MaxHealth = 100.0f;
    health->Health = 100.0f;
    // Accept toxic damage only: the damage type is the one named.
    health->DamageFilters.Add([](VEntity*, Handle, bool, bool, HashedString type) { return type == Id("Toxic"); });
    swim->OnTileContact(Id("PM_HTT_Toxic"));
    const float afterEntry = health->Health;
    EXPECT_LT(afterEntry, 100.0f);
    swim->PostTick(1.0f / 60.0f, 4);
    swim->PostTick(0.0f, 2);
    EXPECT_FLOAT_EQ(health->Health, afterEntry) << "neither the frame nor a zero step hurts";
    // Both timers are zeroed so the damage expected next doesn't depend on what the hit at entry
    // left in them.
    health->MyInvDuration = 0.0f;
    health->RemInvTime = 0.0f;
    swim->PostTick(1.0f / 60.0f, 2);
    EXPECT_LT(health->Health, afterEntry) << "every fixed step while submerged";
    // Plain water is harmless.
    VEntity* other = At(0.0f, 0.0f);
    VHealthComponent* dry = other->GetOrAddComponent<VHealthComponent>();
    dry->Health = 5.0f;
    // This filter accepts any damage, so health that stays at 5 shows that plain water sent none.
    dry->DamageFilters.Add([](VEntity*, Handle, bool, bool, HashedString) { return true; });
    auto* plain = other->GetOrAddComponent<SwimComponent>();
    plain->OnTileContact(Id("PM_HTT_Water"));
    plain->PostTick(1.0f / 60.0f, 2);
    EXPECT_FLOAT_EQ(dry->Health, 5.0f);
    // Without a health component nothing is hurt and nothing fails.
    SwimComponent* unhurt = At(0.0f, 0.0f)->GetOrAddComponent<SwimComponent>();
    unhurt->OnTileContact(Id("PM_HTT_Toxic"));
    unhurt->PostTick(1.0f / 60.0f, 2);
}

class ElevatorTest : public LevelObjectsTest
{
protected:
    void SetUp() override
    {
        LevelObjectsTest::SetUp();
        savedUp = gWorldUp;
        // Up is negative y in these tests, so a rising lift has a negative velocity.
        gWorldUp = VVec3(0.0f, -1.0f, 0.0f);
        // With half sizes 16 and 4 the lift spans x 84 to 116 and its top is at y 96. The rider
        // cases are laid out around these edges.
        lift = At(100.0f, 100.0f);
        GiveBox(lift, 16.0f, 4.0f);
        lift->GetOrAddComponent<VBasingComponent>();
        elevator = lift->GetOrAddComponent<ElevatorComponent>();
    }

    void TearDown() override
    {
        gWorldUp = savedUp;
        // The riders were listed by hand, not based: the lift must not reach
        // them after they are gone, whichever goes first.
        lift->GetComponent<VBasingComponent>()->Carried.Clear();
        LevelObjectsTest::TearDown();
    }

    VVec3 savedUp;

    // Puts a rider on the lift: its centre at y 88 and half height 8 bring its feet to 96, the
    // lift's top. In the stance values used below, 2 looks up, 1 crouches and 0 is neutral.
    VEntity* Rider(float x, float halfWidth, int32_t state)
    {
        VEntity* rider = At(x, 88.0f);
        GiveBox(rider, halfWidth, 8.0f);
        rider->GetOrAddComponent<CrouchComponent>()->Stance = state;
        lift->GetComponent<VBasingComponent>()->Carried.Add(rider);
        return rider;
    }

    VEntity* lift = nullptr;
    ElevatorComponent* elevator = nullptr;
};

// The velocity is 96 times the crouching riders minus those looking up, counting only riders whose
// whole width is over the lift. Two looking up give -192, and one of each cancels to 0. A rider at
// x 116 with half width 6 reaches 122, past the edge at 116, so it doesn't steer.
TEST_F(ElevatorTest, RidersWithinTheSpanSteerAt96UnitsPerNetRider)
{
    struct R
    {
        float x, halfWidth;
        int32_t state;
    };
    struct Case
    {
        const char* name;
        std::vector<R> riders;
        float velocityY;
    } const cases[] = {
        {"one looking up", {{100, 6, 2}}, -96.0f},
        {"one crouching", {{100, 6, 1}}, 96.0f},
        {"two looking up", {{95, 4, 2}, {105, 4, 2}}, -192.0f},
        {"up and down", {{95, 4, 2}, {105, 4, 1}}, 0.0f},
        {"half over the edge", {{116, 6, 2}}, 0.0f},
        {"as wide as the lift plus 2", {{100, 17, 2}}, 0.0f},
        {"neutral", {{100, 6, 0}}, 0.0f},
    };
    for (const Case& c : cases)
    {
        // Riders of the previous case are still spawned, so they must leave the list or they would
        // steer this case too.
        lift->GetComponent<VBasingComponent>()->Carried.Clear();
        for (const R& r : c.riders)
        {
            Rider(r.x, r.halfWidth, r.state);
        }
        // The frame group runs first and must leave the lift at rest; only the fixed step that
        // follows may set its velocity.
        elevator->Tick(1.0f / 60.0f, 4);
        EXPECT_FLOAT_EQ(lift->GetComponent<VSpatialComponent>()->Current.velocity.y, 0.0f) << c.name;
        elevator->Tick(1.0f / 60.0f, 2);
        EXPECT_FLOAT_EQ(lift->GetComponent<VSpatialComponent>()->Current.velocity.y, c.velocityY) << c.name;
        // Puts the lift back at rest, which the next case's frame group check starts from.
        lift->GetComponent<VSpatialComponent>()->Current.velocity = VVec3();
    }
}

// The nudge points from the rider toward the lift's middle. At x 90 the rider spans 84 to 96 and
// just fits, as touching the edge is allowed. At 78 it spans 72 to 84 and gets 1, and at 122 it
// gets -1. One with half width 17 can't fit, but it is already centred, so it needs centring with
// a nudge of 0.
TEST_F(ElevatorTest, ARiderOverAnEdgeIsNudgedBackTowardTheMiddle)
{
    struct Case
    {
        float x, halfWidth;
        bool carried;
        bool needs;
        float nudge;
    } const cases[] = {
        {100, 6, true, false, 0.0f}, {90, 6, true, false, 0.0f},  {78, 6, true, true, 1.0f},
        {122, 6, true, true, -1.0f}, {100, 17, true, true, 0.0f}, {78, 6, false, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        lift->GetComponent<VBasingComponent>()->Carried.Clear();
        VEntity* rider = c.carried ? Rider(c.x, c.halfWidth, 0) : At(c.x, 88.0f);
        if (!c.carried)
        {
            GiveBox(rider, c.halfWidth, 8.0f);
        }
        // No case expects 5, so this also checks that the nudge is written when no centring is
        // needed.
        float nudge = 5.0f;
        EXPECT_EQ(ElevatorComponent::NeedsCentering(*lift, *rider, nudge), c.needs) << c.x << " " << c.halfWidth;
        EXPECT_FLOAT_EQ(nudge, c.nudge) << c.x << " " << c.halfWidth;
    }
    // A rider without a box is never within.
    float out = 3.0f;
    EXPECT_FALSE(ElevatorComponent::IsRiderWithin(*At(100.0f, 88.0f), *lift, out));
    EXPECT_FLOAT_EQ(out, 0.0f);
}
} // namespace
