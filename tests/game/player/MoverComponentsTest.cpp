// The movers of ordinary actors: radial and sine-wave paths, the flyer's
// chase and bob, homing turns, and the pop block's contact test.
#include "PlayerTestSupport.h"

#include "behaviours/VHealthComponent.h"
#include "entities/EntitySpawning.h"
#include "entities/VDataComponent.h"
#include "entities/VDatum.h"
#include "entities/VRNGComponent.h"
#include "foundation/WorldUp.h"
#include "game/player/FlyingComponent.h"
#include "game/player/HolmakEntity.h"
#include "game/player/HomingComponent.h"
#include "game/player/PopComponent.h"
#include "game/player/RadialComponent.h"
#include "game/player/SineWaveComponent.h"
#include "physics/VCollisionBox.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionShape.h"
#include "physics/VFacingComponent.h"
#include "physics/VSpatialComponent.h"
#include "physics/VSpawnComponent.h"

#include <cmath>

using namespace playertest;

namespace
{
// Checks the arithmetic of the movers that steer ordinary actors, and the contact test of a block
// that pops. Most tests place an actor, load its component's keys as text or set fields directly,
// call PostSpawn where the start matters, then run Tick with group 2 and read the spatial
// component. Expected values follow from closed formulas for circles, sine waves and blended
// directions. Chasing, homing and sine-wave entry also depend on the game's current player, so
// PlacePlayer has to run before the component looks for it.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

class MoverComponentsTest : public PlayerTest
{
protected:
    // The facing is set to right at once because the radial mover reads it for its direction of
    // turn and the sine-wave mover changes it on entry.
    VEntity* Actor(float x, float y)
    {
        VEntity* entity = SpawnEntity<HolmakEntity>(HashedString());
        entity->GetOrAddComponent<VSpatialComponent>()->Current.position = VVec3(x, y, 0.0f);
        entity->GetOrAddComponent<VFacingComponent>()->Facing = VFacingComponent::kRight;
        return entity;
    }

    // Makes a new actor the game's current player. In a loop the newest one replaces the earlier
    // ones, which stay spawned.
    VEntity* PlacePlayer(float x, float y)
    {
        VEntity* player = SpawnEntity<HolmakEntity>(HashedString());
        player->GetOrAddComponent<VSpatialComponent>()->Current.position = VVec3(x, y, 0.0f);
        game->SetPlayerEntity(player);
        return player;
    }

    // Feeds text values through the component's own Load, so parsing and refusal of bad values are
    // tested as well. The last argument to Load is false because this is a definition and not a
    // restored save.
    static void LoadKeys(VSerialComponent& component,
                         std::initializer_list<std::pair<const char*, const char*>> keys)
    {
        EZNode node;
        for (const auto& [key, value] : keys)
        {
            node.SetText(Id(key), value);
        }
        VArray<VString> strings;
        component.Load(node, strings, false);
    }
};

// Spin counts turns per second: at 0.5 the angle is pi times the elapsed time, so 0.5 s is a
// quarter turn and puts the actor at (100, 232). The radius is still opening early on: at 0.1 s it
// is 16, half of InitRadius, and by 0.5 s it is the full 32.
TEST_F(MoverComponentsTest, ARadialMoverOpensItsCircleThenTurnsAtItsSpin)
{
    VEntity* entity = Actor(100.0f, 200.0f);
    RadialComponent* radial = entity->GetOrAddComponent<RadialComponent>();
    LoadKeys(*radial, {{"Spin", "0.5"}, {"InitRadius", "32"}, {"Grow", "0"}, {"Phase", "0"}});
    radial->PostSpawn(Handle(), false);
    VSpatialComponent* spatial = entity->GetComponent<VSpatialComponent>();
    // At time 0 the circle has no radius yet: the entity stays on its centre.
    EXPECT_NEAR(spatial->Current.position.x, 100.0f, 1e-4f);
    struct Case
    {
        float elapsed;
        float x;
        float y;
    } const cases[] = {
        {0.1f, 100.0f + 16.0f * std::cos(0.1f * 3.14159265f), 200.0f + 16.0f * std::sin(0.1f * 3.14159265f)},
        {0.5f, 100.0f, 232.0f}, // a quarter turn at radius 32
        {1.0f, 68.0f, 200.0f},  // half a turn
        {2.0f, 132.0f, 200.0f}, // one turn every 2 s
    };
    for (const Case& c : cases)
    {
        // Set one step short, so that the Tick below lands exactly on the case's time.
        radial->Elapsed = c.elapsed - 1.0f / 60.0f;
        radial->Tick(1.0f / 60.0f, 2);
        EXPECT_NEAR(spatial->Current.position.x, c.x, 0.05f) << c.elapsed;
        EXPECT_NEAR(spatial->Current.position.y, c.y, 0.05f) << c.elapsed;
    }
    // The frame group does not move it.
    const VVec3 before = spatial->Current.position;
    // A long step of 0.5 s, so a move by the frame group could not hide in rounding.
    radial->Tick(0.5f, 4);
    EXPECT_EQ(spatial->Current.position.x, before.x);
    // A mirrored sprite goes round the other way.
    entity->GetComponent<VFacingComponent>()->Facing = VFacingComponent::kLeft;
    radial->Elapsed = 0.5f - 1.0f / 60.0f;
    radial->Tick(1.0f / 60.0f, 2);
    EXPECT_NEAR(spatial->Current.position.y, 232.0f, 0.05f);
    // Mirroring turns x round but leaves y alone, so at a quarter turn y is 232 both ways and only
    // the velocity tells them apart. Its size is the radius times pi radians a second, about
    // 100.5, and it is positive here where the usual turn would make it negative.
    EXPECT_NEAR(spatial->Current.velocity.x, 32.0f * 3.14159265f, 0.1f);
}

// A position of exactly zero is not accepted as a centre, so the mover stays where it is. The 60
// steps make up one second, in which Spin 1 would otherwise have taken it round a whole circle.
TEST_F(MoverComponentsTest, ARadialMoverAtTheOriginNeverCapturesACentre)
{
    VEntity* entity = Actor(0.0f, 0.0f);
    RadialComponent* radial = entity->GetOrAddComponent<RadialComponent>();
    LoadKeys(*radial, {{"Spin", "1"}, {"InitRadius", "32"}});
    radial->PostSpawn(Handle(), false);
    for (int i = 0; i < 60; ++i)
    {
        radial->Tick(1.0f / 60.0f, 2);
    }
    EXPECT_FALSE(radial->CentreCaptured);
    const VSpatialComponent* spatial = entity->GetComponent<VSpatialComponent>();
    EXPECT_EQ(spatial->Current.position.x, 0.0f);
    EXPECT_EQ(spatial->Current.position.y, 0.0f);
}

TEST_F(MoverComponentsTest, ASineWaveMoverEntersAwayFromThePlayer)
{
    // Reads as top, bottom, left, right: y runs from 0 to 208 and x from 0 to 256. The start
    // points, -16 and 272, lie 16 outside the left and right edges.
    SetRegion(0.0f, 208.0f, 0.0f, 256.0f);
    VEntity* spawnerEntity = SpawnEntity<HolmakEntity>(HashedString());
    VSpawnComponent* spawner = spawnerEntity->GetOrAddComponent<VSpawnComponent>();
    struct Case
    {
        float playerX;
        float startX;
        int32_t facing;
    } const cases[] = {
        {30.0f, 256.0f + 16.0f, VFacingComponent::kLeft}, // near the left edge: from the right
        {230.0f, -16.0f, VFacingComponent::kRight},       // near the right edge: from the left
        {128.0f, -16.0f, VFacingComponent::kRight},       // between, no random stream: from the left
    };
    for (const Case& c : cases)
    {
        PlacePlayer(c.playerX, 100.0f);
        VEntity* entity = Actor(0.0f, 0.0f);
        SineWaveComponent* wave = entity->GetOrAddComponent<SineWaveComponent>();
        // The spawner's handle is what asks for an entry from the edge. With an empty handle, as
        // in later tests, the wave starts where the actor stands.
        wave->PostSpawn(spawner->GetHandle(), false);
        const VSpatialComponent* spatial = entity->GetComponent<VSpatialComponent>();
        EXPECT_EQ(spatial->Current.position.x, c.startX) << c.playerX;
        EXPECT_EQ(entity->GetComponent<VFacingComponent>()->Facing, c.facing) << c.playerX;
        // The speed keeps its size of 64 and takes its sign from the facing chosen at entry.
        EXPECT_EQ(spatial->Current.velocity.x, c.facing == VFacingComponent::kLeft ? -64.0f : 64.0f);
        // Without a stream the start line is the middle of what the wave may use.
        EXPECT_EQ(spatial->Current.position.y, 104.0f) << c.playerX;
        // Previous is moved together with Current, so the jump to the edge leaves no difference
        // between the two.
        EXPECT_EQ(spatial->Previous.position.x, c.startX);
    }
}

TEST_F(MoverComponentsTest, TheStartLineNearThePlayerIsClampedInsideTheBounds)
{
    SetRegion(0.0f, 208.0f, 0.0f, 256.0f);
    VEntity* spawnerEntity = SpawnEntity<HolmakEntity>(HashedString());
    VSpawnComponent* spawner = spawnerEntity->GetOrAddComponent<VSpawnComponent>();
    PlacePlayer(128.0f, 20.0f);
    VEntity* entity = Actor(0.0f, 0.0f);
    SineWaveComponent* wave = entity->GetOrAddComponent<SineWaveComponent>();
    // WaveMag is the wave's full height, so 80 needs 40 units of room on each side of the start
    // line. A range of 1000 reaches far past the room, so the bounds decide and not the player.
    LoadKeys(*wave, {{"StartNearPlayerY", "true"}, {"NearPlayerYRange", "1000"}, {"WaveMag", "80"}});
    wave->PostSpawn(spawner->GetHandle(), false);
    // lo = max(20 - 500, 0 + 40), hi = min(20 + 500, 208 - 40); u = 0.5.
    EXPECT_EQ(entity->GetComponent<VSpatialComponent>()->Current.position.y, (40.0f + 168.0f) / 2.0f);
}

TEST_F(MoverComponentsTest, AStunnedSineWaveMoverStopsAndResumesOnTheSameWave)
{
    VEntity* entity = Actor(50.0f, 100.0f);
    SineWaveComponent* wave = entity->GetOrAddComponent<SineWaveComponent>();
    VHealthComponent* health = entity->GetOrAddComponent<VHealthComponent>();
    wave->PostSpawn(Handle(), false);
    wave->Tick(0.25f, 2);
    const float elapsed = wave->Elapsed;
    // While stun time remains, the mover's clock stands still and its motion is zeroed. Were the
    // clock to run on, the wave would resume at another point.
    health->RemStunTime = 1.0f;
    wave->Tick(0.25f, 2);
    const VSpatialComponent* spatial = entity->GetComponent<VSpatialComponent>();
    EXPECT_EQ(wave->Elapsed, elapsed);
    EXPECT_EQ(spatial->Current.velocity.x, 0.0f);
    EXPECT_EQ(spatial->Current.velocity.y, 0.0f);
    EXPECT_EQ(spatial->Current.acceleration.y, 0.0f);
    health->RemStunTime = 0.0f;
    // A step of zero time recomputes the motion without advancing the clock, so the velocity can
    // be compared at the very moment where the stun began.
    wave->Tick(0.0f, 2);
    // WaveFreq acts as a length: one wave takes 96 units of travel, which at 64 units a second
    // lasts 1.5 s. That makes w about 4.19 radians a second.
    const float w = 64.0f * 2.0f * 3.14159265f / 96.0f;
    EXPECT_EQ(spatial->Current.velocity.x, 64.0f);
    EXPECT_NEAR(spatial->Current.velocity.y, 40.0f * w * std::cos(elapsed * w), 1e-3f);
}

// WaveFreq is a divisor in the wave's rate, so a zero there would make the motion infinite. Zero
// and non-finite values leave the defaults of 64 and 96 in place, each key on its own, while a
// negative XSpeed is kept.
TEST_F(MoverComponentsTest, ZeroWaveSpeedsAreRefusedAtLoad)
{
    struct Case
    {
        const char* xSpeed;
        const char* waveFreq;
        float wantX;
        float wantFreq;
    } const cases[] = {
        {"0", "0", 64.0f, 96.0f},
        {"-30", "48", -30.0f, 48.0f},
        {"nan", "inf", 64.0f, 96.0f},
        {"0.0", "12", 64.0f, 12.0f},
    };
    for (const Case& c : cases)
    {
        VEntity* entity = Actor(50.0f, 100.0f);
        SineWaveComponent* wave = entity->GetOrAddComponent<SineWaveComponent>();
        LoadKeys(*wave, {{"XSpeed", c.xSpeed}, {"WaveFreq", c.waveFreq}, {"WavePhase", "0.5"}});
        EXPECT_EQ(wave->XSpeed, c.wantX) << c.xSpeed;
        EXPECT_EQ(wave->WaveFreq, c.wantFreq) << c.waveFreq;
        // Without a spawner the wave starts at its phase: finite whatever was given.
        wave->PostSpawn(Handle(), false);
        wave->Tick(1.0f / 60.0f, 2);
        const VSpatialComponent* spatial = entity->GetComponent<VSpatialComponent>();
        EXPECT_TRUE(std::isfinite(wave->Elapsed)) << c.xSpeed;
        EXPECT_TRUE(std::isfinite(spatial->Current.velocity.y)) << c.xSpeed;
        EXPECT_TRUE(std::isfinite(spatial->Current.acceleration.y)) << c.xSpeed;
        DestroyEntity(entity);
    }
}

// Beyond 48 units the flyer accelerates at 128 toward the player. Within that distance it keeps
// the acceleration it had, so with the player at 140, only 40 away, the -128 stays although the
// player is to the right. The speed is capped at 128 either way.
TEST_F(MoverComponentsTest, AFlyerChasesBeyondItsMinimumDistanceAndCapsItsSpeed)
{
    VEntity* player = PlacePlayer(200.0f, 50.0f);
    VEntity* entity = Actor(100.0f, 50.0f);
    FlyingComponent* flying = entity->GetOrAddComponent<FlyingComponent>();
    VSpatialComponent* spatial = entity->GetComponent<VSpatialComponent>();
    struct Case
    {
        float playerX;
        float accBefore;
        float vx;
        float wantAcc;
        float wantVx;
    } const cases[] = {
        {200.0f, 0.0f, 0.0f, 128.0f, 0.0f},       // 100 to the right: toward it
        {40.0f, 128.0f, 0.0f, -128.0f, 0.0f},     // 60 to the left
        {140.0f, -128.0f, 0.0f, -128.0f, 0.0f},   // within 48: keeps the last
        {60.0f, 128.0f, 0.0f, 128.0f, 0.0f},      // within 48 on the other side
        {300.0f, 0.0f, 200.0f, 128.0f, 128.0f},   // capped
        {300.0f, 0.0f, -500.0f, 128.0f, -128.0f}, // capped leftward
    };
    for (const Case& c : cases)
    {
        player->GetComponent<VSpatialComponent>()->Current.position.x = c.playerX;
        // Acceleration and velocity are set by hand for each case, so no case depends on the one
        // before it. Tick sets the acceleration and caps the velocity but doesn't add one to the
        // other, which is why a velocity of 0 stays 0.
        spatial->Current.acceleration.x = c.accBefore;
        spatial->Current.velocity.x = c.vx;
        flying->Tick(1.0f / 60.0f, 2);
        EXPECT_EQ(spatial->Current.acceleration.x, c.wantAcc) << c.playerX;
        EXPECT_EQ(spatial->Current.velocity.x, c.wantVx) << c.playerX;
    }
    // Inactive, it leaves the motion alone.
    flying->Active = false;
    spatial->Current.velocity.x = 500.0f;
    flying->Tick(1.0f / 60.0f, 2);
    EXPECT_EQ(spatial->Current.velocity.x, 500.0f);
}

TEST_F(MoverComponentsTest, AFlyerWithoutRandomNumbersBobsFromPhaseZero)
{
    PlacePlayer(100.0f, 50.0f);
    VEntity* entity = Actor(100.0f, 50.0f);
    FlyingComponent* flying = entity->GetOrAddComponent<FlyingComponent>();
    flying->PostSpawn(Handle(), false);
    EXPECT_FALSE(flying->NeedsPhaseInit);
    EXPECT_EQ(flying->PhaseShift, 0.0f);
    const VSpatialComponent* spatial = entity->GetComponent<VSpatialComponent>();
    EXPECT_EQ(spatial->Current.position.y, 50.0f); // no initial offset
    flying->Tick(1.0f / 60.0f, 2);
    // The bob runs on the game's fixed time and not on a clock of its own.
    const float t = game->GetTiming().fixedTime;
    // The bob's height is 12 sin(3t), and its rate of change is 12 * 3 * cos(3t), hence the 36.
    EXPECT_NEAR(spatial->Current.velocity.y, 36.0f * std::cos(3.0f * t), 1e-4f);

    // With a stream the phase is drawn and the flyer moved onto its wave.
    VEntity* drawn = Actor(100.0f, 50.0f);
    // The random stream has to be on the actor before PostSpawn, which draws the phase from it.
    drawn->GetOrAddComponent<VRNGComponent>();
    FlyingComponent* other = drawn->GetOrAddComponent<FlyingComponent>();
    other->PostSpawn(Handle(), false);
    EXPECT_GT(other->PhaseShift, 0.0f);
    // The actor is moved from 50 onto the point of the wave that belongs to its phase, so height
    // and velocity agree from the first step.
    EXPECT_NEAR(drawn->GetComponent<VSpatialComponent>()->Current.position.y,
                50.0f + 12.0f * std::sin(3.0f * t + other->PhaseShift), 1e-4f);
}

TEST_F(MoverComponentsTest, AFlyerRestoredFromASaveKeepsItsPhaseAndState)
{
    VEntity* entity = Actor(100.0f, 50.0f);
    entity->GetOrAddComponent<VRNGComponent>();
    FlyingComponent* flying = entity->GetOrAddComponent<FlyingComponent>();
    // These three values stand in for a flyer in mid-flight whose phase was already drawn.
    flying->NeedsPhaseInit = false;
    flying->PhaseShift = 1.25f;
    flying->Active = false;
    EZNode saved;
    VArray<VString> strings;
    flying->Save(saved, strings);

    VEntity* restored = Actor(100.0f, 50.0f);
    // The restored actor has a random stream on purpose: a second draw would replace 1.25 and
    // shift the actor off y 50.
    restored->GetOrAddComponent<VRNGComponent>();
    FlyingComponent* again = restored->GetOrAddComponent<FlyingComponent>();
    again->Load(saved, strings, true);
    // True marks a restore, both here and in Load. The saved position already includes the wave's
    // offset, so PostSpawn must not add it again.
    again->PostSpawn(Handle(), true);
    EXPECT_FALSE(again->NeedsPhaseInit);
    EXPECT_EQ(again->PhaseShift, 1.25f);
    EXPECT_FALSE(again->Active);
    EXPECT_EQ(restored->GetComponent<VSpatialComponent>()->Current.position.y, 50.0f);
}

// Turn points a vector of the shot's own speed at the target, blends the velocity toward it by the
// rate, and scales the result back to the old speed. In the first case (10, 0) and (0, 10) blend
// at 0.5 to (5, 5), whose length of 7.07 is stretched to 10. In the fourth the blend of (10, 0)
// and (-10, 0) is zero and can't be scaled, so the old velocity is kept.
TEST_F(MoverComponentsTest, HomingTurnsKeepTheSpeed)
{
    struct Case
    {
        VVec3 velocity;
        VVec3 toTarget;
        float rate;
        VVec3 want;
    } const cases[] = {
        {VVec3(10, 0, 0), VVec3(0, 50, 0), 0.5f, VVec3(7.0710678f, 7.0710678f, 0)}, // w (0, 10), v' (5, 5)
        {VVec3(0, 0, 0), VVec3(30, 40, 0), 1.0f, VVec3(0, 0, 0)},                   // at rest stays at rest
        {VVec3(3, 4, 0), VVec3(100, 0, 0), 1.0f, VVec3(5, 0, 0)}, // the default rate: straight at it
        // Turning fully back through zero would leave no direction: the old velocity stays.
        {VVec3(10, 0, 0), VVec3(-50, 0, 0), 0.5f, VVec3(10, 0, 0)},
        // A target on top of the shot gives no direction to turn to.
        {VVec3(6, 8, 0), VVec3(0, 0, 0), 1.0f, VVec3(6, 8, 0)},
    };
    for (const Case& c : cases)
    {
        const VVec3 got = HomingComponent::Turn(c.velocity, c.toTarget, c.rate, 1.0f);
        EXPECT_NEAR(got.x, c.want.x, 1e-3f) << c.velocity.x << "," << c.velocity.y;
        EXPECT_NEAR(got.y, c.want.y, 1e-3f) << c.velocity.x << "," << c.velocity.y;
        EXPECT_EQ(got.z, 0.0f);
    }
}

TEST_F(MoverComponentsTest, AHomingShotSteersAtTheTargetItFoundAtLoad)
{
    VEntity* player = PlacePlayer(100.0f, 100.0f);
    VEntity* shot = Actor(0.0f, 100.0f);
    shot->GetComponent<VSpatialComponent>()->Current.velocity = VVec3(0.0f, 20.0f, 0.0f);
    HomingComponent* homing = shot->GetOrAddComponent<HomingComponent>();
    // The name Player is turned into a handle during Load, so the player must have been placed by
    // now.
    LoadKeys(*homing, {{"Target", "Player"}});
    EXPECT_EQ(homing->Target, player->GetHandle());
    homing->Tick(1.0f / 60.0f, 2);
    const VVec3& v = shot->GetComponent<VSpatialComponent>()->Current.velocity;
    // The target is straight to the right and the default rate of 1 turns fully, so (0, 20)
    // becomes (20, 0) in a single step.
    EXPECT_NEAR(v.x, 20.0f, 1e-4f);
    EXPECT_NEAR(v.y, 0.0f, 1e-4f);
    // Once the target is gone the shot flies on.
    game->SetPlayerEntity(nullptr);
    DestroyEntity(player);
    shot->GetComponent<VSpatialComponent>()->Current.velocity = VVec3(0.0f, 20.0f, 0.0f);
    homing->Tick(1.0f / 60.0f, 2);
    EXPECT_EQ(shot->GetComponent<VSpatialComponent>()->Current.velocity.y, 20.0f);
}

// Accepts any contact. As a contact test it must be gone after the block's PostSpawn, or every
// case below would count.
bool OtherContactTest(VCollisionInterface*, VCollisionInterface*, const VCollisionResult*, void*, void*)
{
    return true;
}

TEST_F(MoverComponentsTest, APopBlockPopsOnlyWhenStruckAgainstUp)
{
    // Up is negative y, so a block struck from below reports a normal pointing to positive y.
    gWorldUp = VVec3(0.0f, -1.0f, 0.0f);
    VEntity* block = Actor(10.0f, 10.0f);
    block->GetOrAddComponent<VDataComponent>();
    VCollisionComponent* collision = block->GetOrAddComponent<VCollisionComponent>();
    auto* box = new VCollisionBox();
    collision->StorePrimitive(Id("Body"), box);
    collision->DefaultPrimitive = Id("Body");
    box->SetOwner(block->GetComponent<VSpatialComponent>());
    box->BlocksCallbacks.Add(&OtherContactTest); // solid, as a block is
    box->BlocksContactCallbacks.Add(&OtherContactTest);
    PopComponent* pop = block->GetOrAddComponent<PopComponent>();
    // The box must be stored as the default primitive before this call, which swaps the box's
    // contact tests for the block's own.
    pop->PostSpawn(Handle(), false);
    // The block's own test replaces what the primitive had.
    ASSERT_EQ(box->BlocksContactCallbacks.callbacks.count, 1u);
    EXPECT_FALSE(pop->IsPopped());
    // The cases run in order on one block. A contact counts when its normal's share along down is
    // above cos 45 degrees, about 0.707: 0.69 is too little, 0.72 is enough. A NaN normal doesn't
    // count either. After the fifth case has popped the block, the first two normals, refused
    // earlier, are accepted.
    struct Case
    {
        VVec3 normal;
        bool counts;
    } const cases[] = {
        {VVec3(0.0f, -1.0f, 0.0f), false},  // landing on top
        {VVec3(1.0f, 0.0f, 0.0f), false},   // from the side
        {VVec3(0.72f, 0.69f, 0.0f), false}, // just beyond 45 degrees of down
        {VVec3(NAN, NAN, NAN), false},      // no normal
        {VVec3(0.69f, 0.72f, 0.0f), true},  // within 45 degrees of down: pops
        {VVec3(0.0f, -1.0f, 0.0f), true},   // afterwards every contact counts
        {VVec3(1.0f, 0.0f, 0.0f), true},
    };
    for (const Case& c : cases)
    {
        VCollisionResult contact;
        contact.Normal = c.normal;
        EXPECT_EQ(box->BlocksContact(nullptr, &contact), c.counts) << c.normal.x << "," << c.normal.y;
    }
    VDatum popped;
    // The popped state is kept as a datum in the data component and not in the pop component, so
    // it is saved with the block's data.
    ASSERT_TRUE(block->GetComponent<VDataComponent>()->GetDatum(Id("POPCOMPVIS"), popped));
    EXPECT_EQ(popped.GetType(), VDatum::kBool);
    EXPECT_TRUE(popped.AsBool());

    // A block saved popped is popped from its spawn.
    VEntity* again = Actor(10.0f, 10.0f);
    again->GetOrAddComponent<VDataComponent>()->AddDatum(Id("POPCOMPVIS"));
    again->GetComponent<VDataComponent>()->SetDatum(Id("POPCOMPVIS"), VDatum(true));
    // PostSpawn isn't called here: IsPopped reads the datum directly, so it is right as soon as
    // the component exists.
    EXPECT_TRUE(again->GetOrAddComponent<PopComponent>()->IsPopped());
    // Without a data component it never stays popped.
    VEntity* bare = Actor(10.0f, 10.0f);
    PopComponent* forgetful = bare->GetOrAddComponent<PopComponent>();
    // Pop has no datum to write to on this actor, so it leaves no trace and raises no error.
    forgetful->Pop();
    EXPECT_FALSE(forgetful->IsPopped());
}
} // namespace
