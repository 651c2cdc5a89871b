// The dynamic-entity records: one per GUID and room, written once when made
// at a save, and dropped on load when their entity's state is not saved.
#include "WorldTestSupport.h"

#include "foundation/SaveRecord.h"
#include "foundation/VSaveMgr.h"
#include "game/world/DynEntRecComponent.h"

using namespace worldtest;

namespace
{
// Fills a record component by hand and follows the records through restoring, saving and loading.
// Records are kept by campaign, map and room; restoring takes them out, while saving writes them
// and keeps those not marked to be dropped. Loading also consults the save manager, so the entity
// states must be set there before Load runs.
class DynEntRecComponentTest : public WorldTest
{
};

TEST_F(DynEntRecComponentTest, ARoomHoldsOneRecordPerGuidAndRestoringMovesThemOut)
{
    DynEntRecComponent records;
    const HashedString campaign = Id("HM.hdd");
    const HashedString map = Id("Cave");
    records.AddRecord(campaign, map, 1, 2, DynEntRecord{Id("Drop.vdd"), 0x80010001u, 0});
    // The GUID is already taken in this room, so the record is ignored and the first definition
    // stays. The same GUID in Tower below is a separate record.
    records.AddRecord(campaign, map, 1, 2, DynEntRecord{Id("Other.vdd"), 0x80010001u, 1});
    records.AddRecord(campaign, map, 1, 2, DynEntRecord{Id("Drop.vdd"), 0x80010002u, 0});
    records.AddRecord(campaign, Id("Tower"), 1, 2, DynEntRecord{Id("Drop.vdd"), 0x80010001u, 0});
    VMap<uint32_t, RoomCoords> rooms;
    VArray<DynEntRecord> out;
    records.RestoreRoom(campaign, map, 1, 2, rooms, out);
    ASSERT_EQ(out.count, 2u);
    EXPECT_EQ(out[0].DefFile, Id("Drop.vdd"));
    EXPECT_EQ(out[1].Guid, 0x80010002u);
    ASSERT_NE(rooms.Find(0x80010001u), nullptr);
    EXPECT_EQ(rooms.Find(0x80010001u)->value.y, 2);
    // Emptied so that the count below shows only what the second restore yields.
    out.RemoveAll();
    records.RestoreRoom(campaign, map, 1, 2, rooms, out);
    EXPECT_EQ(out.count, 0u);
    EXPECT_EQ(records.GetRoom(campaign, Id("Tower"), 1, 2).size(), 1u);
}

TEST_F(DynEntRecComponentTest, SavedRecordsComeBackOnlyForEntitiesWhoseStateIsSaved)
{
    DynEntRecComponent records;
    records.AddRecord(Id("HM.hdd"), Id("Cave"), -1, 3, DynEntRecord{Id("Drop.vdd"), 0x80010001u, 0});
    records.AddRecord(Id("HM.hdd"), Id("Cave"), -1, 3, DynEntRecord{Id("Kept.vdd"), 0x80010002u, 1});
    records.AddRecord(Id("HM.hdd"), Id("Cave"), 4, 0, DynEntRecord{Id("Gone.vdd"), 0x80010003u, 0});
    EZNode saved;
    VArray<VString> strings;
    records.Save(saved, strings);
    // Made at the save: written, then forgotten.
    EXPECT_EQ(records.GetRoom(Id("HM.hdd"), Id("Cave"), -1, 3).size(), 1u);
    EZNode again;
    records.Save(again, strings);
    // The two children are the rooms (-1, 3) and (4, 0). The first room is still written because
    // its Drop.vdd record stays after the save.
    EXPECT_EQ(again.FindChild(0, Id("Campaign")).FindChild(0, Id("Map")).GetChildCount(), 2u);

    // Even an empty record counts as saved state. 0x80010003 gets none, so its entry is dropped on
    // load.
    VSaveMgr::GetInstance()->SetRecord(0x80010001u, SaveRecord());
    VSaveMgr::GetInstance()->SetRecord(0x80010002u, SaveRecord());
    DynEntRecComponent loaded;
    // Loads the first save, since the second no longer holds Kept.vdd. The string list is the one
    // the save was given.
    loaded.Load(saved, strings, true);
    const auto room = loaded.GetRoom(Id("HM.hdd"), Id("Cave"), -1, 3);
    ASSERT_EQ(room.size(), 2u);
    EXPECT_EQ(room[1].DefFile, Id("Kept.vdd"));
    // The mark to drop after a save is not carried over: the record went in with 1 and comes back
    // with 0.
    EXPECT_EQ(room[1].DropAfterSave, 0);
    EXPECT_TRUE(loaded.GetRoom(Id("HM.hdd"), Id("Cave"), 4, 0).empty());

    DynEntRecComponent empty;
    EZNode nothing;
    empty.Save(nothing, strings);
    EXPECT_EQ(nothing.GetChildCount(), 0u);
}
} // namespace
