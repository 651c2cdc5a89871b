// The world component: what a location change loads, the destroyed cells
// and the saved state, which is outside input.
#include "WorldTestSupport.h"

#include "entities/EZNodeAccessors.h"
#include "entities/EntitySpawning.h"
#include "entities/ObjectCast.h"
#include "entities/VEntity.h"
#include "game/world/WorldComponent.h"

using namespace worldtest;

namespace
{
// Leaves marks in the game, the map or a saved node tree, runs one operation of the component, and
// reads which marks and records are left. The location test writes NextLoc, calls GoToNextLocation
// and reads CurrentLoc. The destroyed-cell tests depend on CurrentLoc.Map, since records are filed
// under that name, and set it before each group of records. The load tests build their tree by
// hand or with Save, and search the captured log to tell a refusal from an entry that was taken.
class WorldComponentTest : public WorldTest
{
protected:
    // The two campaign files have the same content, so a test that moves between them differs in
    // the file name alone.
    void SetUp() override
    {
        WorldTest::SetUp();
        component = world->GetWorldComponent();
        ASSERT_NE(component, nullptr);
        EZNode campaign;
        Add(campaign, Node("Campaign", {{"ID", "HM"}}));
        WriteDocument("HM.hdd", campaign);
        WriteDocument("Other.hdd", campaign);
    }

    // What one GoToNextLocation did.
    struct Seen
    {
        bool result = false;
        bool destroyed = false;
        bool preloaded = false;
        bool mapLoaded = false;
        bool roomLoaded = false;
    };

    // Finds out what was loaded by planting a value that each kind of load wipes: an entity for
    // the destruction, a false prefix for the campaign, room (9, 9) for the map and a left edge of
    // -99 for the room. The marks must be set after the first location is in place and just before
    // the call, or that earlier load would wipe them. NextLoc must already hold the destination.
    Seen Go(RoomLoadFlags flags)
    {
        VEntity* bystander = SpawnEntity<VEntity>(HashedString());
        game->GetEntities().Add(bystander);
        const Handle handle = bystander->GetHandle();
        game->SetCampaignPrefixes(VString("Before_"), VString("Before_"));
        // Indexing the table adds the room, so this bare expression is what plants the mark.
        world->GetLoadedMap().Rooms[9][9];
        world->GetLoadedMap().RegionLeft = -99;
        Seen seen;
        seen.result = component->GoToNextLocation(flags);
        // The handle is resolved again instead of using the pointer, which may point to a
        // destroyed entity by now.
        seen.destroyed = ObjectCast<VEntity>(handle) == nullptr;
        seen.preloaded = Str(game->GetCampaignPrefix()) != "Before_";
        seen.mapLoaded = !world->GetLoadedMap().HasRoom(9, 9);
        seen.roomLoaded = world->GetLoadedMap().RegionLeft != -99;
        // When nothing was loaded the bystander is still there; it is removed so that the next
        // case starts without it.
        game->GetEntities().RemoveAll();
        return seen;
    }

    WorldComponent* component = nullptr;
};

// Each case first settles in room (0, 0) of Start in HM.hdd and then makes one move, so the
// expected flags depend on the difference between the two places. The campaign case keeps the map
// name Start and still expects the map to load, which shows that an equal map name is not enough.
TEST_F(WorldComponentTest, OnlyWhatChangedIsLoadedAndTheCheckpointIsAlwaysCopied)
{
    struct Case
    {
        const char* what;
        const char* campaign;
        const char* map;
        int32_t x;
        bool reload;
        Seen seen;
    };
    const Case cases[] = {
        {"same place", "HM.hdd", "Start", 0, false, {false, false, false, false, false}},
        {"same place, reloaded", "HM.hdd", "Start", 0, true, {true, true, false, false, true}},
        {"other room", "HM.hdd", "Start", 1, false, {true, true, false, false, true}},
        {"other map", "HM.hdd", "Cave", 0, false, {true, true, false, true, true}},
        {"other campaign, same map name", "Other.hdd", "Start", 0, false, {true, true, true, true, true}},
    };
    for (const Case& c : cases)
    {
        // Without this the place reached by the last case would count as the current one, and the
        // first move would not be the same for all cases.
        component->ClearLocations();
        component->NextLoc.Campaign = Id("HM.hdd");
        component->NextLoc.Map = Id("Start");
        component->GoToNextLocation(RoomLoadFlags{});

        VEntity* checkpoint = SpawnEntity<VEntity>(HashedString());
        component->NextLoc.Campaign = Id(c.campaign);
        component->NextLoc.Map = Id(c.map);
        component->NextLoc.RoomX = c.x;
        // The checkpoint differs from the current one even in the case "same place", where the
        // call returns false; the copy is checked there too.
        component->NextLoc.Checkpoint = checkpoint->GetHandle();
        const Seen seen = Go(RoomLoadFlags{false, c.reload});
        EXPECT_EQ(seen.result, c.seen.result) << c.what;
        EXPECT_EQ(seen.destroyed, c.seen.destroyed) << c.what;
        EXPECT_EQ(seen.preloaded, c.seen.preloaded) << c.what;
        EXPECT_EQ(seen.mapLoaded, c.seen.mapLoaded) << c.what;
        EXPECT_EQ(seen.roomLoaded, c.seen.roomLoaded) << c.what;
        EXPECT_EQ(component->CurrentLoc.Checkpoint, checkpoint->GetHandle()) << c.what;
        EXPECT_EQ(component->CurrentLoc.Map, Id(c.map)) << c.what;
        EXPECT_EQ(component->CurrentLoc.RoomX, c.x) << c.what;
    }
}

// Records carry a map name and are applied to whatever rooms are loaded, so the same room is
// refilled and tried under two names. Under Tower the cell keeps its content; under Cave, where it
// was recorded, it is emptied.
TEST_F(WorldComponentTest, DestroyedCellsComeBackOnlyOnTheirOwnMapAndNeverMakeARoom)
{
    WorldMap& map = world->GetLoadedMap();
    component->CurrentLoc.Map = Id("Cave");
    component->RecordDestroyedCell(0, 0, 3, 4);
    component->RecordDestroyedCell(5, 5, 1, 1); // a room neither map holds
    component->RecordDestroyedCell(0, 0, 32, 0); // outside the room: ignored
    // Three calls leave two records: a room is 32 cells wide, so column 32 is one past the last.
    EXPECT_EQ(component->GetDestroyedCells().at(Id("Cave")).size(), 2u);

    auto fill = [&]
    {
        map.Rooms.Clear();
        map.Rooms[0][0].Cell(1, 3, 4) = MapCell{2, 3, 0, 1, 7};
    };
    fill();
    component->CurrentLoc.Map = Id("Tower");
    component->ReapplyDestroyedCells();
    EXPECT_EQ(map.GetRoom(0, 0).Cell(1, 3, 4), (MapCell{2, 3, 0, 1, 7}));

    component->CurrentLoc.Map = Id("Cave");
    component->ReapplyDestroyedCells();
    // The emptied cell loses its tile, mode and swatch but keeps subpalette 7.
    EXPECT_EQ(map.GetRoom(0, 0).Cell(1, 3, 4), (MapCell{-1, -1, static_cast<int32_t>(CellMode::Empty), 0, 7}));
    EXPECT_FALSE(map.HasRoom(5, 5));
    // The table counts its columns here; a room (5, 5) made by the record would have raised this
    // to 2.
    EXPECT_EQ(map.Rooms.GetCount(), 1);
}

// Covers negative room coordinates, the first and last cell of a room, and records of two maps at
// once, since each of these could be lost on the way through the node names.
TEST_F(WorldComponentTest, SavedStateComesBackWhole)
{
    VEntity* checkpoint = SpawnEntity<VEntity>(HashedString());
    component->NextLoc = WorldLocation{Id("HM.hdd"), Id("Cave"), -2, 7, checkpoint->GetHandle()};
    component->CurrentLoc.Map = Id("Cave");
    component->RecordDestroyedCell(-1, 2, 31, 25);
    component->RecordDestroyedCell(0, 0, 0, 0);
    component->CurrentLoc.Map = Id("Tower");
    component->RecordDestroyedCell(3, 3, 10, 10);
    EZNode saved;
    VArray<VString> strings;
    component->Save(saved, strings);

    WorldComponent restored;
    restored.Load(saved, strings, true);
    EXPECT_EQ(restored.NextLoc.Campaign, Id("HM.hdd"));
    EXPECT_EQ(restored.NextLoc.Map, Id("Cave"));
    EXPECT_EQ(restored.NextLoc.RoomX, -2);
    EXPECT_EQ(restored.NextLoc.RoomY, 7);
    EXPECT_EQ(restored.GetDestroyedCells(), component->GetDestroyedCells());
    EXPECT_EQ(TakeLog().find("refused"), std::string::npos);

    // A component without records writes no DestRec node, and loading a tree without that node
    // leaves the records already held as they were.
    WorldComponent empty;
    EZNode nothing;
    empty.Save(nothing, strings);
    EXPECT_TRUE(nothing.FindChild(0, Id("DestRec")).IsNull());
    restored.Load(nothing, strings, true);
    EXPECT_EQ(restored.GetDestroyedCells(), component->GetDestroyedCells());
}

// A refused campaign leaves the earlier value in place, and the rest of the location is still
// read: the map becomes Cave in every case.
TEST_F(WorldComponentTest, ASavedCampaignOutsideTheRegistryIsRefused)
{
    const std::pair<const char*, bool> cases[] = {
        {"HM.hdd", true},          {"/etc/passwd", false},   {"../HM.hdd", false},
        {"C:\\HM.hdd", false},     {"Missing.hdd", false},   {"HM_Strings.txt", false},
    };
    for (const auto& [name, taken] : cases)
    {
        WorldComponent loaded;
        loaded.NextLoc.Campaign = Id("Other.hdd");
        EZNode saved;
        EZNodeWriteString(saved, Id("NextLoc.Campaign"), VString(name));
        EZNodeWriteString(saved, Id("NextLoc.Map"), VString("Cave"));
        VArray<VString> strings;
        // Drops the lines of the case before, so that the search below sees this load alone.
        TakeLog();
        loaded.Load(saved, strings, true);
        EXPECT_EQ(loaded.NextLoc.Campaign, taken ? Id(name) : Id("Other.hdd")) << name;
        EXPECT_EQ(loaded.NextLoc.Map, Id("Cave")) << name;
        EXPECT_EQ(TakeLog().find("refused the saved campaign") != std::string::npos, !taken) << name;
    }
}

// A record is a path of nodes, map, wx_, wy_, rx_ and ry_, with the numbers in the node names.
// Room numbers may be negative, but the cell must lie in 0..31 by 0..25, and each name needs its
// prefix and a whole number that fits 32 bits; 99999999999 does not.
TEST_F(WorldComponentTest, DamagedOrOutOfRoomCellEntriesAreRefusedOneByOne)
{
    struct Case
    {
        const char* wx;
        const char* wy;
        const char* rx;
        const char* ry;
        bool taken;
    };
    const Case cases[] = {
        {"wx_0", "wy_0", "rx_31", "ry_25", true},
        {"wx_-4", "wy_12", "rx_0", "ry_0", true},
        {"wx_0", "wy_0", "rx_32", "ry_0", false},
        {"wx_0", "wy_0", "rx_0", "ry_26", false},
        {"wx_0", "wy_0", "rx_-1", "ry_0", false},
        {"wx_0", "wy_0", "rx_0", "ry_", false},
        {"wx_0", "wy_0", "rx_1x", "ry_0", false},
        {"wx_99999999999", "wy_0", "rx_0", "ry_0", false},
        {"ab_0", "wy_0", "rx_0", "ry_0", false},
        {"wx_0", "wy_0", "rx", "ry_0", false},
    };
    for (const Case& c : cases)
    {
        EZNode saved;
        EZNode& leaf = saved.GetOrAddChild(Id("DestRec"))
                           .GetOrAddChild(Id("Cave"))
                           .GetOrAddChild(Id(c.wx))
                           .GetOrAddChild(Id(c.wy))
                           .GetOrAddChild(Id(c.rx))
                           .GetOrAddChild(Id(c.ry));
        leaf.SetText(Id("Dest"), "true");
        WorldComponent loaded;
        VArray<VString> strings;
        TakeLog();
        loaded.Load(saved, strings, true);
        const std::string what = std::string(c.wx) + "/" + c.wy + "/" + c.rx + "/" + c.ry;
        // A refused entry must not leave even an empty list under the map's name.
        EXPECT_EQ(loaded.GetDestroyedCells().count(Id("Cave")) == 1, c.taken) << what;
        EXPECT_EQ(TakeLog().find("refused a saved destroyed cell") != std::string::npos, !c.taken) << what;
    }
}
} // namespace
