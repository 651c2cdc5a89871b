// Entity records in the save data and the typed accessors.
#include "EntityTestSupport.h"

#include "entities/EZNodeAccessors.h"
#include "entities/EntitySpawning.h"
#include "entities/EntityState.h"
#include "entities/LiveEntityMap.h"
#include "entities/VDeleteComponent.h"
#include "entities/VGUIDComponent.h"
#include "foundation/SaveRecord.h"
#include "foundation/VSaveMgr.h"

using namespace entitytest;

namespace
{

// Spawns entities, saves or destroys them, and then looks at what is left in the records that
// VSaveMgr holds by guid. The tests therefore depend on the guids behind the definitions:
// fixed2a.vdd comes up under 0x2A, while the two assign.vdd entities take 0xC0000000 and
// 0xC0000001. The later tests check the text forms used inside records, such as handles, numbers,
// vectors and rotations, mostly on hand-built nodes without an entity.
class SavedStateTest : public EntityTest
{
protected:
    const EZNode& Record(uint32_t guid) { return VSaveMgr::GetInstance()->GetRecord(guid).node; }
};

TEST_F(SavedStateTest, TheFirstSaveWritesOnlyComponentsThatWrite)
{
    VEntity* spawned = SpawnEntity<VEntity>(Id("fixed2a.vdd"));
    ASSERT_NE(spawned, nullptr);
    spawned->GetComponent<VDeleteComponent>()->Kill(false); // dead but not permanent
    SaveEntityState(spawned);
    const EZNode& record = Record(0x2A);
    // "Delete" always writes its counts; "Saver" its value.
    EXPECT_EQ(record.GetChildCount(), 2u);
    // Values written through the typed accessors sit one level down, in a child named "EZNode" of
    // the component's node. "Dead" and "Once" are looked up on the component's node itself.
    EXPECT_EQ(record.FindChild(0, Id("Saver")).FindChild(0, Id("EZNode")).GetValue(Id("Value")), "7");
    EXPECT_FALSE(record.FindChild(0, Id("Delete")).HasValue(Id("Dead")));
}

TEST_F(SavedStateTest, AValueWrittenOnceDoesNotOutliveTheNextSave)
{
    VEntity* spawned = SpawnEntity<VEntity>(Id("fixed2a.vdd"));
    ASSERT_NE(spawned, nullptr);
    SaverComponent* saver = spawned->GetComponent<SaverComponent>();
    saver->once = true;
    SaveEntityState(spawned);
    EXPECT_TRUE(Record(0x2A).FindChild(0, Id("Saver")).HasValue(Id("Once")));
    saver->once = false;
    SaveEntityState(spawned);
    // A component that saves again must start from an empty node: merging into the old one would
    // leave "Once" behind from the first save.
    EXPECT_FALSE(Record(0x2A).FindChild(0, Id("Saver")).HasValue(Id("Once")));
}

TEST_F(SavedStateTest, APermanentDeathUndoneBeforeTheNextSaveNoLongerRefusesTheGuid)
{
    VEntity* spawned = SpawnEntity<VEntity>(Id("fixed2a.vdd"));
    ASSERT_NE(spawned, nullptr);
    VDeleteComponent* del = spawned->GetComponent<VDeleteComponent>();
    del->Kill(true);
    // The save comes before the question because the refusal has to be found in the record. No
    // explicit guid is passed, so the one fixed by the definition decides.
    SaveEntityState(spawned);
    EXPECT_FALSE(CanSpawnEntity(Id("fixed2a.vdd"), kNoEntityGuid));
    del->Kill(false);
    EXPECT_FALSE(del->Permanent);
    // Kill(false) has cleared Permanent on the component; this save must also take the death out
    // of the record, or the guid would stay refused.
    SaveEntityState(spawned);
    EXPECT_TRUE(CanSpawnEntity(Id("fixed2a.vdd"), kNoEntityGuid));
}

TEST_F(SavedStateTest, PermanentlyDeadRecordsByKindOfGuid)
{
    struct Case
    {
        const char* definition;
        uint32_t guid;
        // Whether the record outlives DestroyEntity once the entity is permanently dead: yes for
        // the fixed guid 0x2A, no for 0xC0000003.
        bool kept;
    } cases[] = {{"fixed2a.vdd", 0x2Au, true}, {"runtime.vdd", 0xC0000003u, false}};
    for (const Case& c : cases)
    {
        VEntity* spawned = SpawnEntity<VEntity>(Id(c.definition));
        ASSERT_NE(spawned, nullptr);
        // Saving while still alive makes sure a record exists, so its absence later means removal.
        // It also stores the saver's value that the kept record must still show.
        SaveEntityState(spawned);
        ASSERT_TRUE(VSaveMgr::GetInstance()->HasRecord(c.guid));
        spawned->GetComponent<VDeleteComponent>()->Kill(true);
        // Asked before DestroyEntity, while the entity still exists.
        EXPECT_EQ(KeepEntityRecord(spawned), c.kept);
        DestroyEntity(spawned);
        EXPECT_EQ(VSaveMgr::GetInstance()->HasRecord(c.guid), c.kept) << c.definition;
        if (c.kept)
        {
            // The only explicit save ran before Kill(true), so "Dead" must have been written by
            // the keep or destroy step.
            const EZNode& del = Record(c.guid).FindChild(0, Id("Delete"));
            EXPECT_EQ(del.GetValue(Id("Dead")), "true");
            // The saver does not save when dead; its old child stays.
            EXPECT_EQ(
                Record(c.guid).FindChild(0, Id("Saver")).FindChild(0, Id("EZNode")).GetValue(Id("Value")),
                "7");
            EXPECT_EQ(SpawnEntity<VEntity>(Id(c.definition)), nullptr);
        }
    }
}

TEST_F(SavedStateTest, EntitiesWithoutGuidAreNeverSaved)
{
    VEntity* spawned = SpawnEntity<VEntity>(Id("empty.vdd"));
    ASSERT_NE(spawned, nullptr);
    EXPECT_FALSE(KeepEntityRecord(spawned));
    SaveAllEntityStates();
    DestroyEntity(spawned);
    // The entity has no guid to look up, so the whole package is counted instead.
    SavePackage working = VSaveMgr::GetInstance()->GetPackageCopy(HashedString());
    EXPECT_EQ(working.records.GetCount(), 0);
}

TEST_F(SavedStateTest, SaveAllTellsTheGameAroundEachSaveInItsOrder)
{
    RecordingGame& game = UseGame();
    VEntity* low = SpawnEntity<VEntity>(Id("assign.vdd"));
    VEntity* high = SpawnEntity<VEntity>(Id("assign.vdd"));
    ASSERT_NE(low, nullptr);
    ASSERT_NE(high, nullptr);
    low->GetComponent<SaverComponent>()->value = 1;
    high->GetComponent<SaverComponent>()->value = 9;
    // Drops whatever spawning logged, leaving only the calls made by the save.
    game.calls.clear();
    SaveAllEntityStates();
    // Two entities give two complete pairs. Announcing both saves first would put "saving-alive"
    // twice in a row and fail.
    EXPECT_EQ(game.calls, (std::vector<std::string>{"saving-alive", "synced", "saving-alive", "synced"}));
    EXPECT_TRUE(VSaveMgr::GetInstance()->HasRecord(0xC0000000u));
    EXPECT_TRUE(VSaveMgr::GetInstance()->HasRecord(0xC0000001u));
}

TEST_F(SavedStateTest, ALoadedRecordOfALiveEntityGoesToTheGame)
{
    RecordingGame& game = UseGame();
    VEntity* spawned = SpawnEntity<VEntity>(Id("fixed2a.vdd"));
    ASSERT_NE(spawned, nullptr);
    game.calls.clear();
    SaveRecord record;
    record.node.GetOrAddChild(Id("Saver"));
    HandEntityRecordToGame(0x2A, record);
    // No entity was spawned under 0x2B, so this call must add nothing to the log.
    HandEntityRecordToGame(0x2B, record);
    EXPECT_EQ(game.calls, (std::vector<std::string>{"record 1"}));
}

TEST_F(SavedStateTest, HandleTexts)
{
    VEntity* fifteen = SpawnEntity<VEntity>(Id("fixed15.vdd"));
    ASSERT_NE(fifteen, nullptr);
    const Handle held = fifteen->GetHandle();
    // The text is the guid as eight hexadecimal digits, padded with zeros.
    EXPECT_EQ(EZNodeWriteHandle(held), "00000015");
    EXPECT_EQ(EZNodeReadHandle("00000015"), held);
    DestroyEntity(fifteen);
    // The handle still carries the guid after its entity is gone, so a saved reference keeps its
    // text.
    EXPECT_EQ(EZNodeWriteHandle(held), "00000015");
    VEntity plain;
    // An entity without a guid writes the same text as a null handle, so such a reference reads
    // back as null.
    EXPECT_EQ(EZNodeWriteHandle(plain.GetHandle()), "ffffffff");
    EXPECT_EQ(EZNodeWriteHandle(Handle()), "ffffffff");
    EXPECT_TRUE(EZNodeReadHandle("ffffffff").IsNull());

    // A reference read before its entity spawns resolves once it does.
    const Handle early = EZNodeReadHandle("0000002a");
    EXPECT_EQ(early.Resolve(), nullptr);
    VEntity* later = SpawnEntity<VEntity>(Id("fixed2a.vdd"));
    // The const handle resolved to null a moment ago, so the lookup must happen at each Resolve
    // and not when the text is read.
    EXPECT_EQ(early.Resolve(), later);
}

TEST_F(SavedStateTest, TypedAccessorsTable)
{
    EZNode node;
    EZNodeWriteInt(node, Id("i"), -42);
    EZNodeWriteFloat(node, Id("f"), 1.5f);
    EZNodeWriteBool(node, Id("b"), true);
    EZNodeWriteString(node, Id("s"), "text here");
    EZNodeWriteHashedString(node, Id("h"), Id("SomeName"));
    EZNodeWriteVec2(node, Id("v2"), VVec2(1.0f, -2.0f));
    EZNodeWriteVec3(node, Id("v3"), VVec3(1.0f, 2.0f, 3.5f));
    // The writers create this child on first use and share it, so all seven values are found in
    // one place.
    const EZNode& values = node.FindChild(0, Id("EZNode"));
    EXPECT_EQ(values.GetValue(Id("i")), "-42");
    EXPECT_EQ(values.GetValue(Id("f")), "1.500000");
    EXPECT_EQ(values.GetValue(Id("b")), "true");
    EXPECT_EQ(values.GetValue(Id("h")), "SomeName");
    EXPECT_EQ(values.GetValue(Id("v2")), "1.000000 -2.000000");
    EXPECT_EQ(values.GetValue(Id("v3")), "1.000000 2.000000 3.500000");

    int32_t i = 0;
    float f = 0;
    bool b = false;
    VString s;
    HashedString h;
    VVec3 v3;
    EXPECT_TRUE(EZNodeReadInt(node, Id("i"), i));
    EXPECT_EQ(i, -42);
    EXPECT_TRUE(EZNodeReadFloat(node, Id("f"), f));
    EXPECT_FLOAT_EQ(f, 1.5f);
    EXPECT_TRUE(EZNodeReadString(node, Id("s"), s));
    EXPECT_EQ(s, "text here");
    EXPECT_TRUE(EZNodeReadHashedString(node, Id("h"), h));
    // Hashed names compare without regard to case, although the written text keeps its spelling.
    EXPECT_EQ(h, Id("somename"));
    // A value no earlier step produced, to show that a failed read leaves the output alone.
    i = 5;
    EXPECT_FALSE(EZNodeReadInt(node, Id("missing"), i));
    EXPECT_EQ(i, 5);
    EXPECT_FALSE(EZNodeReadInt(EZNode::Null(), Id("i"), i));

    struct BoolCase
    {
        const char* text;
        bool value;
    } bools[] = {{"on", true}, {"0", false}, {"YES", true}, {"off", false}, {"2", true}};
    for (const BoolCase& c : bools)
    {
        EZNode n;
        n.GetOrAddChild(Id("EZNode")).SetText(Id("b"), c.text);
        // Starts from the opposite value, so a reader that returns true without storing anything
        // fails.
        b = !c.value;
        EXPECT_TRUE(EZNodeReadBool(n, Id("b"), b));
        EXPECT_EQ(b, c.value) << c.text;
    }

    EZNode partial;
    partial.GetOrAddChild(Id("EZNode")).SetText(Id("v"), "1.5 2");
    // Two numbers are enough for a successful read; the third part comes out as 0.
    EXPECT_TRUE(EZNodeReadVec3(partial, Id("v"), v3));
    EXPECT_FLOAT_EQ(v3.x, 1.5f);
    EXPECT_FLOAT_EQ(v3.y, 2.0f);
    EXPECT_FLOAT_EQ(v3.z, 0.0f);

    // Two "EZNode" children: the first counts.
    EZNode two;
    two.AddChild(EZNode()).SetName(Id("EZNode"));
    two.GetChild(0).SetText(Id("i"), "1");
    two.AddChild(EZNode()).SetName(Id("EZNode"));
    two.GetChild(1).SetText(Id("i"), "2");
    EXPECT_TRUE(EZNodeReadInt(two, Id("i"), i));
    EXPECT_EQ(i, 1);
}

TEST_F(SavedStateTest, VectorAndRotationReaders)
{
    EZNode node;
    node.SetText(Id("X"), "1.5");
    node.SetText(Id("Z"), "-2");
    // Y is missing from the node: this reader fills it with 0, while ReadVec3Into below keeps the
    // 8 already there.
    VVec3 v = ReadVec3XYZ(node);
    EXPECT_FLOAT_EQ(v.x, 1.5f);
    EXPECT_FLOAT_EQ(v.y, 0.0f);
    EXPECT_FLOAT_EQ(v.z, -2.0f);
    VVec3 into(7.0f, 8.0f, 9.0f);
    ReadVec3Into(into, node);
    EXPECT_FLOAT_EQ(into.y, 8.0f);
    EXPECT_FLOAT_EQ(into.z, -2.0f);

    EZNode rotation;
    // Half a turn in radians about an axis of length 2. With the axis scaled to length 1, w =
    // cos(pi/2) = 0 and z = sin(pi/2) = 1; without the scaling z would be 2.
    rotation.SetText(Id("Angle"), "3.14159265");
    rotation.AddChild(EZNode()).SetName(Id("Axis"));
    rotation.GetChild(0).SetText(Id("Z"), "2");
    const VQuat q = ReadRotation(rotation);
    EXPECT_NEAR(q.w, 0.0f, 1e-5f);
    EXPECT_NEAR(q.z, 1.0f, 1e-5f);
}

} // namespace
