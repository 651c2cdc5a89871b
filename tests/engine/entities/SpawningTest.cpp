// Definitions, GUIDs, spawning and destroying.
#include "EntityTestSupport.h"

#include "entities/EntityDefinitions.h"
#include "entities/EntitySpawning.h"
#include "entities/LiveEntityMap.h"
#include "entities/ObjectCast.h"
#include "entities/VDeleteComponent.h"
#include "entities/VGUIDComponent.h"
#include "entities/VScriptComponent.h"
#include "entities/VTagComponent.h"
#include "foundation/VSaveMgr.h"

using namespace entitytest;

namespace
{

// Adds nothing to the base fixture. The tests spawn from small named definitions and then look at
// the entity, the live entity map and the save manager, which have to agree on an entity's GUID
// and on whether it is alive.
class SpawningTest : public EntityTest
{
};

// A null entity and an entity without a GUID component both give kNoEntityGuid, so callers check
// the pointer first when the difference matters.
uint32_t GuidOf(VEntity* entity)
{
    VGUIDComponent* guid = entity != nullptr ? entity->GetComponent<VGUIDComponent>() : nullptr;
    return guid != nullptr ? guid->guid : kNoEntityGuid;
}

TEST_F(SpawningTest, WithoutAClassThePlainEntityIsMade)
{
    VEntity* spawned = SpawnEntity<VEntity>(Id("empty.vdd"));
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->GetTypeId(), VEntity::StaticTypeId());
    EXPECT_EQ(spawned->GetDefinitionId(), Id("empty.vdd"));
    // The none class asks for VEntity, not for a class no factory knows.
    VEntity* created = CreateEntityFromDefinition(Id("empty.vdd"), HashedString(), Handle());
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetTypeId(), VEntity::StaticTypeId());
    // An entity without a GUID still has its place in the live map, with kNoEntityGuid as its
    // value. That is why all three entities are counted below.
    EXPECT_EQ(LiveEntityMap::Get().Find(created)->value, kNoEntityGuid);
    // Without a definition at all, too.
    EXPECT_NE(SpawnEntity<VEntity>(HashedString()), nullptr);
    EXPECT_EQ(LiveEntityMap::GetCount(), 3);
}

// The definition names more than one class and template, and the two are settled in opposite ways:
// a later class replaces an earlier one, while the first template stays.
TEST_F(SpawningTest, TheLastNamedClassCountsAndTheFirstTemplate)
{
    VEntity* spawned = SpawnEntity<VEntity>(Id("classes.vdd"));
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->GetTypeId(), PlainEntityDouble::StaticTypeId());
    EXPECT_EQ(spawned->GetTemplateId(), Id("first_template"));
    EXPECT_EQ(GetDefinitionTemplate(Id("classes.vdd")), Id("first_template"));
    EXPECT_TRUE(DefinitionHasChild(Id("classes.vdd"), Id("entinst")));
    EXPECT_FALSE(DefinitionHasChild(Id("classes.vdd"), Id("Script")));
}

// The definition makes a PlainEntityDouble, so asking for a BackdropDouble fails only after the
// entity has been built. It must then be taken down completely, or it would stay in the live map
// and be found by its "plain" tag with no caller holding it.
TEST_F(SpawningTest, AnEntityOfTheWrongClassIsDestroyedBeforeNullIsReturned)
{
    const int32_t before = LiveEntityMap::GetCount();
    EXPECT_EQ(SpawnEntity<BackdropDouble>(Id("classes.vdd")), nullptr);
    EXPECT_EQ(PlainEntityDouble::destroyed, 1);
    EXPECT_EQ(LiveEntityMap::GetCount(), before);
    VArray<Handle> tagged;
    VTagComponent::FindTagged(tagged, Id("plain"));
    EXPECT_EQ(tagged.count, 0u);
}

TEST_F(SpawningTest, AClassNoFactoryMakesGivesNothing)
{
    EXPECT_EQ(CreateEntityFromDefinition(Id("empty.vdd"), Id("VNoSuchEntity"), Handle()), nullptr);
    // A factory answer that is no entity is not taken as one.
    EXPECT_EQ(CreateEntityFromDefinition(Id("empty.vdd"), Id("TestNotAnEntity"), Handle()), nullptr);
    EXPECT_EQ(LiveEntityMap::GetCount(), 0);
}

TEST_F(SpawningTest, MissingAndDamagedDefinitionsAreRefused)
{
    EXPECT_FALSE(CanSpawnEntity(Id("nothing-here.vdd"), kNoEntityGuid));
    EXPECT_EQ(SpawnEntity<VEntity>(Id("nothing-here.vdd")), nullptr);

    std::string damaged = "VDDT\x01";
    damaged.append(3, '\0');
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end: 4 + 6 + 4 bytes make 14. The literal is split before "Entity" because E is a
    // hexadecimal digit and would be taken into the escape in front of it.
    damaged += std::string("\x06\x00\x00\x00"
                           "Entity"
                           "\xff\xff\xff\x7f",
                           14); // a count far past the end
    AddFile("damaged.vdd", damaged);
    EXPECT_EQ(GetDefinitionState(Id("damaged.vdd")), DefinitionState::Damaged);
    // The check made in advance and the spawn itself must agree in refusing the definition, and no
    // half-built entity may remain in the live map.
    EXPECT_FALSE(CanSpawnEntity(Id("damaged.vdd"), kNoEntityGuid));
    EXPECT_EQ(SpawnEntity<VEntity>(Id("damaged.vdd")), nullptr);
    EXPECT_EQ(LiveEntityMap::GetCount(), 0);
}

TEST_F(SpawningTest, UnknownElementsAreSkipped)
{
    VEntity* spawned = SpawnEntity<VEntity>(Id("unknown.vdd"));
    ASSERT_NE(spawned, nullptr);
    // "Saver" and the empty "GUID" element; nothing for "Bogus", "Wobble" or "Class".
    EXPECT_EQ(spawned->GetComponents().GetCount(), 2);
    EXPECT_EQ(spawned->GetComponent<SaverComponent>()->value, 5);
    // The GUID component exists, but its element carried no value, so the entity has no GUID.
    EXPECT_EQ(GuidOf(spawned), kNoEntityGuid);
}

// The rows share one counter. A GUID handed in by the spawner is kept and does not move the
// counter, so after 0xC0000005 the next assigned one is still 0xC0000002. The live map must hold
// the same number as the component.
TEST_F(SpawningTest, AssignedGuidsCountUpAndASpawnerGuidIsKept)
{
    struct Case
    {
        uint32_t given;
        uint32_t expected;
    } cases[] = {
        {kNoEntityGuid, 0xC0000000u},
        {kNoEntityGuid, 0xC0000001u},
        {0xC0000005u, 0xC0000005u},
        {kNoEntityGuid, 0xC0000002u},
    };
    for (const Case& c : cases)
    {
        VEntity* spawned = SpawnEntity<VEntity>(Id("assign.vdd"), Handle(), c.given);
        ASSERT_NE(spawned, nullptr);
        EXPECT_EQ(GuidOf(spawned), c.expected);
        EXPECT_EQ(LiveEntityMap::Get().Find(spawned)->value, c.expected);
    }
}

TEST_F(SpawningTest, AFixedGuidOverridesTheSpawnersAndGivesARuntimeOneBack)
{
    VSaveMgr* saves = VSaveMgr::GetInstance();
    // The key is taken here as a spawner would take it. The definition's own 0x2A replaces it, and
    // the spawn has to give the unused key back: the next request then returns the same number and
    // not the one after it.
    const uint32_t given = saves->NextFreeKey(); // 0xC0000000
    VEntity* spawned = SpawnEntity<VEntity>(Id("fixed2a.vdd"), Handle(), given);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(GuidOf(spawned), 0x2Au);
    EXPECT_EQ(saves->NextFreeKey(), given);
}

TEST_F(SpawningTest, APermanentDeathInTheRecordRefusesTheGuid)
{
    struct Case
    {
        const char* dead;
        bool spawns;
    } cases[] = {{"TRUE", false}, {"true", false}, {"false", true}, {"yes", true}};
    for (const Case& c : cases)
    {
        VSaveMgr* saves = VSaveMgr::GetInstance();
        // Destroying the entity at the end of a pass saves a record under the same GUID, so each
        // row starts from an empty save.
        saves->Clear();
        SaveRecord record;
        record.node.GetOrAddChild(Id("Delete")).SetText(Id("Dead"), c.dead);
        record.node.GetOrAddChild(Id("Saver")).GetOrAddChild(Id("EZNode")).SetText(Id("Value"), "99");
        saves->SetRecord(0x2A, record);

        // No GUID is passed in, so the record is found through the one fixed in the definition.
        // Only "true", in any case, counts as dead; "yes" does not.
        EXPECT_EQ(CanSpawnEntity(Id("fixed2a.vdd"), kNoEntityGuid), c.spawns) << c.dead;
        VEntity* spawned = SpawnEntity<VEntity>(Id("fixed2a.vdd"));
        EXPECT_EQ(spawned != nullptr, c.spawns) << c.dead;
        if (spawned != nullptr)
        {
            SaverComponent* saver = spawned->GetComponent<SaverComponent>();
            // The saved 99 must replace the definition's value, and restoring has to happen
            // exactly once.
            EXPECT_EQ(saver->value, 99);
            EXPECT_EQ(saver->restores, 1);
            DestroyEntity(spawned);
        }
    }
}

// A handle finds its entity by GUID and not by address. It gives null while no entity has 0x2A and
// reaches the second entity as soon as that is spawned. The 12 comes along through the record
// written by the destroy.
TEST_F(SpawningTest, AHandleTakenBeforeDestroyReachesTheNextEntityOfTheGuid)
{
    VEntity* first = SpawnEntity<VEntity>(Id("fixed2a.vdd"));
    ASSERT_NE(first, nullptr);
    const Handle held = first->GetHandle();
    first->GetComponent<SaverComponent>()->value = 12;
    DestroyEntity(first);
    EXPECT_EQ(held.Resolve(), nullptr);
    // The state was saved on the way out.
    EXPECT_TRUE(VSaveMgr::GetInstance()->HasRecord(0x2A));

    VEntity* second = SpawnEntity<VEntity>(Id("fixed2a.vdd"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(held.Resolve(), second);
    EXPECT_EQ(second->GetComponent<SaverComponent>()->value, 12);
}

// The first element runs "first". The second adds its block to the same script and runs both,
// which gives first, first, second. The physics elements likewise reach one component, in the
// order of the definition.
TEST_F(SpawningTest, TwoElementsOfOneClassLoadIntoOneComponentInOrder)
{
    VEntity* spawned = SpawnEntity<VEntity>(Id("twice.vdd"));
    ASSERT_NE(spawned, nullptr);
    VScriptComponent* script = spawned->GetComponent<VScriptComponent>();
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(script->Script.HasValue(Id("First")));
    EXPECT_TRUE(script->Script.HasValue(Id("Second")));
    // Each Load runs the "OnLoad" blocks gathered so far.
    EXPECT_EQ(NoteTexts(), (std::vector<std::string>{"first", "first", "second"}));
    PhysicsDouble* physics = spawned->GetComponent<PhysicsDouble>();
    ASSERT_NE(physics, nullptr);
    EXPECT_EQ(physics->loaded, (std::vector<std::string>{"physics", "jump", "gravity"}));
}

// The game hears "synced" once on spawning and "saving-destroyed" once on destroying, in that
// order. Destroying null is allowed and needs no check by the caller.
TEST_F(SpawningTest, DestroyTellsTheGameAndSaves)
{
    RecordingGame& game = UseGame();
    VEntity* spawned = SpawnEntity<VEntity>(Id("fixed2a.vdd"));
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(game.calls, (std::vector<std::string>{"synced"}));
    DestroyEntity(spawned);
    EXPECT_EQ(game.calls, (std::vector<std::string>{"synced", "saving-destroyed"}));
    EXPECT_EQ(LiveEntityMap::GetCount(), 0);
    DestroyEntity(nullptr);
}

} // namespace
