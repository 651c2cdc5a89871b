// Entities, the component map, lookups and casts.
#include "EntityTestSupport.h"

#include "entities/EntitySpawning.h"
#include "entities/LiveEntityMap.h"
#include "entities/ObjectCast.h"
#include "entities/VDeleteComponent.h"
#include "entities/VGUIDComponent.h"
#include "entities/VRespawnComponent.h"
#include "entities/VScriptComponent.h"
#include "entities/VTagComponent.h"

using namespace entitytest;

namespace
{

// Exercises how an entity files its components in an id-keyed map and how lookups, collecting
// passes, casts and the tag search read them back. The tests attach doubles with
// GetOrAddComponent, ask for them by exact or base class, and compare the returned pointers with
// what the map then holds. Counters such as ControllerDouble::attached and destroyed are static,
// so the exact counts expected here hold only when each test starts from zero.
class ComponentModelTest : public EntityTest
{
};

TEST_F(ComponentModelTest, AFindThroughTheBaseClassIsCollectedTwiceAndDeletedOnce)
{
    auto* entity = new VEntity();
    auto* player = entity->GetOrAddComponent<PlayerControllerDouble>();
    EXPECT_EQ(entity->GetComponents().GetCount(), 1);

    EXPECT_EQ(entity->GetComponent<ControllerDouble>(), player);
    // The base-class lookup leaves a second map entry pointing at the same player, so the count is
    // of entries, not of distinct components.
    EXPECT_EQ(entity->GetComponents().GetCount(), 2); // now also under the base's id

    VArray<VComponent*> all;
    all.Add(nullptr); // not emptied first
    CollectComponents(entity, all);
    // The null put in beforehand plus two entries for one player make three. Code that walks this
    // array can meet the same component twice.
    ASSERT_EQ(all.count, 3u);
    EXPECT_EQ(all[1], player);
    EXPECT_EQ(all[2], player);

    // Two keys share one pointer, so the entity must delete by distinct component; deleting once
    // per entry would free the player twice.
    delete entity;
    EXPECT_EQ(ControllerDouble::destroyed, 1);
}

TEST_F(ComponentModelTest, AnExactEntryWithoutTheClassGivesNoFallback)
{
    VEntity entity;
    auto* base = entity.GetOrAddComponent<ControllerDouble>();
    // The exact id is present: a base-class component is no player controller.
    EXPECT_EQ(entity.GetComponent<PlayerControllerDouble>(), nullptr);
    // A lookup that finds nothing adds no entry, so the count stays at one.
    EXPECT_EQ(entity.GetComponents().GetCount(), 1);
    // ControllerDouble derives from VSerialComponent, so a request for the wider class finds it,
    // while the request for the narrower one above did not.
    EXPECT_EQ(entity.GetComponent<VSerialComponent>(), base);
    EXPECT_EQ(entity.GetComponent<VDeleteComponent>(), nullptr);
}

TEST_F(ComponentModelTest, GetOrAddReturnsTheExistingOneWithoutAttachingAgain)
{
    VEntity entity;
    auto* first = entity.GetOrAddComponent<ControllerDouble>();
    EXPECT_EQ(first->owner, &entity);
    EXPECT_EQ(ControllerDouble::attached, 1);
    EXPECT_EQ(entity.GetOrAddComponent<ControllerDouble>(), first);
    EXPECT_EQ(ControllerDouble::attached, 1);
    // A derived one counts as present.
    VEntity other;
    auto* player = other.GetOrAddComponent<PlayerControllerDouble>();
    // Only the derived component's own attach raises the counter from 1 to 2; the base-class
    // request returns that object and attaches nothing.
    EXPECT_EQ(other.GetOrAddComponent<ControllerDouble>(), player);
    EXPECT_EQ(ControllerDouble::attached, 2);
}

TEST_F(ComponentModelTest, IsATable)
{
    VEntity entity;
    VGUIDComponent* guid = entity.GetOrAddComponent<VGUIDComponent>();
    VDeleteComponent* del = entity.GetOrAddComponent<VDeleteComponent>();
    // Each row gives an object, a class id and whether the object is of that class. The GUID
    // component is a VDefinedComponent but no VSerialComponent, which is what keeps it out of the
    // serial passes.
    struct Case
    {
        const VRTTIBase* object;
        uint32_t type;
        bool expected;
    } cases[] = {
        {guid, VSerialComponent::StaticTypeId(), false}, {guid, VDefinedComponent::StaticTypeId(), true},
        {del, VComponent::StaticTypeId(), true},         {del, VRTTIBase::StaticTypeId(), true},
        {del, VEntity::StaticTypeId(), false},           {del, VSerialComponent::StaticTypeId(), true},
        {del, VRespawnComponent::StaticTypeId(), false}, {&entity, VEntity::StaticTypeId(), true},
        {&entity, VActorEntity::StaticTypeId(), false},  {&entity, VComponent::StaticTypeId(), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.object->IsA(c.type), c.expected) << HashedString(c.type).GetText();
    }
    // The static form needs no object. The relation runs one way: an actor is an entity, but the
    // plain entity in the table is no actor.
    EXPECT_TRUE(VActorEntity::StaticIsA(VEntity::StaticTypeId()));
    // A class id is computed from the class name without regard to case, so the lower-case
    // spelling gives the same value.
    EXPECT_EQ(VDeleteComponent::StaticTypeId(), VRTTIBase::TypeIdOfName("vdeletecomponent"));
}

TEST_F(ComponentModelTest, SortedPassesPutTheRandomStreamsFirstAndSkipTheGuid)
{
    VEntity entity;
    std::vector<std::string> order;
    // The saver is attached before the random stream, so the expected order cannot come from the
    // order of attaching.
    auto* saver = entity.GetOrAddComponent<SaverComponent>();
    saver->order = &order;
    auto* rng = entity.GetOrAddComponent<RngDouble>();
    rng->order = &order;
    entity.GetOrAddComponent<VGUIDComponent>();
    VArray<VSerialComponent*> serials;
    CollectSerialComponents(&entity, serials);
    // Three components are attached but two collected, because the GUID one is not serial.
    ASSERT_EQ(serials.count, 2u);
    EXPECT_EQ(serials[0], rng);
    EXPECT_EQ(serials[1], saver);
    // Finishing the spawn visits the serial components in the same sorted order; both doubles
    // write their name into the shared vector, which shows it.
    FinishEntitySpawn(&entity, HashedString(), Handle());
    EXPECT_EQ(order, (std::vector<std::string>{"rng", "saver"}));
}

TEST_F(ComponentModelTest, CompareComponentOrderWithNulls)
{
    RngDouble rng;
    SaverComponent saver;
    EXPECT_LT(CompareComponentOrder(&rng, &saver), 0);
    EXPECT_GT(CompareComponentOrder(&saver, &rng), 0);
    // A null on either side compares as equal, so nothing is read through it. Such ties give nulls
    // no definite place among sorted components.
    EXPECT_EQ(CompareComponentOrder(nullptr, &rng), 0);
    EXPECT_EQ(CompareComponentOrder(&rng, nullptr), 0);
}

TEST_F(ComponentModelTest, ObjectCastWalksFromShapesAndComponentsToTheEntity)
{
    VEntity entity;
    VDeleteComponent* del = entity.GetOrAddComponent<VDeleteComponent>();
    SaverComponent* saver = entity.GetOrAddComponent<SaverComponent>();
    ShapeDouble shape;
    shape.ownerObject = saver; // as an entity's shapes are owned by its spatial component
    ShapeDouble stray;
    SaverComponent loose; // never attached

    // The walk goes from the shape to its ownerObject, the saver, then to the saver's entity, and
    // from there to the component asked for.
    EXPECT_EQ(ObjectCast<VDeleteComponent>(&shape), del);
    EXPECT_EQ(ObjectCast<VEntity>(&shape), &entity);
    EXPECT_EQ(ObjectCast<VEntity>(saver), &entity);
    EXPECT_EQ(ObjectCast<VDeleteComponent>(saver), del);
    EXPECT_EQ(ObjectCast<VDeleteComponent>(&entity), del);
    EXPECT_EQ(ObjectCast<SaverComponent>(saver), saver);
    // The cast only searches: a class the entity lacks gives null and is not added.
    EXPECT_EQ(ObjectCast<VRespawnComponent>(&shape), nullptr);
    // With no owner set the walk has nowhere to go and ends in null, as it does for the unattached
    // component on the next line.
    EXPECT_EQ(ObjectCast<VDeleteComponent>(&stray), nullptr);
    EXPECT_EQ(ObjectCast<VEntity>(&loose), nullptr);
    EXPECT_EQ(ObjectCast<VEntity>(static_cast<VRTTIBase*>(nullptr)), nullptr);
    // Neither an entity nor a component class: only the object itself.
    EXPECT_EQ(ObjectCast<ShapeDouble>(saver), nullptr);
    EXPECT_EQ(ObjectCast<ShapeDouble>(&shape), &shape);

    // CheckedCast tests the object itself and never follows owners, so the saver gives null here
    // although ObjectCast reached its entity.
    EXPECT_EQ(CheckedCast<VEntity>(saver), nullptr);
    EXPECT_EQ(CheckedCast<VComponent>(saver), saver);
    EXPECT_EQ(CheckedCast<VEntity>(&entity), &entity);
    EXPECT_EQ(ObjectCast<VDeleteComponent>(entity.GetHandle()), del);
}

TEST_F(ComponentModelTest, GetTargetComponentResolvesSelfAndOther)
{
    VEntity a;
    VEntity b;
    VDeleteComponent* da = a.GetOrAddComponent<VDeleteComponent>();
    VDeleteComponent* db = b.GetOrAddComponent<VDeleteComponent>();
    // The word picks the handle, "Self" the first and "other" the second. Either may name a
    // component or an entity, since both lead to the entity's own component.
    EXPECT_EQ(GetTargetComponent<VDeleteComponent>("Self", da->GetHandle(), b.GetHandle()), da);
    EXPECT_EQ(GetTargetComponent<VDeleteComponent>("other", da->GetHandle(), b.GetHandle()), db);
    // An unknown word gives null and does not fall back to self.
    EXPECT_EQ(GetTargetComponent<VDeleteComponent>("Player", da->GetHandle(), b.GetHandle()), nullptr);
}

TEST_F(ComponentModelTest, FindTaggedThroughTheIndex)
{
    VArray<Handle> found;
    // This placeholder shows that FindTagged empties the array first: the search below yields two
    // handles, not three.
    found.Add(Handle());
    VEntity* first = SpawnEntity<VEntity>(Id("tagged.vdd"));
    VEntity* second = SpawnEntity<VEntity>(Id("tagged.vdd"));
    SpawnEntity<VEntity>(Id("classes.vdd"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetComponent<VTagComponent>()->Tags.count, 2u); // duplicates and nameless skipped

    VTagComponent::FindTagged(found, Id("Enemy"));
    ASSERT_EQ(found.count, 2u);
    // In the order of LiveEntityMap: ascending address.
    VEntity* low = first < second ? first : second;
    // Allocation order does not fix the addresses, so the expected first result is worked out by
    // comparing the pointers.
    EXPECT_EQ(found[0], low->GetHandle());

    VTagComponent::FindTagged(found, Id("nobody"));
    EXPECT_EQ(found.count, 0u);

    // Destroying takes the entity out of the search at once: the next call finds only the second
    // one.
    DestroyEntity(first);
    VTagComponent::FindTagged(found, Id("flying"));
    ASSERT_EQ(found.count, 1u);
    EXPECT_EQ(found[0], second->GetHandle());
    // Entities made without a definition are not listed and not found.
    VEntity unlisted;
    unlisted.GetOrAddComponent<VTagComponent>()->Tags.Add(Id("flying"));
    VTagComponent::FindTagged(found, Id("flying"));
    EXPECT_EQ(found.count, 1u);
}

} // namespace
