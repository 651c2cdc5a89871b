// Entities and the world's rooms: the dynamic records of run-time GUIDs, the
// moves into and out of a room's frame, the save order, debug starts, the
// world's teardown, and the campaign's texts and paths.
#include "engine/platform/TempFolder.h"
#include "game/application/HolmakGame.h"

#include "entities/EntityState.h"
#include "entities/LiveEntityMap.h"
#include "entities/ObjectCast.h"
#include "entities/VDeleteComponent.h"
#include "entities/VEntity.h"
#include "entities/VGUIDComponent.h"
#include "foundation/TempStringPool.h"
#include "foundation/VSaveMgr.h"
#include "foundation/VStreamMgr.h"
#include "physics/VSpatialComponent.h"
#include "shell/VLocMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Stands for the world library's entity class.
class FakeWorldEntity : public VEntity
{
    VOST_RTTI_NAMED(FakeWorldEntity, VEntity, "WorldEntity")
};

// The arguments of one addDynamicRecord call, kept so that a test can compare them.
struct Record
{
    HashedString definition;
    uint32_t guid;
    bool flag;
    HashedString map;
    int32_t x;
    int32_t y;
};

// What the installed hooks answer from and write to. They read it at the time of the call, so a
// test can change the room or a priority halfway through.
struct WorldState
{
    int32_t roomX = 0;
    int32_t roomY = 0;
    std::vector<Record> records;
    int cleared = 0;
    VMap<uint32_t, int32_t> priorities; // by entity serial
};
// Global because the hook lambdas capture nothing; SetUp replaces it with a new value for each
// test.
WorldState gWorld;

void InstallWorldHooks()
{
    HolmakGameHooks& hooks = HolmakGameHooks::Get();
    hooks.getCurrentRoom = [](VEntity&, HashedString& map, int32_t& x, int32_t& y)
    {
        map = Id("Map_A");
        x = gWorld.roomX;
        y = gWorld.roomY;
        return true;
    };
    // Tells the world entity by its run-time type, so plain VEntity objects in these tests never
    // count as the world.
    hooks.hasWorldComponent = [](VEntity& entity) { return entity.IsA(FakeWorldEntity::StaticTypeId()); };
    hooks.addDynamicRecord = [](VEntity&, HashedString definition, uint32_t guid, bool flag, HashedString map,
                                int32_t x, int32_t y) { gWorld.records.push_back({definition, guid, flag, map, x, y}); };
    hooks.clearDynamicRecords = [](VEntity&) { ++gWorld.cleared; };
    // An entity without an entry has no debug start: the hook returns false and leaves priority
    // untouched.
    hooks.getDebugStartPriority = [](VEntity& entity, int32_t& priority)
    {
        const auto* found = gWorld.priorities.Find(entity.GetHandle().GetSerial());
        if (found == nullptr)
            return false;
        priority = found->value;
        return true;
    };
}

// Notes the order in which entities are saved, then hands each call on to HolmakGame, so the
// behaviour under test stays the same.
class SavingOrderGame : public HolmakGame
{
public:
    void OnEntityStateSaving(VEntity* entity, bool staysAlive) override
    {
        order.push_back(entity);
        HolmakGame::OnEntityStateSaving(entity, staysAlive);
    }
    std::vector<VEntity*> order;
};

// Installs the hooks and a SavingOrderGame as the running app, with world as its world entity. The
// world is a member, so it outlives the game that TearDown destroys.
class HolmakEntitiesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VCoreApp::SetExiting(false);
        gWorld = WorldState();
        HolmakGameHooks::Reset();
        InstallWorldHooks();
        game = new SavingOrderGame();
        // From here on the game is reached and destroyed through VCoreApp; that is why TearDown
        // has no delete for it.
        VCoreApp::SetStored(game);
        game->SetWorldEntity(&world);
    }
    void TearDown() override
    {
        // The hooks go first, so destroying the app no longer calls the lambdas of this test.
        HolmakGameHooks::Reset();
        VCoreApp::DestroyInstance();
        VCoreApp::SetExiting(false);
        VSaveMgr::DestroyInstance();
        VLocMgr::DestroyInstance();
        VStreamMgr::DestroyInstance();
        TempStringPool::DestroyInstance();
    }

    // An entity with a GUID and a place.
    static void Give(VEntity& entity, uint32_t guid, float x, float y)
    {
        entity.GetOrAddComponent<VGUIDComponent>()->guid = guid;
        VSpatialComponent* spatial = entity.GetOrAddComponent<VSpatialComponent>();
        spatial->Current.position = VVec3(x, y, 0.0f);
        // Must follow the write above, which sets Current alone; the history is reset from the new
        // place.
        spatial->ResetHistory();
    }

    SavingOrderGame* game = nullptr;
    FakeWorldEntity world;
};
} // namespace

TEST_F(HolmakEntitiesTest, RunTimeGuidsFromTheDynamicRangeAreRecorded)
{
    struct Case
    {
        uint32_t guid;
        bool recorded;
    };
    // The range begins at 0x80010000: the value just below it, 0x8000FFFF, isn't recorded. The
    // pair 0xBFFFFFFF and 0xC0000000 shows that nothing changes where the second-highest bit comes
    // in.
    const Case cases[] = {{0x00000010u, false}, {0x8000FFFFu, false}, {0x80010000u, true},
                          {0xBFFFFFFFu, true},  {0xC0000000u, true},  {0xFFFFFFFEu, true}};
    gWorld.roomX = 3;
    gWorld.roomY = -1;
    for (const Case& c : cases)
    {
        // Left-over records would spoil the count of 0 or 1 that each case expects.
        gWorld.records.clear();
        VEntity entity;
        entity.SetDefinitionId(Id("Bat.vdd"));
        Give(entity, c.guid, 10.0f, 20.0f);
        // The entry names the room the world stands in, so no shift is involved; it is there to
        // show whether saving removes it.
        game->GetEntityRooms().Set(c.guid, HolmakGame::RoomOf{3, -1});
        game->OnEntityStateSaving(&entity, true);
        ASSERT_EQ(gWorld.records.size(), c.recorded ? 1u : 0u) << std::hex << c.guid;
        if (c.recorded)
        {
            const Record& r = gWorld.records[0];
            EXPECT_EQ(r.definition, Id("Bat.vdd"));
            EXPECT_EQ(r.guid, c.guid);
            EXPECT_TRUE(r.flag);
            EXPECT_EQ(r.map, Id("Map_A"));
            EXPECT_EQ(r.x, 3);
            EXPECT_EQ(r.y, -1);
        }
        // A recorded entity leaves the room map; the others stay in it.
        EXPECT_EQ(game->GetEntityRooms().Find(c.guid) != nullptr, !c.recorded) << std::hex << c.guid;
    }
}

TEST_F(HolmakEntitiesTest, StoringMovesIntoTheRoomsFrameAndSpawningMovesBack)
{
    // A room is 256 wide and 208 high, and storing subtracts the distance in rooms from the
    // entry's room to the current one. From (3, 0) to (1, 1) that is 2 across and -1 down: x = 40
    // - 2 * 256 = -472 and y = 50 + 208 = 258.
    gWorld.roomX = 1;
    gWorld.roomY = 1;
    struct Case
    {
        const char* what;
        bool dead;
        bool permanent;
        float storedX; // after storing
        float storedY;
    };
    // Recorded in room (3, 0) while the world stands in (1, 1).
    const Case cases[] = {
        {"alive", false, false, 40.0f - 512.0f, 50.0f + 208.0f},
        {"dead but not deleted", true, false, 40.0f - 512.0f, 50.0f + 208.0f},
        {"dead and deleted", true, true, 40.0f, 50.0f},
    };
    // Only dead and permanent together prevent the move; being dead alone doesn't.
    for (const Case& c : cases)
    {
        VEntity entity;
        Give(entity, 0x00000044u, 40.0f, 50.0f);
        VDeleteComponent* del = entity.GetOrAddComponent<VDeleteComponent>();
        del->Dead = c.dead;
        del->Permanent = c.permanent;
        // Set again for every case, so each starts from the same recorded room.
        game->GetEntityRooms().Set(0x44u, HolmakGame::RoomOf{3, 0});
        game->OnEntityStateSaving(&entity, false);
        const VSpatialComponent* s = entity.GetComponent<VSpatialComponent>();
        EXPECT_FLOAT_EQ(s->Current.position.x, c.storedX) << c.what;
        EXPECT_FLOAT_EQ(s->Current.position.y, c.storedY) << c.what;
        // Every copy moved with it: nothing interpolates from the old place.
        EXPECT_FLOAT_EQ(s->Previous.position.x, c.storedX) << c.what;
        EXPECT_FLOAT_EQ(s->Interpolated.position.x, c.storedX) << c.what;
        EXPECT_FLOAT_EQ(s->InterpPrevious.position.y, c.storedY) << c.what;
        // A deleted entity was not moved, so there is no move to undo.
        if (c.permanent)
        {
            continue;
        }
        // Spawned again, it lands where it was.
        del->Dead = false;
        // Adds back what storing took away: -472 + 512 = 40 and 258 - 208 = 50. The room entry
        // must still be there for this, and the entity must no longer be dead.
        game->OnEntityStateSynced(&entity);
        EXPECT_FLOAT_EQ(s->Current.position.x, 40.0f) << c.what;
        EXPECT_FLOAT_EQ(s->Current.position.y, 50.0f) << c.what;
        EXPECT_FLOAT_EQ(s->Previous.position.x, 40.0f) << c.what;
    }
    // Without an entry it counts as in the current room: no move.
    VEntity here;
    Give(here, 0x55u, 7.0f, 8.0f);
    game->OnEntityStateSynced(&here);
    EXPECT_FLOAT_EQ(here.GetComponent<VSpatialComponent>()->Current.position.x, 7.0f);
    // The world entity itself is never moved.
    Give(world, 0x66u, 1.0f, 2.0f);
    // Room (9, 9) is eight rooms from the current (1, 1), so an ordinary entity would shift by
    // 2048 in x; the world must stay at 1.
    game->GetEntityRooms().Set(0x66u, HolmakGame::RoomOf{9, 9});
    game->OnEntityStateSynced(&world);
    EXPECT_FLOAT_EQ(world.GetComponent<VSpatialComponent>()->Current.position.x, 1.0f);
}

TEST_F(HolmakEntitiesTest, BeforeTheWorldExistsEntitiesStayWhereTheyAre)
{
    game->SetWorldEntity(nullptr);
    VEntity entity;
    // The GUID lies in the dynamic range and the entry below names a room other than the current
    // (0, 0). With a world entity this would lead to both a move and a record, so its absence
    // alone explains why neither happens.
    Give(entity, 0x80020000u, 40.0f, 50.0f);
    game->GetEntityRooms().Set(0x80020000u, HolmakGame::RoomOf{5, 5});
    game->OnEntityStateSynced(&entity);
    game->OnEntityStateSaving(&entity, true);
    EXPECT_FLOAT_EQ(entity.GetComponent<VSpatialComponent>()->Current.position.x, 40.0f);
    EXPECT_TRUE(gWorld.records.empty());
}

TEST_F(HolmakEntitiesTest, SavingEveryEntitySavesTheWorldEntityLast)
{
    VEntity a;
    VEntity b;
    VEntity c;
    // The world entity first in the live map's order, so the sort must move it.
    LiveEntityMap::Insert(&world, 1);
    LiveEntityMap::Insert(&a, 2);
    LiveEntityMap::Insert(&b, 3);
    LiveEntityMap::Insert(&c, 4);
    SaveAllEntityStates();
    ASSERT_EQ(game->order.size(), 4u);
    // Only the last place is fixed. The other three compare equal, so their order among themselves
    // isn't checked.
    EXPECT_EQ(game->order.back(), &world);
    // The cast gives the list a single pointer type. The entities are locals and a fixture member,
    // so they must leave the live map before they are destroyed.
    for (VEntity* e : {static_cast<VEntity*>(&world), &a, &b, &c})
    {
        LiveEntityMap::Erase(e);
    }

    // A result of 1 puts the first handle after the second, which is how the world ends up last.
    // Against an empty handle even the world compares as 0.
    EXPECT_EQ(game->CompareEntities(world.GetHandle(), a.GetHandle()), 1);
    EXPECT_EQ(game->CompareEntities(a.GetHandle(), world.GetHandle()), -1);
    EXPECT_EQ(game->CompareEntities(a.GetHandle(), b.GetHandle()), 0);
    EXPECT_EQ(game->CompareEntities(world.GetHandle(), Handle()), 0);
}

TEST_F(HolmakEntitiesTest, DebugStartsOrderByPriorityThenByTheRoomNearestTheOrigin)
{
    struct Case
    {
        const char* what;
        int32_t priorityA;
        float ax, ay;
        int32_t priorityB;
        float bx, by;
        int expected; // sign of CompareDebugStarts(a, b)
    };
    // Rooms come from rounding down, not towards zero: x = 522 is room 2, y = -10 is room -1. In
    // the first case the distances are 2 and 1, so b goes first. In the last, 255.9 gives room 0
    // and -0.1 gives room -1; cutting off the fraction would put both in room 0 and return 0.
    // Priority is compared before any of this, and the larger one wins.
    const Case cases[] = {
        // Rooms (2, 0) and (0, -1): the nearer room comes first.
        {"equal priority, rooms (2, 0) and (0, -1)", 0, 2 * 256 + 10, 5, 0, 30, -10, 1},
        {"the same the other way", 0, 30, -10, 0, 2 * 256 + 10, 5, -1},
        {"higher priority first, however far", 5, 10 * 256, 0, 1, 0, 0, -1},
        {"lower priority later", 1, 0, 0, 5, 10 * 256, 0, 1},
        {"equal rooms compare equal", 2, 10, 10, 2, 200, 150, 0},
        {"room edges: x 255.9 is room 0, -0.1 room -1", 0, 255.9f, 0, 0, -0.1f, 0, -1},
    };
    for (const Case& c : cases)
    {
        VEntity a;
        VEntity b;
        a.GetOrAddComponent<VSpatialComponent>()->Current.position = VVec3(c.ax, c.ay, 0);
        b.GetOrAddComponent<VSpatialComponent>()->Current.position = VVec3(c.bx, c.by, 0);
        gWorld.priorities.Set(a.GetHandle().GetSerial(), c.priorityA);
        gWorld.priorities.Set(b.GetHandle().GetSerial(), c.priorityB);
        const int32_t result = HolmakGame::CompareDebugStarts(a.GetHandle(), b.GetHandle());
        // Reduces the result to -1, 0 or 1, since only its sign matters for the order.
        EXPECT_EQ((result > 0) - (result < 0), c.expected) << c.what;
    }
    // Without a debug start, or without a place, they compare equal.
    VEntity plain;
    VEntity placed;
    placed.GetOrAddComponent<VSpatialComponent>();
    gWorld.priorities.Set(placed.GetHandle().GetSerial(), 0);
    EXPECT_EQ(HolmakGame::CompareDebugStarts(plain.GetHandle(), placed.GetHandle()), 0);
    VEntity unplaced;
    gWorld.priorities.Set(unplaced.GetHandle().GetSerial(), 0);
    EXPECT_EQ(HolmakGame::CompareDebugStarts(unplaced.GetHandle(), placed.GetHandle()), 0);
}

TEST_F(HolmakEntitiesTest, ClearingTheWorldKeepsThePlayerUnlessAskedAndBeginPlayAnswersFalse)
{
    // Allocated with new because ClearWorld destroys the entities in the game's list, the player
    // only when asked to.
    auto* player = new VEntity();
    auto* other = new VEntity();
    game->SetPlayerEntity(player);
    game->GetEntities().Add(player);
    game->GetEntities().Add(other);
    game->GetDeferredEntityInstances().Add(7u);
    game->GetDeferredSpawns().Add(8u);
    // Taken while both entities are alive. After the clearing the raw pointers may dangle, but a
    // handle can still be asked and then yields null.
    const Handle playerHandle = player->GetHandle();
    const Handle otherHandle = other->GetHandle();

    // With false the player survives and both deferred lists keep their entries; only the other
    // entity goes.
    game->ClearWorld(false);
    EXPECT_EQ(game->GetPlayerEntity(), player);
    EXPECT_EQ(game->GetPlayerHandle(), playerHandle);
    EXPECT_EQ(ObjectCast<VEntity>(otherHandle), nullptr);
    EXPECT_EQ(game->GetDeferredEntityInstances().count, 1u);
    EXPECT_EQ(game->GetDeferredSpawns().count, 1u);

    game->ClearWorld(true);
    EXPECT_EQ(game->GetPlayerEntity(), nullptr);
    EXPECT_EQ(ObjectCast<VEntity>(playerHandle), nullptr);
    EXPECT_EQ(game->GetPlayerHandle(), Handle());
    EXPECT_EQ(game->GetDeferredEntityInstances().count, 0u);
    EXPECT_EQ(game->GetDeferredSpawns().count, 0u);
    EXPECT_EQ(game->GetEntities().count, 0u);

    EXPECT_FALSE(game->ShowWorld());
    // Counts over the whole test: the two ClearWorld calls and ShowWorld together clear the
    // dynamic records once.
    EXPECT_EQ(gWorld.cleared, 1);
    // The world entity was never added to the game's entity list, and its handle outlasts both
    // clearings.
    EXPECT_EQ(game->GetWorldHandle(), world.GetHandle());
}

TEST_F(HolmakEntitiesTest, SpriteLookupsRememberAnAbsentIdAsNone)
{
    EXPECT_EQ(game->FindSpriteMaterial(Id("SpriteMat")), nullptr);
    // Finding an entry here means that the failed lookup was stored, with none as its value.
    EXPECT_NE(game->GetSpriteMaterials().Find(Id("SpriteMat")), nullptr);
    EXPECT_EQ(game->FindSpriteTemplate(Id("SpriteTemplate")), nullptr);
    EXPECT_EQ(game->GetSpriteTemplates().GetCount(), 1);
}

namespace
{
// Tables and files in a folder source: the campaign's tables under its two prefixes.
class CampaignTextTest : public HolmakEntitiesTest
{
protected:
    // The base class comes first, because the prefixes are set on the game it creates. The files
    // are written before their folder becomes a source and before the tables are loaded.
    void SetUp() override
    {
        HolmakEntitiesTest::SetUp();
        // "Old" is in both tables and "OnlyHere" in the campaign's alone. The .vm2 files follow
        // the same plan: theme under both prefixes, tune under one, plain under none.
        Write("Over_Dialog.txt", "[Speakers]\r\nOld: Override text\r\n");
        Write("Camp_Dialog.txt", "[Speakers]\r\nOld: Campaign text\r\nOnlyHere: Only campaign\r\n");
        Write("Camp_tune.vm2", "x");
        Write("Over_theme.vm2", "x");
        Write("Camp_theme.vm2", "x");
        Write("plain.vm2", "x");
        VStreamMgr::GetInstance()->AddFolderSource(mFolder.Path().c_str());
        VLocMgr* loc = VLocMgr::GetInstance();
        loc->AddFile(VString("Over_Dialog.txt"));
        loc->AddFile(VString("Camp_Dialog.txt"));
        loc->SetDefaultPath(false);
        // The campaign's prefix is passed first, although lookups try the override prefix before
        // it.
        game->SetCampaignPrefixes(VString("Camp_"), VString("Over_"));
    }
    void Write(const char* name, const std::string& text)
    {
        // The temporary stream closes at the end of the statement, so the file is complete on
        // return. Binary mode keeps the "\r\n" line ends as written.
        std::ofstream(mFolder.Path(name), std::ios::binary) << text;
    }
    // Removed only after TearDown, when the stream manager that reads from it is already gone.
    platformtest::TempFolder mFolder;
};
} // namespace

TEST_F(CampaignTextTest, StringsTryTheOverridePrefixThenTheCampaignsThenSayWhatIsMissing)
{
    struct Case
    {
        const char* section;
        const char* key;
        const char* text;
    };
    // The fallback works key by key: Over_Dialog has the section Speakers but not OnlyHere, so
    // Camp_Dialog is asked next. The message for a missing string names the table without either
    // prefix.
    const Case cases[] = {
        {"Speakers", "Old", "Override text"},
        {"Speakers", "OnlyHere", "Only campaign"},
        {"Speakers", "Nobody", "[Unable to resolve string Dialog.Speakers.Nobody.]"},
        {"Elsewhere", "Old", "[Unable to resolve string Dialog.Elsewhere.Old.]"},
    };
    for (const Case& c : cases)
    {
        const VString text = game->ResolveCampaignString(VString("Dialog"), Id(c.section), Id(c.key));
        EXPECT_EQ(std::string(text.GetText(), text.GetLength()), c.text) << c.key;
    }
    // Tables are named without their ".txt"; a name with format marks is shown as it is.
    const VString odd = game->ResolveCampaignString(VString("%s%n"), Id("S"), Id("K"));
    EXPECT_EQ(std::string(odd.GetText(), odd.GetLength()), "[Unable to resolve string %s%n.S.K.]");
    // The name is built from the campaign's prefix, not the override's; no such table is loaded in
    // this test.
    EXPECT_EQ(game->GetGameStringFile(), Id("Camp_Strings"));
}

TEST_F(CampaignTextTest, PathsTryThemselvesThenTheOverridePrefixThenTheCampaigns)
{
    struct Case
    {
        const char* path;
        const char* resolved;
    };
    // theme.vm2 exists under both prefixes and the override wins; tune.vm2 falls through to the
    // campaign's. A path found nowhere gives an empty string, not the path that was asked for.
    const Case cases[] = {
        {"plain.vm2", "plain.vm2"},
        {"theme.vm2", "Over_theme.vm2"},
        {"tune.vm2", "Camp_tune.vm2"},
        {"nowhere.vm2", ""},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        const VString resolved = game->ResolveCampaignPath(VString(c.path));
        // An empty result may have no text pointer, so null is replaced before the std::string is
        // built.
        EXPECT_EQ(std::string(resolved.GetText() != nullptr ? resolved.GetText() : "", resolved.GetLength()),
                  c.resolved)
            << c.path;
    }
}
