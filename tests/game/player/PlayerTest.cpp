// The side-view player: set-up, kill and respawn, entry placement, the
// room-edge test, contact damage, counter caps, input shaping.
#include "PlayerTestSupport.h"
#include "TestController.h"

#include "behaviours/VAnimComponent.h"
#include "behaviours/VHealthComponent.h"
#include "entities/EntitySpawning.h"
#include "entities/ObjectCast.h"
#include "entities/VDataComponent.h"
#include "entities/VDatum.h"
#include "entities/VGodModeComponent.h"
#include "entities/VNameComponent.h"
#include "game/application/GameObjectFactory.h"
#include "game/player/DebugStartComponent.h"
#include "game/player/Player.h"
#include "game/player/PlayerHooks.h"
#include "game/player/PlayerRegistration.h"
#include "game/player/TeleportEntryComponent.h"
#include "game/world/DynWorldEntity.h"
#include "game/world/StateComponents.h"
#include "game/world/WorldLayerEntity.h"
#include "entities/VAllegianceComponent.h"
#include "physics/VBasingComponent.h"
#include "physics/VCollisionBox.h"
#include "physics/VCollisionComponent.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"

#include <memory>
#include <string>
#include <vector>

using namespace playertest;

namespace
{
// Each test puts the player into a state by hand, calls one player routine directly and reads the
// outcome back from the components; no frame loop runs. A requested room transition is not played
// but stored by a hook in a list, where the tests read how many were asked for and which way they
// step. Hooks are process-wide, so the fixture resets them before and after each test. The base
// set-up has to run first, because the game and world it makes are needed before the region can be
// set or an entity spawned.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// One recorded request for a room transition. The step is counted in rooms: 1, 0 goes one room
// right and 0, 1 goes one room down.
struct Pan
{
    int32_t kind;
    VVec3 pan;
    int32_t stepX, stepY;
};
// Emptied in SetUp, so the counts a test reads cover its own transitions only.
std::vector<Pan> gPans;

class PlayerClassTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        gPans.clear();
        // The base set-up has already installed the player classes and their hooks. This reset
        // drops those hooks again, so a test that needs a real one, such as the layer swap, must
        // install the classes a second time.
        PlayerHooks::Reset();
        PlayerHooks& hooks = PlayerHooks::Get();
        hooks.startRoomTransitionPan = [](int32_t kind, const VVec3& pan, int32_t sx, int32_t sy)
        { gPans.push_back(Pan{kind, pan, sx, sy}); };
        // The region is a single room 256 wide and 208 high with its corner at 0, 0. The crossing
        // tests take their numbers from it: x 262 lies 6 past the right edge, and y 212 lies 4
        // past the bottom.
        SetRegion(0.0f, 208.0f, 0.0f, 256.0f);
        player = SpawnEntity<Player>(HashedString());
        spatial = player->GetOrAddComponent<VSpatialComponent>();
    }

    // The recorder is removed here as well as in SetUp, so it does not stay installed for tests
    // that use another fixture.
    void TearDown() override
    {
        PlayerHooks::Reset();
        PlayerTest::TearDown();
    }

    // One step of motion from one place to another.
    void Move(VVec3 from, VVec3 to)
    {
        // No physics step runs. The room-edge check works from the previous and current positions,
        // so writing both is enough to stage a crossing. The velocity is 60 to the right for
        // vertical moves too.
        spatial->Previous.position = from;
        spatial->Current.position = to;
        spatial->Previous.velocity = spatial->Current.velocity = VVec3(60.0f, 0.0f, 0.0f);
    }

    // Stores a box under the name "Body" and makes that the active primitive, so the player has a
    // width that the edge check can take into account. The box is handed to the collision
    // component and is not deleted here.
    VCollisionBox* GiveBox(float halfX, float halfY)
    {
        VCollisionComponent* collision = player->GetOrAddComponent<VCollisionComponent>();
        auto* box = new VCollisionBox();
        box->HalfExtents = VVec3(halfX, halfY, 1.0f);
        collision->StorePrimitive(Id("Body"), box);
        box->SetOwner(spatial);
        collision->ActivePrimitive = Id("Body");
        return box;
    }

    // Makes a start point. Adding the DebugStartComponent is what puts the entity on the game's
    // entry-point list; nothing here does so explicitly. The priority is written only after that,
    // so it has to be read when an entry is picked, not when the component is added.
    VEntity* Start(VVec3 at, int32_t priority)
    {
        VEntity* e = SpawnEntity<VEntity>(HashedString());
        e->GetOrAddComponent<VSpatialComponent>()->Current.position = at;
        e->GetOrAddComponent<DebugStartComponent>()->Priority = priority;
        return e;
    }

    Player* player = nullptr;
    VSpatialComponent* spatial = nullptr;
};

TEST_F(PlayerClassTest, BothPlayersComeFromTheFactoryTickingAfterTheActors)
{
    for (const char* name : {"Player", "MapPlayer"})
    {
        // The object comes straight from the factory without being spawned, so the unique_ptr is
        // what deletes it. The cast checks the C++ type, while IsA further down checks the
        // engine's own type ids.
        std::unique_ptr<VRTTIBase> made(CreateGameObject(VRTTIBase::TypeIdOfName(name)));
        auto* base = dynamic_cast<PlayerBase*>(made.get());
        ASSERT_NE(base, nullptr) << name;
        EXPECT_EQ(base->GetOrder(), 50) << name;
        EXPECT_TRUE(base->IsA(PlayerBase::StaticTypeId()));
    }
}

TEST_F(PlayerClassTest, ThePlayerAndTheWeaponItsAnimationHoldsGoInEitherOrder)
{
    // The player holds a weapon its animation spawned; a thrown knife lies
    // apart from it. Each order of destruction leaves no entity behind, and
    // the last pair is left for the teardown, which must destroy each once.
    auto holdWeapon = [](VEntity* holder, VEntity* weapon = nullptr) {
        // Without a weapon argument the weapon is spawned after its holder; passing one in lets
        // the caller have it spawned before.
        weapon = weapon != nullptr ? weapon : SpawnEntity<VEntity>(HashedString());
        AnimAttachRecord record;
        record.Name = Id("Weapon");
        record.bHardAttach = true;
        // The record keeps a handle, so a weapon destroyed before its holder resolves to null
        // instead of leaving a dangling pointer.
        record.Spawned = weapon->GetHandle();
        holder->GetOrAddComponent<VAnimComponent>()->LiveAttachments.Add(record);
        return weapon;
    };
    struct Case
    {
        const char* name;
        bool weaponFirst;
    } cases[] = {{"the weapon first", true}, {"the holder first", false}};
    for (const Case& c : cases)
    {
        VEntity* holder = SpawnEntity<Player>(HashedString());
        // Both handles are taken while the entities are alive, because the raw pointers cannot be
        // used to ask about them afterwards.
        const Handle weapon = holdWeapon(holder)->GetHandle();
        const Handle held = holder->GetHandle();
        if (c.weaponFirst)
        {
            DestroyEntity(ObjectCast<VEntity>(weapon));
            // The record itself stays in the holder's list after the weapon is gone; only its
            // handle stops resolving. The holder's own destruction must cope with such an entry.
            EXPECT_EQ(ObjectCast<VEntity>(holder->GetComponent<VAnimComponent>()->LiveAttachments[0].Spawned), nullptr)
                << c.name;
        }
        DestroyEntity(holder);
        EXPECT_EQ(ObjectCast<VEntity>(held), nullptr) << c.name;
        EXPECT_EQ(ObjectCast<VEntity>(weapon), nullptr) << c.name << ": the weapon went with its holder";
    }
    // Spawned before and after their holders, so the teardown's walk (by
    // address) meets some holder before its weapon.
    holdWeapon(player);
    for (int i = 0; i < 4; ++i)
    {
        // Each round leaves one pair with the weapon spawned first and one with the holder first.
        // With the player's own pair that makes nine pairs for the teardown. These holders are
        // plain entities with an animation component, not players.
        VEntity* early = SpawnEntity<VEntity>(HashedString());
        holdWeapon(SpawnEntity<VEntity>(HashedString()), early);
        holdWeapon(SpawnEntity<VEntity>(HashedString()));
    }
}

TEST_F(PlayerClassTest, SetUpLeavesEachHookListWithItsOneCallbackAndMakesTheFrobSweep)
{
    VPhysicsComponent* physics = player->GetOrAddComponent<VPhysicsComponent>();
    VHealthComponent* health = player->GetOrAddComponent<VHealthComponent>();
    VCollisionComponent* collision = player->GetOrAddComponent<VCollisionComponent>();
    // Put into some of the lists before set-up, to show that set-up empties a list before adding
    // its own callback. If it only added, a list with a stray would hold three callbacks after the
    // two calls. The stray answers true, so the false from the drop-through query at the end also
    // shows that it is gone.
    auto stray = [](VEntity*, const VCollisionResult*, int32_t, void*, void*) { return true; };
    physics->JumpHooks.Add(stray);
    physics->LandHooks.Add(stray);
    physics->DropThroughQuery.Add(stray);
    spatial->ContactCallbacks.Add([](VEntity*, const VCollisionResult*, bool, bool, bool) { return true; });
    player->SetUp();
    player->SetUp(); // twice still leaves one each
    for (const auto* list : {&physics->JumpHooks, &physics->LandHooks, &physics->UngroundHooks, &physics->WallHugHooks,
                             &physics->CanWallHugQuery, &physics->CanDropThroughQuery, &physics->AirControlQuery,
                             &physics->DropThroughQuery})
    {
        EXPECT_EQ(list->callbacks.count, 1u);
    }
    EXPECT_EQ(spatial->ContactCallbacks.callbacks.count, 1u);
    EXPECT_EQ(collision->TouchListeners.callbacks.count, 1u);
    EXPECT_EQ(health->OnDiedCallbacks.callbacks.count, 1u);
    EXPECT_EQ(health->DamageFilters.callbacks.count, 1u);
    VCollisionInstance* sweep = collision->FindPrimitive(Id("FrobSweep"));
    ASSERT_NE(sweep, nullptr);
    EXPECT_EQ(sweep->GetFilter(), 0u);
    // Without a climb component the drop-through probe says no.
    EXPECT_FALSE(physics->DropThroughQuery.Invoke(player, nullptr, 0, nullptr, nullptr));
}

TEST_F(PlayerClassTest, KillDepletesWhateverGuardsTheHealthAndRespawnBringsThePlayerBack)
{
    VHealthComponent* health = player->GetOrAddComponent<VHealthComponent>();
    // Enabled before the kill, so the kill has to get past a guard that is really active.
    player->GetOrAddComponent<VGodModeComponent>()->bEnabled = true;
    player->SetUp();
    health->MaxHealth = 3.0f;
    health->Health = 3.0f;
    player->Kill(Handle(), Id("InstaKill"));
    EXPECT_LE(health->Health, 0.0f) << "god mode does not stop a kill";

    // Health 0 without hurt state 2 is not dead: a kill strikes again.
    static int depleted;
    // A static can be used by the callback without a capture. It is set to 0 here because it would
    // otherwise keep its count if the test ran again in the same process.
    depleted = 0;
    // The callback is added only after the first kill, so the count of 1 belongs to the second one
    // alone.
    health->OnDepletedCallbacks.Add([](VEntity*, Handle, float, bool, HashedString) { return ++depleted, false; });
    health->Health = 0.0f;
    // Being dead takes both health 0 and hurt state 2. Here the health is 0 but the state is 1, so
    // IsDead says no and the next kill still goes through and depletes the health once more.
    health->MyHurtState = 1;
    EXPECT_FALSE(player->IsDead());
    health->Health = 1.0f;
    player->Kill(Handle(), Id("InstaKill"));
    EXPECT_EQ(depleted, 1);

    // Respawn keeps health that is above 0, so 0.5 stays 0.5, and lifts 0 to 1, not to the maximum
    // of 3.
    struct Case
    {
        float before, after;
    } const cases[] = {{0.5f, 0.5f}, {0.0f, 1.0f}};
    for (const Case& c : cases)
    {
        health->Health = c.before;
        player->Respawn(false, -1.0f, false);
        EXPECT_FLOAT_EQ(health->Health, c.after) << c.before;
    }
}

TEST_F(PlayerClassTest, TheEntryWalkStartsOnlyNearARegionEdge)
{
    TeleportEntryComponent* entry = player->GetOrAddComponent<TeleportEntryComponent>();
    // The walk leads inward from the nearer edge. With the region from 0 to 256, x 10 and x 16
    // walk right, and x 245, which is 11 from the right edge, walks left. At 128 no edge is near,
    // so the direction stays 0 and the timer stays at -1, which means no walk.
    struct Case
    {
        float x, direction, timer;
    } const cases[] = {{10.0f, 1.0f, 0.3f}, {16.0f, 1.0f, 0.3f}, {245.0f, -1.0f, 0.3f}, {128.0f, 0.0f, -1.0f}};
    for (const Case& c : cases)
    {
        // Both fields go back to their idle values for each case. Otherwise the last case, which
        // must start nothing, would still show the walk of the case before it.
        entry->Direction = 0.0f;
        entry->Timer = -1.0f;
        spatial->Current.position = VVec3(c.x, 100.0f, 0.0f);
        player->StartEntryWalk();
        EXPECT_FLOAT_EQ(entry->Direction, c.direction) << c.x;
        EXPECT_FLOAT_EQ(entry->Timer, c.timer) << c.x;
    }
    // The walk's blend: full at its start, nothing once over.
    entry->Timer = 0.3f;
    entry->Direction = 1.0f;
    bool started = false;
    // The player pushes left at 0.4 against a walk to the right. At the full 0.3 seconds the
    // walk's direction replaces that input outright, and the same call takes one frame off the
    // timer. With the timer at -1 the later input of 0.25 passes through unchanged.
    float x = -0.4f;
    entry->StepEase(started, x, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_NEAR(entry->Timer, 0.3f - 1.0f / 60.0f, 1e-6f);
    EXPECT_TRUE(started);
    entry->Timer = -1.0f;
    x = 0.25f;
    entry->StepEase(started, x, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(x, 0.25f);
    EXPECT_TRUE(started) << "never cleared here";
}

TEST_F(PlayerClassTest, EntryPlacementPicksTheNamedEntryOrTheBestStartPoint)
{
    // A name that matches no entry still places the player, at 128, 120 inside the region.
    PlaceEntityAtEntry(*player, Id("NoSuchDoor"));
    EXPECT_FLOAT_EQ(spatial->Current.position.x, 128.0f);
    EXPECT_FLOAT_EQ(spatial->Current.position.y, 120.0f);

    VEntity* door = SpawnEntity<VEntity>(HashedString());
    door->GetOrAddComponent<VSpatialComponent>()->Current.position = VVec3(40.0f, 60.0f, 3.0f);
    door->GetOrAddComponent<VNameComponent>()->Name = Id("Cellar");
    // The door is put on the game's entity list by hand before it is looked up by name. The list
    // is emptied again below, so the nameless cases run with start points alone.
    game->GetEntities().Add(door);
    PlaceEntityAtEntry(*player, Id("Cellar"));
    EXPECT_FLOAT_EQ(spatial->Current.position.x, 40.0f);
    // The door stands at depth 3, but the player is placed at depth 0: the entry's z is not taken
    // over.
    EXPECT_FLOAT_EQ(spatial->Current.position.z, 0.0f);
    game->GetEntities().RemoveAll();

    // Without a name: the higher priority wherever it is, else the nearer room.
    Start(VVec3(600.0f, 50.0f, 0.0f), 5);
    Start(VVec3(30.0f, 50.0f, 0.0f), 0);
    PlaceEntityAtEntry(*player, HashedString());
    EXPECT_FLOAT_EQ(spatial->Current.position.x, 600.0f);
    // Removes the start point of priority 5, which would otherwise win over the two that follow.
    game->GetEntryPoints().RemoveAll();
    // Equal priorities leave the choice to the room. The player stands at x 600 by now, closer to
    // 300 than to 90, so picking 90 shows that nearness is counted from the current room and not
    // from the player. The farther point is also added first, so being first on the list does not
    // decide it either.
    Start(VVec3(300.0f, 50.0f, 0.0f), 2); // a room away
    Start(VVec3(90.0f, 50.0f, 0.0f), 2);  // this room
    PlaceEntityAtEntry(*player, HashedString());
    EXPECT_FLOAT_EQ(spatial->Current.position.x, 90.0f);
}

TEST_F(PlayerClassTest, AStartPointLeavesTheListWithItsComponent)
{
    VEntity* start = Start(VVec3(10.0f, 10.0f, 0.0f), 1);
    ASSERT_EQ(game->GetEntryPoints().count, 1u);
    // Nothing takes the start point off the list by hand; destroying its entity has to do it, or a
    // later placement could still choose it.
    DestroyEntity(start);
    EXPECT_EQ(game->GetEntryPoints().count, 0u);
}

TEST_F(PlayerClassTest, WalkingOffTheRightEdgeStartsARoomTransitionEvenIntoNoRoom)
{
    // The step from 250 to 262 crosses the edge at 256. The player is put at the crossing itself,
    // which is x 0 in the next room, and not at 6, where the step would have ended. A top edge
    // behaves differently: with no room above, it starts no transition.
    Move(VVec3(250.0f, 100.0f, 0.0f), VVec3(262.0f, 100.0f, 0.0f));
    PlayerBase::CheckRoomExit(*player);
    ASSERT_EQ(gPans.size(), 1u);
    EXPECT_EQ(gPans[0].stepX, 1);
    EXPECT_EQ(gPans[0].stepY, 0);
    EXPECT_NEAR(spatial->Current.position.x, 0.0f, 1e-4f) << "at the crossing, in the new room's frame";
    EXPECT_NEAR(spatial->Current.position.y, 100.0f, 1e-4f);
}

TEST_F(PlayerClassTest, TheRoomCrossingsLayerSwapMovesTheStaticAndTheAnimatedTilesTogether)
{
    InstallPlayerClasses(); // the fixture cleared the tile hooks
    ASSERT_NE(PlayerHooks::Get().swapLayerMeshes, nullptr);
    auto* tiles = dynamic_cast<WorldLayerEntity*>(game->GetWorldEntity());
    ASSERT_NE(tiles, nullptr);
    // The test owns this entity and the game only points to it. The pointer must be cleared at the
    // end of the test, before the unique_ptr deletes the entity, or the teardown would work with a
    // dangling one.
    auto dynamic = std::make_unique<DynWorldEntity>();
    game->SetDynWorldEntity(dynamic.get());
    // Each layer alternates between two meshes, starting on the first. One swap must show
    // "Layer0Mesh2" for layer 0, and the second must bring back "Layer0Mesh1", in both entities
    // alike.
    for (int32_t swaps = 1; swaps <= 2; ++swaps)
    {
        PlayerHooks::Get().swapLayerMeshes();
        for (WorldLayerEntity* entity : {tiles, static_cast<WorldLayerEntity*>(dynamic.get())})
        {
            for (int32_t layer = 0; layer < WorldLayerEntity::kLayerCount; ++layer)
            {
                const HashedString second = Id(("Layer" + std::to_string(layer) + "Mesh2").c_str());
                const HashedString first = Id(("Layer" + std::to_string(layer) + "Mesh1").c_str());
                EXPECT_EQ(entity->GetCurrentName(layer), swaps == 1 ? second : first)
                    << "layer " << layer << " after " << swaps << " swaps";
            }
        }
    }
    game->SetDynWorldEntity(nullptr);
}

TEST_F(PlayerClassTest, ALockHoldsThePlayerSidewaysButNotFallingOut)
{
    VCollisionBox* box = GiveBox(6.0f, 8.0f);
    (void)box;
    ASSERT_NE(game->GetWorldEntity(), nullptr);
    // The lock sits on the world entity, not on the player, and stays on for both halves of the
    // test.
    game->GetWorldEntity()->GetOrAddComponent<EventLockComponent>()->AdjustLock(true);
    Move(VVec3(250.0f, 100.0f, 0.0f), VVec3(262.0f, 100.0f, 0.0f));
    PlayerBase::CheckRoomExit(*player);
    EXPECT_TRUE(gPans.empty());
    // The player's centre is held at 256 - 0.015 - 6 = 249.985, so the whole box stays inside the
    // room.
    EXPECT_NEAR(spatial->Current.position.x, 256.0f - 0.015f - 6.0f, 1e-3f) << "skin plus the box while locked";

    Move(VVec3(100.0f, 200.0f, 0.0f), VVec3(100.0f, 212.0f, 0.0f));
    // Indexing is done for its effect: it creates the entry for the room at column 0, row 1.
    world->GetLoadedMap().Rooms[0][1]; // the room below exists
    PlayerBase::CheckRoomExit(*player);
    ASSERT_EQ(gPans.size(), 1u) << "a fall through the bottom still goes";
    EXPECT_EQ(gPans[0].stepY, 1);
    // The fall from 200 to 212 crosses the bottom at 208, which is y 0 in the room below.
    EXPECT_NEAR(spatial->Current.position.y, 0.0f, 1e-4f);
}

TEST_F(PlayerClassTest, AStunnedPlayerIsHeldBackByTheSkinOnly)
{
    // The same box as in the lock test, yet its half-width is not subtracted here: the stop is at
    // 256 - 0.015 = 255.985, where the lock gives 249.985.
    GiveBox(6.0f, 8.0f);
    player->GetOrAddComponent<VHealthComponent>()->RemStunTime = 0.5f;
    Move(VVec3(250.0f, 100.0f, 0.0f), VVec3(262.0f, 100.0f, 0.0f));
    PlayerBase::CheckRoomExit(*player);
    EXPECT_TRUE(gPans.empty());
    EXPECT_NEAR(spatial->Current.position.x, 256.0f - 0.015f, 1e-3f);
}

TEST_F(PlayerClassTest, JumpingThroughATopWithNothingAboveDoesNotTransition)
{
    // The step crosses the top edge at 0, but the map has no room above. The right edge needs no
    // room beyond it to start a transition; the top does.
    Move(VVec3(100.0f, 4.0f, 0.0f), VVec3(100.0f, -6.0f, 0.0f));
    PlayerBase::CheckRoomExit(*player);
    EXPECT_TRUE(gPans.empty());
}

TEST_F(PlayerClassTest, ARiderIsTakenOffItsBaseAndPutBackInsteadOfCrossing)
{
    VEntity* platform = SpawnEntity<VEntity>(HashedString());
    platform->GetOrAddComponent<VSpatialComponent>();
    platform->GetOrAddComponent<VBasingComponent>();
    VBasingComponent* basing = player->GetOrAddComponent<VBasingComponent>();
    basing->BaseOn(platform->GetHandle());
    // Makes sure the player really rides the platform first; otherwise the null base checked at
    // the end would prove nothing.
    ASSERT_EQ(basing->Base, platform);
    Move(VVec3(250.0f, 100.0f, 0.0f), VVec3(262.0f, 100.0f, 0.0f));
    PlayerBase::CheckRoomExit(*player);
    EXPECT_TRUE(gPans.empty());
    EXPECT_EQ(basing->Base, nullptr);
    // The rider goes back to where the step began, x 250, and not to a spot just inside the edge.
    EXPECT_FLOAT_EQ(spatial->Current.position.x, 250.0f);
}

TEST_F(PlayerClassTest, CountersStayWithinZeroAndTheirCaps)
{
    VDataComponent* data = player->GetOrAddComponent<VDataComponent>();
    // Set-up comes before the counters exist, so the limits must also hold for counters added
    // later.
    player->SetUp();
    for (const char* name : {"Coins", "Keys", "Bombs"})
    {
        data->AddDatum(Id(name));
    }
    // Values are limited when they are stored: 12000 coins become 9999, -3 keys become 0 and 150
    // bombs become 99, while 50 bombs are kept as they are.
    struct Case
    {
        const char* name;
        int32_t set, stored;
    } const cases[] = {{"Coins", 12000, 9999}, {"Keys", -3, 0}, {"Bombs", 50, 50}, {"Bombs", 150, 99}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(data->SetDatum(Id(c.name), VDatum(c.set)));
        VDatum out;
        data->GetDatum(Id(c.name), out);
        EXPECT_EQ(out.AsInt(), c.stored) << c.name << " " << c.set;
    }
    data->AddDatum(Id("CoinsCap"));
    // The cap is written straight into the stored datum and has to be there before the coins are
    // set, since the limit is applied on setting. 700 coins then become 500 instead of staying
    // below the default of 9999.
    data->Datums.Find(Id("CoinsCap"))->value = VDatum(500);
    data->SetDatum(Id("Coins"), VDatum(700));
    VDatum out;
    data->GetDatum(Id("Coins"), out);
    EXPECT_EQ(out.AsInt(), 500) << "a cap datum replaces the default cap";
}

TEST_F(PlayerClassTest, TouchingALiveFoeHurtsThePlayerAndADeadOneDoesNot)
{
    VHealthComponent* mine = player->GetOrAddComponent<VHealthComponent>();
    player->GetOrAddComponent<VAllegianceComponent>()->MyAllegiance = VAllegianceComponent::kPlayer;
    player->SetUp();
    mine->MaxHealth = mine->Health = 5.0f;
    // The player's box spans x 106 to 114 and the foe's 96 to 104, so they do not overlap. The
    // contact handler is called directly and the boxes only tell it who touched whom.
    VCollisionBox* own = GiveBox(4.0f, 4.0f);
    spatial->Current.position = VVec3(110.0f, 100.0f, 0.0f);
    VEntity* foe = SpawnEntity<VEntity>(HashedString());
    VSpatialComponent* foeSpatial = foe->GetOrAddComponent<VSpatialComponent>();
    foeSpatial->Current.position = VVec3(100.0f, 100.0f, 0.0f);
    VHealthComponent* foeHealth = foe->GetOrAddComponent<VHealthComponent>();
    foe->GetOrAddComponent<VAllegianceComponent>()->MyAllegiance = VAllegianceComponent::kEnemy;
    VCollisionComponent* foeCollision = foe->GetOrAddComponent<VCollisionComponent>();
    auto* foeBox = new VCollisionBox();
    foeBox->HalfExtents = VVec3(4.0f, 4.0f, 1.0f);
    foeCollision->StorePrimitive(Id("Body"), foeBox);
    foeBox->SetOwner(foeSpatial);

    // The dead foe comes first, so the health of 5 is checked before any hit has landed. The same
    // foe at health 2 then costs the player 1 point.
    foeHealth->Health = 0.0f;
    OnContactDamage(player, own, foeBox, nullptr, nullptr);
    EXPECT_FLOAT_EQ(mine->Health, 5.0f) << "a foe at 0 deals nothing";

    foeHealth->Health = 2.0f;
    OnContactDamage(player, own, foeBox, nullptr, nullptr);
    EXPECT_FLOAT_EQ(mine->Health, 4.0f);
    EXPECT_GT(mine->KnockbackSpeed, 0.0f) << "thrown back, away from the foe";
}

// The share is the up or down input, at most 0.9. The horizontal input becomes (input - share) /
// (1 - share), not less than 0, with the sign of its side. For 0.6 against 0.9 this is negative
// and gives 0. Without the limit of 0.9 the last row would divide 0 by 0; with it the result is
// 0.1 / 0.1 = 1.
TEST_F(PlayerClassTest, UpOrDownTakesItsShareOfTheHorizontalInput)
{
    struct Case
    {
        float right, left, down, up, x;
    } const cases[] = {
        {1.0f, 0.0f, 0.0f, 0.5f, 1.0f},  // (1 - 0.5) / 0.5
        {0.6f, 0.0f, 0.9f, 0.0f, 0.0f},  // all taken
        {0.0f, 1.0f, 0.25f, 0.0f, -1.0f}, // (1 - 0.25) / 0.75 to the left
        {0.8f, 0.0f, 0.0f, 0.0f, 0.8f},
        {1.0f, 0.0f, 1.0f, 0.0f, 1.0f},  // the share is at most 0.9
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(Player::ShapeHorizontalInput(c.right, c.left, c.down, c.up), c.x, 1e-5f)
            << c.right << " " << c.left << " " << c.down << " " << c.up;
    }
}
} // namespace
