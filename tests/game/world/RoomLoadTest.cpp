// Room loading: the region a room belongs to, its camera bounds and
// properties, and which of its entities spawn now or later.
#include "WorldTestSupport.h"

#include "entities/EntitySpawning.h"
#include "entities/VEntity.h"
#include "game/world/DynEntRecComponent.h"
#include "physics/VBasingComponent.h"
#include "game/world/WorldComponent.h"

#include <string>

using namespace worldtest;

namespace
{
// Edges are in rooms, with right and bottom exclusive: a region from 2 to 5 holds columns 2, 3 and
// 4. The default data is an empty node, which stands for a region without properties.
MapRegion Region(int32_t left, int32_t top, int32_t right, int32_t bottom, const EZNode& data = EZNode())
{
    MapRegion region;
    region.Left = left;
    region.Top = top;
    region.Right = right;
    region.Bottom = bottom;
    region.Data = data;
    return region;
}

// A null argument leaves the property out altogether. For water there is a middle case: an empty
// text gives an Underwater node without the Toxic attribute, which is how plain water is written.
EZNode Properties(const char* music, const char* toxic)
{
    EZNode data;
    if (music != nullptr)
    {
        Add(data, Node("BGMusic", {{"Name", music}}));
    }
    if (toxic != nullptr)
    {
        Add(data, *toxic != 0 ? Node("Underwater", {{"Toxic", toxic}}) : Node("Underwater"));
    }
    return data;
}

// The tests work on the world's own loaded map, because LoadRoom reads its regions and instance
// lists from there. SetUp gives the world a campaign and a map name, which also form the key for
// the entity records.
class RoomLoadTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // The first prefix goes into the names of instance documents. It must match the one used
        // by Instance and Doc below, or LoadRoom would look for documents that were not written.
        game->SetCampaignPrefixes(VString("HM_"), VString("_"));
        component = world->GetWorldComponent();
        component->CurrentLoc.Campaign = Id("HM.hdd");
        component->CurrentLoc.Map = Id("Cave");
    }

    std::string Bounds() const
    {
        // The text gives top, bottom, left and right in pixels, then the region's edges in rooms
        // after the slash. The cast to int drops fractions, and the bounds expected here are whole
        // numbers.
        const WorldMap& map = world->GetLoadedMap();
        std::string text;
        for (float edge : map.Bounds)
        {
            text += std::to_string(static_cast<int>(edge)) + " ";
        }
        text += "/ " + std::to_string(map.RegionLeft) + " " + std::to_string(map.RegionTop) + " " +
                std::to_string(map.RegionRight) + " " + std::to_string(map.RegionBottom);
        return text;
    }

    // A room instance and its document.
    void Instance(int32_t roomX, int32_t roomY, uint32_t id, std::initializer_list<const char*> children)
    {
        // Both halves are needed for a spawn: the room lists the id, and the document with the
        // name made from that id says what the entity is.
        world->GetLoadedMap().Rooms[roomX][roomY].InstanceIds.Add(static_cast<int32_t>(id));
        WriteDefinition(Str(HolmakWorld::InstanceDocumentName(VString("HM_"), id)), children);
    }
    static const char* Doc(uint32_t id)
    {
        // The returned pointer belongs to one static string that the next call overwrites, so use
        // it at once and don't keep two results side by side.
        static std::string name;
        name = Str(HolmakWorld::InstanceDocumentName(VString("HM_"), id));
        return name.c_str();
    }

    WorldComponent* component = nullptr;
};

// Bounds are measured from the entered room's corner, with rooms of 256 by 208. Entering (3, 2) in
// the region 2, 1, 5, 3 gives top (1 - 2) * 208 = -208, bottom (3 - 2) * 208 = 208, left (2 - 3) *
// 256 = -256 and right (5 - 3) * 256 = 512.
TEST_F(RoomLoadTest, TheRegionGivesTheBoundsRelativeToTheEnteredRoom)
{
    WorldMap& map = world->GetLoadedMap();
    map.Regions.Add(Region(2, 1, 5, 3));
    struct Case
    {
        int32_t x;
        int32_t y;
        const char* bounds; // top bottom left right / region
    };
    // The last two rooms lie in no region. Such a room acts as a region of its own, one room in
    // size, and this holds for negative coordinates as well.
    const Case cases[] = {
        {3, 2, "-208 208 -256 512 / 2 1 5 3"},
        {2, 1, "0 416 0 768 / 2 1 5 3"},
        {4, 2, "-208 208 -512 256 / 2 1 5 3"},
        {5, 2, "0 208 0 256 / 5 2 6 3"}, // right edge is outside
        {-1, -7, "0 208 0 256 / -1 -7 0 -6"},
    };
    // Before the first load the previous bounds are zeros. After that, each load must keep the
    // bounds of the room just left, so the order of the cases matters.
    std::string previous = "0 0 0 0";
    for (const Case& c : cases)
    {
        EXPECT_TRUE(world->LoadRoom(RoomLoadFlags{}, c.x, c.y));
        EXPECT_EQ(Bounds(), c.bounds) << c.x << "," << c.y;
        std::string before;
        for (float edge : map.PreviousBounds)
        {
            before += (before.empty() ? "" : " ") + std::to_string(static_cast<int>(edge));
        }
        EXPECT_EQ(before, previous) << c.x << "," << c.y;
        // The part before the slash is this room's bounds, which the next round expects to find as
        // the previous ones.
        previous = std::string(c.bounds).substr(0, std::string(c.bounds).find(" /"));
    }
}

// Room (4, 2) lies in the first two regions and outside the third. The second one decides the
// bounds, but a property it doesn't set falls through to the first region or to the map's default.
TEST_F(RoomLoadTest, TheLaterContainingRegionWinsButWaterIsNeverTakenAway)
{
    WorldMap& map = world->GetLoadedMap();
    map.DefaultMusic = VString("MapTune");
    map.BackColor[0] = 1;
    struct Case
    {
        const char* what;
        EZNode first;
        EZNode second;
        bool secondColor;
        const char* music;
        bool underwater;
        bool toxic;
        int32_t regionLeft;
    };
    // In "water stays" the later region says "false", yet the room remains both underwater and
    // toxic. Tunes work the other way: a later one replaces an earlier one.
    const Case cases[] = {
        {"no properties", Properties(nullptr, nullptr), Properties(nullptr, nullptr), false, "MapTune", false, false, 3},
        {"later tune", Properties("A", nullptr), Properties("B", nullptr), false, "B", false, false, 3},
        {"earlier tune kept", Properties("A", nullptr), Properties(nullptr, nullptr), false, "A", false, false, 3},
        {"water stays", Properties(nullptr, "true"), Properties(nullptr, "false"), false, "MapTune", true, true, 3},
        {"later water", Properties(nullptr, nullptr), Properties(nullptr, "TRUE"), true, "MapTune", true, true, 3},
        {"plain water", Properties(nullptr, ""), Properties(nullptr, nullptr), false, "MapTune", true, false, 3},
    };
    for (const Case& c : cases)
    {
        map.Regions.RemoveAll();
        map.Regions.Add(Region(0, 0, 6, 6, c.first));
        map.Regions.Add(Region(3, 2, 5, 3, c.second));
        map.Regions.Add(Region(9, 9, 10, 10, Properties("Elsewhere", "true")));
        map.Regions[1].HasBackColor = c.secondColor ? 1 : 0;
        // The colour is set in every row but must count only when HasBackColor is set. Otherwise
        // the map's own 1 is used; element 0 is read back as blue.
        map.Regions[1].BackColor[0] = 77;
        world->LoadRoom(RoomLoadFlags{}, 4, 2);
        EXPECT_EQ(Str(world->GetRoomMusic()), c.music) << c.what;
        EXPECT_EQ(world->IsRoomUnderwater(), c.underwater) << c.what;
        EXPECT_EQ(world->IsRoomToxic(), c.toxic) << c.what;
        EXPECT_EQ(map.RegionLeft, c.regionLeft) << c.what;
        EXPECT_EQ(world->GetRoomClearColor().b, c.secondColor ? 77 : 1) << c.what;
    }
}

// A staggered load splits a room's instances in two: some spawn at once and the rest wait in the
// pending list until SpawnRoomEntities is called without staggering.
TEST_F(RoomLoadTest, AStaggeredLoadSpawnsOnlyEarlyBuildInstancesUntilTheSequenceEnds)
{
    Instance(0, 0, 1, {"Name", "Door"});           // named, no sprite: early
    Instance(0, 0, 2, {"Sprite", "Crate"});        // unnamed with a sprite: later
    Instance(0, 0, 3, {"Tag", "Sprite"});          // tagged with a sprite: later
    Instance(0, 0, 4, {"Sprite", "EarlyBuild"});   // marked: early
    Instance(0, 1, 5, {"Name"});                   // another room: not loaded
    world->LoadRoom(RoomLoadFlags{true, false}, 0, 0);
    EXPECT_EQ(CountLive(Doc(1)), 1);
    EXPECT_EQ(CountLive(Doc(2)), 0);
    EXPECT_EQ(CountLive(Doc(3)), 0);
    EXPECT_EQ(CountLive(Doc(4)), 1);
    EXPECT_EQ(CountLive(Doc(5)), 0);
    // Instances 2 and 3 wait while 1 and 4 are live. Instance 5 is in neither group, because the
    // load takes just the ids of the room entered.
    EXPECT_EQ(world->GetPendingInstanceIds().count, 2u);
    EXPECT_EQ(game->GetEntities().count, 2u);

    // Default flags turn staggering off, so the waiting two spawn as well. The early ones must not
    // spawn a second time, hence the exact counts of 1 below.
    world->SpawnRoomEntities(RoomLoadFlags{});
    for (uint32_t id : {1u, 2u, 3u, 4u})
    {
        EXPECT_EQ(CountLive(Doc(id)), 1) << id;
    }
    EXPECT_EQ(world->GetPendingInstanceIds().count, 0u);
    EXPECT_EQ(game->GetEntities().count, 4u);
    EXPECT_EQ(game->GetEntityRooms().Find(5u), nullptr);
    // An entity made from an instance is registered under its instance id, so the id also serves
    // as its key in the entity-to-room table.
    ASSERT_NE(game->GetEntityRooms().Find(2u), nullptr);
}

// Instances and records wait in different ways. An instance stays listed in its room, but a record
// is taken out of the store when the room loads, so it must be put back if the player leaves
// before it has spawned.
TEST_F(RoomLoadTest, WhatALeftRoomStillHadToSpawnStaysWithThatRoom)
{
    DynEntRecComponent* records = world->GetDynEntRecComponent();
    ASSERT_NE(records, nullptr);
    Instance(0, 0, 2, {"Sprite"});
    Instance(1, 0, 7, {"Sprite"});
    WriteDefinition("Drop.vdd", {"Sprite"});
    records->AddRecord(Id("HM.hdd"), Id("Cave"), 0, 0, DynEntRecord{Id("Drop.vdd"), 0x80010005u, 0});
    world->LoadRoom(RoomLoadFlags{true, false}, 0, 0);
    EXPECT_EQ(world->GetPendingEntityRecords().count, 1u);
    // The record has moved from the store to the pending list. If it stayed in both, it could
    // spawn twice.
    EXPECT_TRUE(records->GetRoom(Id("HM.hdd"), Id("Cave"), 0, 0).empty());

    // Into the next room before the sequence ended: nothing of room 0 comes along.
    game->DestroyAllEntities(false);
    // Loading the next room first returns the waiting record to room 0 and then starts a new list.
    // Without that step the drop would be lost or would appear in room 1.
    world->LoadRoom(RoomLoadFlags{true, false}, 1, 0);
    world->SpawnRoomEntities(RoomLoadFlags{});
    EXPECT_EQ(CountLive(Doc(2)), 0);
    EXPECT_EQ(CountLive("Drop.vdd"), 0);
    EXPECT_EQ(CountLive(Doc(7)), 1);
    const auto back = records->GetRoom(Id("HM.hdd"), Id("Cave"), 0, 0);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].Guid, 0x80010005u);

    // Back in room 0, the record spawns under its own GUID.
    game->DestroyAllEntities(false);
    world->LoadRoom(RoomLoadFlags{}, 0, 0);
    EXPECT_EQ(CountLive(Doc(2)), 1);
    EXPECT_EQ(CountLive("Drop.vdd"), 1);
    // The GUID is the one given to AddRecord, so the entity can still be recognised after leaving
    // and returning.
    const auto* room = game->GetEntityRooms().Find(0x80010005u);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->value.x, 0);
}

// The id is written as eight hex digits. With "EntInst_" and ".vdd" that adds 20 characters to the
// prefix, so a prefix of 235 gives exactly 255 and is accepted, while 240 gives 260 and is
// refused.
TEST_F(RoomLoadTest, AnInstanceNameTooLongIsRefusedWithALogLine)
{
    const std::string longId(240, 'K');
    EXPECT_EQ(Str(HolmakWorld::InstanceDocumentName(VString("HM_"), 0x1a2bu)), "HM_EntInst_00001a2b.vdd");
    EXPECT_EQ(Str(HolmakWorld::InstanceDocumentName(VString(std::string(235, 'K').c_str()), 1)).size(), 255u);
    // Taking the log here empties it, so the message found below must come from the refused name.
    TakeLog();
    EXPECT_TRUE(HolmakWorld::InstanceDocumentName(VString(longId.c_str()), 1).IsEmpty());
    EXPECT_NE(TakeLog().find("longer than 255"), std::string::npos);

    // The same refusal is now reached through a room load: the instance is skipped, and it isn't
    // left pending either, where it would fail again later.
    game->SetCampaignPrefixes(VString(longId.c_str()), VString("_"));
    world->GetLoadedMap().Rooms[0][0].InstanceIds.Add(1);
    const int32_t before = CountLive();
    world->LoadRoom(RoomLoadFlags{}, 0, 0);
    EXPECT_EQ(CountLive(), before);
    EXPECT_EQ(world->GetPendingInstanceIds().count, 0u);
}
} // namespace

namespace
{
// What the entry placer was called with, kept for checking after the load. The entries are stored
// as a pointer so that the test can tell the game's own list from a copy.
struct Placement
{
    VEntity* entity = nullptr;
    const VArray<Handle>* entries = nullptr;
    HashedString name;
    int calls = 0;
};
// It is at file level because the placer lambda captures nothing and has no other place to write
// to.
Placement gPlacement;

TEST_F(RoomLoadTest, SetNextLocationAndLoadKeepsTheCampaignAndCheckpointAndPlacesThePlayerByName)
{
    HolmakWorld::SetEntryPlacer(
        [](VEntity& entity, const VArray<Handle>& entries, HashedString name)
        {
            gPlacement.entity = &entity;
            gPlacement.entries = &entries;
            gPlacement.name = name;
            ++gPlacement.calls;
        });
    gPlacement = Placement();
    VEntity* player = SpawnEntity<VEntity>(HashedString());
    game->SetPlayerEntity(player);
    VEntity* checkpoint = SpawnEntity<VEntity>(HashedString());
    // The next location starts as a copy of the current one with a checkpoint added. The call
    // below names a map, an entry and a room, so the campaign and checkpoint must come from here.
    component->NextLoc = component->CurrentLoc;
    component->NextLoc.Checkpoint = checkpoint->GetHandle();
    Instance(2, 1, 9, {"Name"});

    // The map is given as "cave" and must still match the id of "Cave" below. The entry name
    // travels through the load and arrives at the placer unchanged.
    EXPECT_TRUE(world->SetNextLocationAndLoad(VString("cave"), Id("West Door"), RoomLoadFlags{true, true}, 2, 1));
    // The placer is shared by all worlds, so it is removed straight after the load and before any
    // check; later loads must not write into gPlacement.
    HolmakWorld::SetEntryPlacer(nullptr);
    EXPECT_EQ(component->NextLoc.Campaign, Id("HM.hdd"));
    EXPECT_EQ(component->NextLoc.Checkpoint, checkpoint->GetHandle());
    EXPECT_EQ(component->CurrentLoc.Map, Id("Cave"));
    EXPECT_EQ(component->CurrentLoc.RoomX, 2);
    EXPECT_EQ(component->CurrentLoc.RoomY, 1);
    EXPECT_EQ(CountLive(Doc(9)), 1);
    EXPECT_EQ(game->GetPlayerEntity(), player);
    EXPECT_EQ(gPlacement.calls, 1);
    EXPECT_EQ(gPlacement.entity, player);
    EXPECT_EQ(gPlacement.entries, &game->GetEntryPoints());
    EXPECT_EQ(gPlacement.name, Id("West Door"));
}
} // namespace

namespace
{
// The link between rider and carrier has two sides, the rider's Base and the carrier's Carried
// list. Entering a room clears the rider's side for both kinds of attachment, so the player
// doesn't follow something from the room it left.
TEST_F(RoomLoadTest, EnteringARoomTakesThePlayerOffWhatCarriedIt)
{
    for (const bool hard : {false, true})
    {
        VEntity* base = SpawnEntity<VEntity>(HashedString());
        VBasingComponent* carrier = base->GetOrAddComponent<VBasingComponent>();
        VEntity* player = SpawnEntity<VEntity>(HashedString());
        VBasingComponent* rider = player->GetOrAddComponent<VBasingComponent>();
        VBasingComponent::AddCarried(carrier, player);
        rider->Base = base;
        rider->HardAttach = hard;
        game->SetPlayerEntity(player);

        world->LoadRoom(RoomLoadFlags{}, 0, 0);
        EXPECT_EQ(rider->Base, nullptr) << hard;
        EXPECT_FALSE(rider->HardAttach) << hard;
        // Only a loose rider is taken off its carrier's list.
        EXPECT_EQ(carrier->Carried.Contains(player), hard) << hard;
        // After the hard pass the player is still on the list, so the list is emptied by hand to
        // leave no entry behind.
        carrier->Carried.RemoveAll();
        game->SetPlayerEntity(nullptr);
    }
}
} // namespace
