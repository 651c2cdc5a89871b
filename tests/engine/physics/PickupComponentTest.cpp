// Picking up: attachment to the picker, once in its carried list, physics
// and shadow, and the refusals of the "pickup" word.
#include "ComponentsTestSupport.h"

#include "entities/ScriptCommands.h"
#include "physics/VPickupComponent.h"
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
    ASSERT_NE(hero, nullptr);
    VSpatialComponent* body = gem->GetComponent<VSpatialComponent>();
    body->Current.position = VVec3(7, 8, 0);
    body->Previous.position = VVec3(1, 1, 0);
    Stand().hard[gem] = false;
    Stand().hard[hero] = false;
    ExecuteScriptCommand("pickup", gem->GetHandle(), hero->GetHandle());
    EXPECT_EQ(Stand().base[gem], hero->GetHandle());
    EXPECT_TRUE(Stand().hard[gem]);
    EXPECT_FLOAT_EQ(Stand().offset[gem].z, 1.8f);
    EXPECT_FLOAT_EQ(body->Previous.position.x, 7.0f) << "no interpolation from where it was";
    EXPECT_TRUE(Stand().physicsDisabled[gem]);
    EXPECT_TRUE(Stand().shadowUnlocked[gem]);
    Stand().offset[gem] = VVec3();
    Stand().hard[gem] = false;
    ExecuteScriptCommand("pickup", gem->GetHandle(), hero->GetHandle());
    EXPECT_EQ(Stand().carried[hero].size(), 1u);
    EXPECT_TRUE(Stand().hard[gem]) << "set again";
    EXPECT_FLOAT_EQ(Stand().offset[gem].z, 1.8f);
}

TEST_F(PickupComponentTest, NothingHappensWithoutBasingOrAnEntityPicker)
{
    VEntity* gem = SpawnDef("scene_gem");
    VEntity* hero = SpawnDef("spawn_point");
    ASSERT_NE(hero, nullptr);
    Stand().hard[gem] = false;
    ExecuteScriptCommand("pickup", gem->GetHandle(), hero->GetHandle()); // the hero has no basing
    EXPECT_EQ(Stand().base.count(gem), 0u);
    Stand().hard[hero] = false;
    // The other is a component, not an entity: picked up by none.
    ExecuteScriptCommand("pickup", gem->GetHandle(), gem->GetComponent<VPickupComponent>()->GetHandle());
    EXPECT_EQ(Stand().base.count(gem), 0u);
    // The context has no pickup component.
    ExecuteScriptCommand("pickup", hero->GetHandle(), gem->GetHandle());
    EXPECT_EQ(Stand().base.count(hero), 0u);
}
} // namespace
