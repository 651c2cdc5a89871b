/*
 * Pins down how objects, the serials they receive and the handles that carry those serials work
 * together. An object takes a serial when it is constructed, and resolving a handle looks for the
 * object now living under that number. A serial can also be reserved under a GUID, outlive its
 * object, and be handed to a later object by a rebind. The registry and its counter belong to the
 * whole process, so the tests compare serials with one another instead of with fixed numbers and
 * use up the reservations they make. The tests at the end check class type ids and the inheritance
 * test built on them.
 */
#include "foundation/VHandleRegistry.h"
#include "foundation/Handle.h"
#include "foundation/VCoreApp.h"
#include "foundation/VRTTIBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

class Thing : public VRTTIBase
{
    VOST_RTTI(Thing, VRTTIBase)
};

class RegistryTest : public ::testing::Test
{
protected:
    VHandleRegistry* Registry() { return VHandleRegistry::GetInstance(); }
};

TEST_F(RegistryTest, HandleResolvesWhileTheObjectLivesAndIsNullAfterwards)
{
    auto thing = std::make_unique<Thing>();
    Handle h = Handle::FromObject(thing.get());
    ASSERT_FALSE(h.IsNull());
    EXPECT_EQ(h.Resolve(), thing.get());
    // The bare number must be enough to find the object, since a saved reference has nothing else.
    EXPECT_EQ(Handle(h.GetSerial()).Resolve(), thing.get());
    thing.reset();
    EXPECT_EQ(h.Resolve(), nullptr);
    // Many new objects later the serial still names nothing.
    std::vector<std::unique_ptr<Thing>> crowd;
    for (int i = 0; i < 500; ++i)
    {
        crowd.push_back(std::make_unique<Thing>());
    }
    EXPECT_EQ(h.Resolve(), nullptr);
}

TEST_F(RegistryTest, NullAndUnknownSerialsResolveToNothing)
{
    EXPECT_EQ(Handle().Resolve(), nullptr);
    EXPECT_EQ(Handle::FromObject(nullptr), Handle());
    Thing probe;
    // The probe holds the newest serial and the counter only climbs, so a number 1000 higher has
    // not been given out yet.
    EXPECT_EQ(Handle(probe.GetHandle().GetSerial() + 1000).Resolve(), nullptr);
}

TEST_F(RegistryTest, SerialsIncreaseByOneAndAreNeverReused)
{
    // Declared outside the block because the first object must be gone before the loop starts; a
    // registry that recycled freed serials would show it there.
    uint32_t previous;
    {
        Thing first;
        previous = first.GetHandle().GetSerial();
    }
    for (int i = 0; i < 50; ++i)
    {
        Thing next;
        // Exact steps of one hold only while nothing else takes a serial in between. If the first
        // object got 40, the loop expects 41 to 90.
        EXPECT_EQ(next.GetHandle().GetSerial(), previous + 1);
        previous = next.GetHandle().GetSerial();
    }
}

TEST_F(RegistryTest, SerialCounterSurvivesANewRegistry)
{
    uint32_t before;
    {
        Thing a;
        before = a.GetHandle().GetSerial();
    }
    // The counter has to live outside the instance. If it restarted with a new registry, a handle
    // kept from before could suddenly name an unrelated object such as b.
    VHandleRegistry::DestroyInstance();
    Thing b;
    EXPECT_GT(b.GetHandle().GetSerial(), before);
    EXPECT_EQ(Handle::FromObject(&b).Resolve(), &b);
}

TEST_F(RegistryTest, CopiesAreObjectsOfTheirOwn)
{
    Thing a;
    // Copy construction must register b under a serial of its own; a copied serial would make two
    // objects claim one number.
    Thing b(a);
    Thing c;
    // Taken before the assignment, which must leave the identity of c as it was.
    const Handle cBefore = c.GetHandle();
    c = a;
    EXPECT_NE(a.GetHandle(), b.GetHandle());
    EXPECT_EQ(b.GetHandle().Resolve(), &b);
    EXPECT_EQ(c.GetHandle(), cBefore);
    EXPECT_EQ(a.GetHandle().Resolve(), &a);
}

TEST_F(RegistryTest, ReservingAFreshSerialAdvancesTheCounter)
{
    // The GUIDs differ from test to test, so a reservation in one cannot affect another.
    const uint32_t guid = 0xA1000001u;
    // Zero asks for a fresh serial; the despawn test below passes an existing one instead.
    Handle reserved = Registry()->MapGuid(guid, 0);
    ASSERT_FALSE(reserved.IsNull());
    EXPECT_EQ(Registry()->FindGuid(reserved.GetSerial()), guid);
    Thing next;
    EXPECT_EQ(next.GetHandle().GetSerial(), reserved.GetSerial() + 1);
    EXPECT_EQ(reserved.Resolve(), nullptr);
    // Clean up the reservation for other tests.
    Registry()->RebindGuid(&next, guid);
}

TEST_F(RegistryTest, MappingAMappedGuidAgainChangesNothing)
{
    const uint32_t guid = 0xA1000002u;
    Handle first = Registry()->MapGuid(guid, 0);
    Handle again = Registry()->MapGuid(guid, 0);
    // A repeated mapping returns a null handle, not the earlier one. GetOrMapGuid is the call that
    // yields the serial either way.
    EXPECT_TRUE(again.IsNull());
    EXPECT_EQ(Registry()->GetOrMapGuid(guid), first.GetSerial());
    EXPECT_EQ(Registry()->FindGuid(first.GetSerial()), guid);
    Thing sink;
    Registry()->RebindGuid(&sink, guid);
}

TEST_F(RegistryTest, EntitySpawnedAgainTakesBackItsSerial)
{
    const uint32_t guid = 0xA1000003u;
    auto entity = std::make_unique<Thing>();
    const Handle firstLife = entity->GetHandle();
    // Despawn: the entity keeps its serial reserved under its GUID.
    Registry()->MapGuid(guid, firstLife.GetSerial());
    // The reservation was made while the entity still lived, and its destruction must not remove
    // it.
    entity.reset();
    EXPECT_EQ(firstLife.Resolve(), nullptr);
    EXPECT_EQ(Registry()->FindGuid(firstLife.GetSerial()), guid);

    auto respawned = std::make_unique<Thing>();
    // Saved now because the rebind replaces it. With 70 for the first life and 71 here, the object
    // ends up under 70 and 71 names nothing.
    const uint32_t givenSerial = respawned->GetHandle().GetSerial();
    Registry()->RebindGuid(respawned.get(), guid);
    EXPECT_EQ(firstLife.Resolve(), respawned.get());
    EXPECT_EQ(respawned->GetHandle(), firstLife);
    EXPECT_EQ(Registry()->FindGuid(firstLife.GetSerial()), VHandleRegistry::kNoGuid);
    // The constructor-given serial is dropped.
    EXPECT_EQ(Handle(givenSerial).Resolve(), nullptr);
    // Destruction has to release the serial held now, not the one from the constructor, or
    // firstLife would lead to freed memory.
    respawned.reset();
    EXPECT_EQ(firstLife.Resolve(), nullptr);
}

TEST_F(RegistryTest, ReferenceFromSavedDataResolvesOnceTheEntitySpawns)
{
    const uint32_t guid = 0xA1000004u;
    Handle reference(Registry()->GetOrMapGuid(guid));
    EXPECT_FALSE(reference.IsNull());
    // Repeated lookups give the same serial, so several saved references to one GUID agree before
    // the entity exists.
    EXPECT_EQ(Registry()->GetOrMapGuid(guid), reference.GetSerial());
    EXPECT_EQ(reference.Resolve(), nullptr);
    Thing entity;
    Registry()->RebindGuid(&entity, guid);
    EXPECT_EQ(reference.Resolve(), &entity);
}

TEST_F(RegistryTest, RebindWithoutReservationOrObjectDoesNothing)
{
    Thing entity;
    const Handle own = entity.GetHandle();
    Registry()->RebindGuid(&entity, 0xA1000005u);
    EXPECT_EQ(entity.GetHandle(), own);
    EXPECT_EQ(own.Resolve(), &entity);

    const uint32_t guid = 0xA1000006u;
    Handle reserved = Registry()->MapGuid(guid, 0);
    // A null object must not use up the reservation.
    Registry()->RebindGuid(nullptr, guid);
    EXPECT_EQ(Registry()->FindGuid(reserved.GetSerial()), guid);
    Registry()->RebindGuid(&entity, guid);
}

TEST_F(RegistryTest, EnsureInstanceLeavesAGoneRegistryAlone)
{
    VHandleRegistry::DestroyInstance();
    VCoreApp::SetHandleRegistryGone(true);
    EXPECT_EQ(VHandleRegistry::EnsureInstance(), nullptr);
    EXPECT_EQ(VHandleRegistry::GetExisting(), nullptr);
    {
        // Objects destroyed late still find a fresh registry.
        Thing late;
        // Constructing an object brings a registry into being even with the flag set, whereas
        // EnsureInstance above refused to.
        EXPECT_NE(VHandleRegistry::GetExisting(), nullptr);
        EXPECT_EQ(late.GetHandle().Resolve(), &late);
    }
    // The flag is global and would otherwise carry over into later tests.
    VCoreApp::SetHandleRegistryGone(false);
    EXPECT_NE(VHandleRegistry::EnsureInstance(), nullptr);
}

// A chain of three classes and an unrelated one.
class Base1 : public VRTTIBase
{
    VOST_RTTI(Base1, VRTTIBase)
};
class Base2 : public Base1
{
    VOST_RTTI(Base2, Base1)
};
class Leaf : public Base2
{
    VOST_RTTI(Leaf, Base2)
};
class Other : public VRTTIBase
{
    VOST_RTTI(Other, VRTTIBase)
};

TEST(TypeIds, IsAHoldsForTheClassAndEveryBaseUpToTheRoot)
{
    Leaf leaf;
    // Going through the root type shows that the answers come from the object's real class.
    const VRTTIBase& asRoot = leaf;
    EXPECT_EQ(asRoot.GetTypeId(), Leaf::StaticTypeId());
    for (uint32_t id :
         {Leaf::StaticTypeId(), Base2::StaticTypeId(), Base1::StaticTypeId(), VRTTIBase::StaticTypeId()})
    {
        EXPECT_TRUE(asRoot.IsA(id)) << id;
    }
    EXPECT_FALSE(asRoot.IsA(Other::StaticTypeId()));

    Base1 middle;
    EXPECT_TRUE(middle.IsA(Base1::StaticTypeId()));
    // The relation runs one way: a Leaf is a Base1, but a Base1 is not a Leaf.
    EXPECT_FALSE(middle.IsA(Leaf::StaticTypeId()));
    EXPECT_FALSE(middle.IsA(Base2::StaticTypeId()));
}

TEST(TypeIds, RootIsOnlyItself)
{
    VRTTIBase root;
    EXPECT_TRUE(root.IsA(VRTTIBase::StaticTypeId()));
    EXPECT_FALSE(root.IsA(Leaf::StaticTypeId()));
    EXPECT_EQ(root.GetTypeId(), VRTTIBase::TypeIdOfName("VRTTIBase"));
}

TEST(TypeIds, AreTheHashedIdsOfTheClassNamesIgnoringCase)
{
    EXPECT_EQ(Leaf::StaticTypeId(), VRTTIBase::TypeIdOfName("Leaf"));
    EXPECT_EQ(Leaf::StaticTypeId(), VRTTIBase::TypeIdOfName("LEAF"));
    EXPECT_NE(Leaf::StaticTypeId(), Other::StaticTypeId());
    EXPECT_NE(Leaf::StaticTypeId(), Base2::StaticTypeId());
}

} // namespace
