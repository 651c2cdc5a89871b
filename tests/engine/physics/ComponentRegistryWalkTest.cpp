// Every short name of the component registry whose class is built creates
// that class; the names of classes still to come give null. The behaviour
// classes are registered here by class alone; that the engine's own
// registrations make them is the behaviours' hook-table test.
#include "ComponentsTestSupport.h"

#include "behaviours/VAIComponent.h"
#include "behaviours/VAnimComponent.h"
#include "behaviours/VDialogConsumerComponent.h"
#include "behaviours/VDialogProviderComponent.h"
#include "behaviours/VHealthComponent.h"
#include "behaviours/VPopupComponent.h"

#include "entities/ComponentRegistry.h"
#include "foundation/VRTTIBase.h"
#include "physics/VCollisionComponent.h"

#include <set>
#include <string>

using namespace componenttest;

namespace
{
// Goes through the registry's names one at a time, adds each to a new entity and compares the
// outcome with a hand-kept set of class names. A name whose class is in the set must create that
// class, and one whose class is not must give null, so the set has to change together with the
// registrations. Classes that were met are gathered on the way, and comparing them with the set at
// the end shows a class that no name leads to.
class ComponentRegistryWalkTest : public ComponentFixture
{
};

TEST_F(ComponentRegistryWalkTest, EveryNameOfABuiltClassCreatesThatClass)
{
    // The fixture's SetUp has already registered the physics side; these six complete the set
    // below.
    RegisterComponentClass<VHealthComponent>();
    RegisterComponentClass<VAIComponent>();
    RegisterComponentClass<VDialogConsumerComponent>();
    RegisterComponentClass<VDialogProviderComponent>();
    RegisterComponentClass<VPopupComponent>();
    RegisterComponentClass<VAnimComponent>();
    // A class that gets registered but is not added here fails the null check in the loop, and one
    // listed here without a registration fails the non-null check.
    const std::set<std::string> built = {
        "VAchievementsComponent", "VAllegianceComponent", "VAudioComponent",   "VCheckpointComponent",
        "VCollectComponent",      "VCollisionComponent",  "VPlayerControllerComponent",
        "VAIControllerComponent", "VDataComponent",       "VDeleteComponent",  "VFrobComponent",
        "VGodModeComponent",      "VGUIDComponent",       "VHandlerComponent", "VInventoryComponent",
        "VLifetimeComponent",     "VLocProxyComponent",   "VManaComponent",    "VNameComponent",
        "VPickupComponent",       "VPusherComponent",     "VRespawnComponent", "VRNGComponent",
        "VScriptComponent",       "VShieldComponent",     "VSpatialComponent", "VSpawnComponent",
        "VSurfaceOverrideComponent", "VTagComponent",     "VTimerComponent",   "VWalkComponent",
        "VAttachmentComponent",   "VBasingComponent",     "VCameraComponent",  "VFacingComponent",
        "VLightComponent",        "VMeleeComponent",      "VPhysicsComponent", "VRenderableComponent",
        "VSPIComponent",          "VShadowComponent",     "VSpriteComponent",
        "VHealthComponent",       "VAIComponent",         "VDialogConsumerComponent",
        "VDialogProviderComponent", "VPopupComponent",    "VAnimComponent",
    };
    VArray<HashedString> names;
    GetComponentNames(names);
    EXPECT_EQ(static_cast<int32_t>(names.count), GetComponentNameCount());
    std::set<std::string> seen;
    std::set<std::string> waiting;
    for (HashedString name : names)
    {
        const char* className = GetComponentClassName(name).GetText();
        // Stops before the set lookup, which would otherwise build a std::string from a null
        // pointer.
        ASSERT_NE(className, nullptr);
        // A new entity for each name, so a component added under an earlier name of the same class
        // cannot be handed back as if this name had made it.
        VEntity entity;
        VComponent* made = AddComponentByName(&entity, name);
        const char* text = name.GetText() != nullptr ? name.GetText() : "?";
        if (built.count(className) != 0)
        {
            seen.insert(className);
            ASSERT_NE(made, nullptr) << text;
            EXPECT_TRUE(made->IsA(VRTTIBase::TypeIdOfName(className))) << text << " -> " << className;
            // Adding the same name twice must return the existing component and not a second one.
            EXPECT_EQ(AddComponentByName(&entity, name), made) << "the same one again: " << text;
        }
        else
        {
            waiting.insert(className);
            EXPECT_EQ(made, nullptr) << text << " -> " << className;
        }
    }
    // Names are put into seen only after they were found in built, so a difference here means that
    // a listed class has no name.
    EXPECT_EQ(seen, built) << "every built class has a name in the table";
    std::string list;
    for (const std::string& w : waiting)
    {
        list += w + " ";
    }
    // Goes into the test report for reading and does not affect the result.
    RecordProperty("waiting", list);
}
} // namespace
