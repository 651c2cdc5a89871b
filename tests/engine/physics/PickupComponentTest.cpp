// Picking up: attachment to the picker, once in its carried list, physics
// and shadow, and the refusals of the "pickup" word.
#include "ComponentsTestSupport.h"

#include "entities/ScriptCommands.h"
#include "physics/VBasingComponent.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VPickupComponent.h"
#include "physics/VShadowComponent.h"
#include "physics/VSpatialComponent.h"

using namespace componenttest;

namespace
{
class PickupComponentTest : public ComponentFixture
{
};

TEST_F(PickupComponentTest, APickedUpEntityRidesItsPickerOnceInItsList)
{
    VEntity* gem = SpawnDef("scene_gem");
    VEntity* hero = SpawnDef("spawn_point");
    VEntity* shelf = SpawnDef("spawn_point");
    ASSERT_NE(shelf, nullptr);
    VSpatialComponent* body = gem->GetComponent<VSpatialComponent>();
    body->Current.position = VVec3(7, 8, 0);
    body->Previous.position = VVec3(1, 1, 0);
    VBasingComponent* gemBasing = gem->GetOrAddComponent<VBasingComponent>();
    VBasingComponent* heroBasing = hero->GetOrAddComponent<VBasingComponent>();
    VBasingComponent* shelfBasing = shelf->GetOrAddComponent<VBasingComponent>();
    VPhysicsComponent* physics = gem->GetOrAddComponent<VPhysicsComponent>();
    VShadowComponent* shadow = gem->GetOrAddComponent<VShadowComponent>();
    shadow->Locked = true;
    // Resting on a shelf first: picking up takes it off the shelf.
    gemBasing->BaseOn(shelf->GetHandle());
    ASSERT_EQ(gemBasing->Base, shelf);

    ExecuteScriptCommand("pickup", gem->GetHandle(), hero->GetHandle());
    EXPECT_EQ(gemBasing->Base, hero);
    EXPECT_TRUE(gemBasing->HardAttach);
    EXPECT_FLOAT_EQ(gemBasing->BaseOffset.z, 1.8f);
    ASSERT_EQ(heroBasing->Carried.count, 1u);
    EXPECT_EQ(heroBasing->Carried[0], gem);
    EXPECT_EQ(shelfBasing->Carried.count, 0u);
    EXPECT_FLOAT_EQ(body->Previous.position.x, 7.0f) << "no interpolation from where it was";
    EXPECT_TRUE(physics->bPhysicsDisabled);
    EXPECT_FALSE(shadow->Locked);

    gemBasing->BaseOffset = VVec3();
    gemBasing->HardAttach = false;
    ExecuteScriptCommand("pickup", gem->GetHandle(), hero->GetHandle());
    EXPECT_EQ(heroBasing->Carried.count, 1u);
    EXPECT_TRUE(gemBasing->HardAttach) << "set again";
    EXPECT_FLOAT_EQ(gemBasing->BaseOffset.z, 1.8f);
}

TEST_F(PickupComponentTest, NothingHappensWithoutBasingOrAnEntityPicker)
{
    VEntity* gem = SpawnDef("scene_gem");
    VEntity* hero = SpawnDef("spawn_point");
    ASSERT_NE(hero, nullptr);
    VBasingComponent* gemBasing = gem->GetOrAddComponent<VBasingComponent>();
    ExecuteScriptCommand("pickup", gem->GetHandle(), hero->GetHandle()); // the hero has no basing
    EXPECT_EQ(gemBasing->Base, nullptr);
    VBasingComponent* heroBasing = hero->GetOrAddComponent<VBasingComponent>();
    // The other is a component, not an entity: picked up by none.
    ExecuteScriptCommand("pickup", gem->GetHandle(), gem->GetComponent<VPickupComponent>()->GetHandle());
    EXPECT_EQ(gemBasing->Base, nullptr);
    // The context has no pickup component.
    ExecuteScriptCommand("pickup", hero->GetHandle(), gem->GetHandle());
    EXPECT_EQ(heroBasing->Base, nullptr);
    EXPECT_EQ(gemBasing->Carried.count, 0u);
}

TEST_F(PickupComponentTest, ACarriedEntityWithoutBasingIsLeftAlone)
{
    VEntity* gem = SpawnDef("spawn_point");
    VEntity* hero = SpawnDef("spawn_point");
    ASSERT_NE(hero, nullptr);
    hero->GetOrAddComponent<VBasingComponent>();
    gem->GetOrAddComponent<VPickupComponent>();
    // The carried one has no basing: no physics change either.
    VPhysicsComponent* physics = gem->GetOrAddComponent<VPhysicsComponent>();
    ExecuteScriptCommand("pickup", gem->GetHandle(), hero->GetHandle());
    EXPECT_FALSE(physics->bPhysicsDisabled);
}
} // namespace
