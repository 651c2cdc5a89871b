// Dynamic-entity records: one record per GUID and room, records made while
// saving alive written each pass and then dropped, records whose entity has
// no saved state dropped on load, and damaged saved entries refused.
#include "WorldTestSupport.h"

#include "foundation/SaveRecord.h"
#include "foundation/VSaveMgr.h"
#include "game/world/DynEntRecComponent.h"

#include <gtest/gtest.h>

namespace
{
using namespace worldtest;

// Checks how records behave over repeated use: an entity recorded again after a restore, several
// saves in a row, and a load from hand-made data with damaged entries. Entries counts what a save
// wrote, and SavedRoom builds what a load reads, so saving and loading are tested apart from each
// other. A load keeps an entry only if the save manager holds a state for its GUID, so those
// states are set first.
class DynEntRecTest : public WorldTest
{
protected:
    // Walks campaign, map and room down to the single entries and counts across all of them, so an
    // entry written under the wrong room or map still shows up in the total.
    static int Entries(const EZNode& saved)
    {
        int count = 0;
        for (EZNode::ChildIterator c(Id("Campaign"), saved); c.IsValid(); c.Next())
            for (EZNode::ChildIterator m(Id("Map"), c.Get()); m.IsValid(); m.Next())
                for (EZNode::ChildIterator r(Id("Room"), m.Get()); r.IsValid(); r.Next())
                    for (EZNode::ChildIterator e(Id("DynEnt"), r.Get()); e.IsValid(); e.Next())
                        ++count;
        return count;
    }

    // A saved "DynEntRec" of one room holding the entries (GUID, definition).
    static EZNode SavedRoom(std::initializer_list<std::pair<const char*, const char*>> entries)
    {
        // Built from the inside out: each node is filled before it is attached to its parent, so
        // the result does not depend on whether later changes to a local node would reach the
        // tree. Tests find the entries under HM.hdd, Cave, room (1, 2).
        EZNode root = Node("DynEntRec");
        EZNode campaign = Node("Campaign", {{"Name", "HM.hdd"}});
        EZNode map = Node("Map", {{"Name", "Cave"}});
        EZNode room = Node("Room", {{"X", "1"}, {"Y", "2"}});
        for (const auto& [guid, definition] : entries)
        {
            room.AddChild(Node("DynEnt", {{"GUID", guid}, {"DefFile", definition}}));
        }
        map.AddChild(room);
        campaign.AddChild(map);
        root.AddChild(campaign);
        return root;
    }

    VArray<VString> strings;
};

TEST_F(DynEntRecTest, AnEntityDestroyedTwiceInItsRoomHasOneRecord)
{
    DynEntRecComponent records;
    const DynEntRecord drop{Id("Drop.vdd"), 0x80010001u, 0};
    records.AddRecord(Id("HM.hdd"), Id("Cave"), 0, 0, drop);
    VMap<uint32_t, RoomCoords> rooms;
    VArray<DynEntRecord> out;
    records.RestoreRoom(Id("HM.hdd"), Id("Cave"), 0, 0, rooms, out);
    // The restore took the record out of the room, so this call stores it anew and the next one
    // finds the GUID taken.
    records.AddRecord(Id("HM.hdd"), Id("Cave"), 0, 0, drop);
    records.AddRecord(Id("HM.hdd"), Id("Cave"), 0, 0, drop);
    EXPECT_EQ(records.GetRoom(Id("HM.hdd"), Id("Cave"), 0, 0).size(), 1u);
    // The restored list keeps its one record; adding to the component does not reach into it.
    EXPECT_EQ(out.count, 1u);
    ASSERT_NE(rooms.Find(0x80010001u), nullptr);
}

TEST_F(DynEntRecTest, RecordsOfLiveEntitiesAreWrittenEverySaveAndRoomsWithoutRecordsNever)
{
    DynEntRecComponent records;
    // Marked to be dropped after a save, so the save below leaves the map Empty known but without
    // records. The loop then checks that such a map is not written.
    records.AddRecord(Id("HM.hdd"), Id("Empty"), 4, 4, DynEntRecord{Id("Gone.vdd"), 0x80010009u, 1});
    {
        EZNode first;
        records.Save(first, strings); // the empty map's one record is written and dropped
    }
    // In the second pass Drop.vdd is still there from the first and is not doubled, while
    // Crate.vdd was dropped by the save and goes in again. Both passes therefore write two
    // entries.
    for (int pass = 0; pass < 2; ++pass)
    {
        records.AddRecord(Id("HM.hdd"), Id("Cave"), 1, 2, DynEntRecord{Id("Crate.vdd"), 0x80010002u, 1});
        records.AddRecord(Id("HM.hdd"), Id("Cave"), 1, 2, DynEntRecord{Id("Drop.vdd"), 0x80010003u, 0});
        EZNode saved;
        records.Save(saved, strings);
        EXPECT_EQ(Entries(saved), 2) << "pass " << pass;
        int maps = 0;
        for (EZNode::ChildIterator c(Id("Campaign"), saved); c.IsValid(); c.Next())
            for (EZNode::ChildIterator m(Id("Map"), c.Get()); m.IsValid(); m.Next())
                ++maps;
        EXPECT_EQ(maps, 1) << "a map whose rooms hold nothing is not written";
        EXPECT_EQ(records.GetRoom(Id("HM.hdd"), Id("Cave"), 1, 2).size(), 1u) << "the live one is dropped";
    }
}

TEST_F(DynEntRecTest, OnlyEntriesWithASavedStateAndSoundValuesComeBack)
{
    VSaveMgr* saves = VSaveMgr::GetInstance();
    SaveRecord state;
    state.node.SetText(Id("Health"), "1");
    // These three GUIDs have a state, so an entry that uses one of them is not refused for lack of
    // it. 0x80010002 is left out on purpose.
    for (uint32_t guid : {0x80010001u, 0x80000003u, 0x8001000au})
    {
        saves->SetRecord(guid, state);
    }
    DynEntRecComponent records;
    // The entry for 80000003 has a state and a plain file name, so its GUID is what rules it out.
    // Seven digits and a digit beyond f fail as well. Good.vdd comes last and shares its GUID with
    // refused entries, which shows that a refused entry does not occupy the GUID.
    records.Load(SavedRoom({{"80010001", "Drop.vdd"},
                            {"80010002", "NoState.vdd"},
                            {"80000003", "Fixed.vdd"},
                            {"8001000a", "../../etc/passwd"},
                            {"8001000A", "Sub/Drop.vdd"},
                            {"8001000a", "C:Drop.vdd"},
                            {"8001000a", ""},
                            {"8001000", "Short.vdd"},
                            {"8001000g", "Hex.vdd"},
                            {"8001000a", "Good.vdd"}}),
                 strings, true);
    const std::vector<DynEntRecord> room = records.GetRoom(Id("HM.hdd"), Id("Cave"), 1, 2);
    ASSERT_EQ(room.size(), 2u);
    EXPECT_EQ(room[0].Guid, 0x80010001u);
    EXPECT_EQ(room[0].DefFile, Id("Drop.vdd"));
    EXPECT_EQ(room[1].DefFile, Id("Good.vdd"));
    EXPECT_EQ(room[1].DropAfterSave, 0);
    EXPECT_NE(TakeLog().find("../../etc/passwd"), std::string::npos) << "a refusal is logged";
}
} // namespace
