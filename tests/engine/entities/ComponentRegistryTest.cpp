// The component name table and AddComponentByName.
#include "EntityTestSupport.h"

#include "entities/ComponentRegistry.h"
#include "entities/EntityHookLists.h"
#include "entities/VDeleteComponent.h"
#include "entities/VGUIDComponent.h"
#include "entities/VRespawnComponent.h"
#include "entities/VScriptComponent.h"
#include "entities/VTagComponent.h"

#include <set>

using namespace entitytest;

namespace
{

// Checks the table that maps component names to class names, and the factories that turn a name
// into a component on an entity. GetComponentClassName only reads the table, so it can answer for
// a class that AddComponentByName cannot make yet. AddComponentByName first reuses a matching
// component on the entity, which is why several names for one class yield one object.
// ComponentFactoryList::Create also reaches the game's own factory for names outside the engine's
// table.
class ComponentRegistryTest : public EntityTest
{
};

TEST_F(ComponentRegistryTest, TheTableHoldsSixtySevenNamesOfFortyEightClasses)
{
    // This count catches a name added to the table but not to the list below; the loop catches a
    // listed name that the table lacks. A change to the table needs both numbers and the list
    // brought in line.
    EXPECT_EQ(GetComponentNameCount(), 67);
    const char* names[] = {"Achievements",
                           "AI",
                           "Allegiance",
                           "Alleg",
                           "Anim",
                           "Animate",
                           "Animation",
                           "Attach",
                           "Attachment",
                           "Audio",
                           "Base",
                           "Basing",
                           "Cam",
                           "Camera",
                           "Check",
                           "Checkpoint",
                           "Collect",
                           "Coll",
                           "Collision",
                           "Collide",
                           "PlayerController",
                           "AIController",
                           "Data",
                           "Delete",
                           "Deletion",
                           "DialogConsumer",
                           "DialogProvider",
                           "Facing",
                           "Frob",
                           "God",
                           "GodMode",
                           "GUID",
                           "Handler",
                           "Health",
                           "Inventory",
                           "Lifetime",
                           "Light",
                           "Loc",
                           "LocProxy",
                           "Mana",
                           "Melee",
                           "Name",
                           "Physics",
                           "Jump",
                           "Gravity",
                           "Pickup",
                           "Popup",
                           "Pusher",
                           "Renderable",
                           "Render",
                           "Respawn",
                           "RNG",
                           "Script",
                           "Scripts",
                           "Scripted",
                           "Scripting",
                           "Shadow",
                           "Shield",
                           "Space",
                           "Spatial",
                           "Spawn",
                           "SPI",
                           "SurfaceOverride",
                           "Sprite",
                           "Tag",
                           "Timer",
                           "Walk"};
    // Collecting class ids in a set folds the aliases together: 67 names less 19 repeats leave 48
    // classes.
    std::set<uint32_t> classes;
    for (const char* name : names)
    {
        const HashedString cls = GetComponentClassName(Id(name));
        // An unknown name gives the none value, which would otherwise enter the set and count as
        // one more class.
        ASSERT_FALSE(cls.IsNone()) << name;
        classes.insert(cls.GetId());
    }
    EXPECT_EQ(classes.size(), 48u);
}

TEST_F(ComponentRegistryTest, NamesGiveOneClassInAnyCase)
{
    // A null className marks a name that must not be in the table. "Entity" and "Class" are among
    // them, so not every word of a definition file can be taken for a component.
    struct Case
    {
        const char* name;
        const char* className;
    } cases[] = {
        {"sprite", "VSpriteComponent"},
        {"JUMP", "VPhysicsComponent"},
        {"gravity", "VPhysicsComponent"},
        {"scripting", "VScriptComponent"},
        {"surfaceoverride", "VSurfaceOverrideComponent"},
        {"Door", nullptr},
        {"Entity", nullptr},
        {"Class", nullptr},
    };
    for (const Case& c : cases)
    {
        // The null case becomes a default HashedString, the same value the lookup returns for a
        // miss, so one comparison serves both kinds of row.
        const HashedString expected = c.className != nullptr ? Id(c.className) : HashedString();
        EXPECT_EQ(GetComponentClassName(Id(c.name)), expected) << c.name;
    }
}

TEST_F(ComponentRegistryTest, EveryNameOfAClassGivesTheSameComponent)
{
    VEntity entity;
    VComponent* script = AddComponentByName(&entity, Id("Script"));
    ASSERT_NE(script, nullptr);
    // The alias leads to the same class, and the component already on the entity is returned
    // instead of a second one.
    EXPECT_EQ(AddComponentByName(&entity, Id("scripts")), script);
    EXPECT_EQ(AddComponentByName(&entity, Id("Scripting")), script);
    VComponent* physics = AddComponentByName(&entity, Id("Physics"));
    ASSERT_NE(physics, nullptr);
    EXPECT_EQ(AddComponentByName(&entity, Id("Jump")), physics);
    // Five calls with five different names have made just two components, one for scripts and one
    // for physics.
    EXPECT_EQ(entity.GetComponents().GetCount(), 2);
    // Names of classes still to come, and names outside the table, give nothing.
    EXPECT_EQ(AddComponentByName(&entity, Id("Sprite")), nullptr);
    EXPECT_EQ(AddComponentByName(&entity, Id("Door")), nullptr);
    // A null entity is answered with null, even for a name that can be made.
    EXPECT_EQ(AddComponentByName(nullptr, Id("Script")), nullptr);
    // The game's factory answers what the engine's does not.
    EXPECT_NE(ComponentFactoryList::Create(&entity, Id("Saver")), nullptr);
    // Only the game's component was added since the last count, from 2 to 3; the failed requests
    // left no entries behind.
    EXPECT_EQ(entity.GetComponents().GetCount(), 3);
}

TEST_F(ComponentRegistryTest, ADerivedComponentAddedFirstIsTheOneTheNameGives)
{
    VEntity entity;
    // The derived component has to be attached before the name is used. In the other order the
    // name would create the plain class first.
    auto* derived = entity.GetOrAddComponent<DerivedPhysicsDouble>();
    EXPECT_EQ(AddComponentByName(&entity, Id("Physics")), derived);
    // The derived object is now also filed under the base class's id, so later lookups by that id
    // reach it directly.
    EXPECT_EQ(entity.GetComponents().Find(PhysicsDouble::StaticTypeId())->value, derived);
}

TEST_F(ComponentRegistryTest, DataNames)
{
    VEntity entity;
    struct Case
    {
        const char* name;
        // The data name belongs to the class and not to the alias used: "Deletion" gives "Delete"
        // and "Scripted" gives "Script". "VTag" shows that it need not be one of the table's
        // names.
        const char* dataName;
    } cases[] = {{"Deletion", "Delete"}, {"Respawn", "Respawn"}, {"Scripted", "Script"}, {"Tag", "VTag"}};
    for (const Case& c : cases)
    {
        VComponent* component = AddComponentByName(&entity, Id(c.name));
        ASSERT_NE(component, nullptr) << c.name;
        // This stops the test on failure because the static_cast below is valid only for a serial
        // component.
        ASSERT_TRUE(component->IsA(VSerialComponent::StaticTypeId()));
        EXPECT_EQ(static_cast<VSerialComponent*>(component)->GetDataName(), Id(c.dataName)) << c.name;
    }
    VComponent* guid = AddComponentByName(&entity, Id("guid"));
    ASSERT_NE(guid, nullptr);
    // The GUID component is made by name like the others but is not serial, so it has no place in
    // the table of data names above.
    EXPECT_FALSE(guid->IsA(VSerialComponent::StaticTypeId()));
}

} // namespace
