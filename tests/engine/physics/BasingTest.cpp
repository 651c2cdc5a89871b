// Basing: roles, landing on a parent through the motion step, hard
// attachment, the allegiance rule, release on death and destruction, and
// that no base's list keeps an entity based elsewhere.
#include "WorldTestSupport.h"

#include "entities/ComponentRegistry.h"
#include "entities/VAllegianceComponent.h"
#include "entities/VDeleteComponent.h"
#include "physics/VFacingComponent.h"

#include <memory>

using namespace worldtest;
using spatialtest::Actor;
using spatialtest::BoxDefinition;

namespace
{
// Checks both ends of the link between an entity and its base: the entity's pointer to the base
// and the base's list of what it carries. Actors are built with a role, joined directly or through
// a contact during a motion step, and then moved, killed or destroyed. The two ends must change
// together, so most tests read them both. Events are gathered in a list shared by all actors, and
// tests that count after a setup of their own clear it first.
class BasingTest : public WorldFixture
{
};

TEST_F(BasingTest, TheRegistryBuildsTheWorldComponentsByTheirNames)
{
    // Some names share a class: "Base" builds the same component as "Basing", and "Attachment" the
    // same as "Attach". The two lists are matched by index and must keep the same order.
    const char* const names[] = {"Basing", "Base", "Facing", "Attach", "Attachment", "Shadow", "Melee"};
    const char* const classes[] = {"VBasingComponent",     "VBasingComponent",     "VFacingComponent",
                                   "VAttachmentComponent", "VAttachmentComponent", "VShadowComponent",
                                   "VMeleeComponent"};
    for (int i = 0; i < 7; ++i)
    {
        // A new entity each time, so a component added under one name cannot be found again under
        // the next.
        VEntity entity;
        VComponent* made = AddComponentByName(&entity, Id(names[i]));
        ASSERT_NE(made, nullptr) << names[i];
        EXPECT_EQ(made->GetTypeId(), VRTTIBase::TypeIdOfName(classes[i])) << names[i];
    }
}

TEST_F(BasingTest, RoleTextsSetFlagsAndNeverClearThem)
{
    struct Case
    {
        const char* role;
        bool parent;
        bool child;
    };
    // The case of the letters does not matter, three words stand for both roles, and an unknown
    // word sets neither flag instead of failing the load.
    const Case cases[] = {{"parent", true, false}, {"CHILD", false, true}, {"Both", true, true},
                          {"any", true, true},     {"either", true, true}, {"sideways", false, false}};
    for (const Case& c : cases)
    {
        VEntity entity;
        VBasingComponent* b = AddLoaded<VBasingComponent>(&entity, Element("Basing", {{"Role", c.role}}));
        EXPECT_EQ(b->CanBeParent, c.parent) << c.role;
        EXPECT_EQ(b->CanBeChild, c.child) << c.role;
    }
    VEntity entity;
    VBasingComponent* b = AddLoaded<VBasingComponent>(&entity, Element("Basing", {{"Role", "parent"}}));
    VArray<VString> strings;
    // A second load adds to the first. The child role joins the parent role already held, so data
    // loaded in layers can widen the roles but not take one away.
    b->Load(Element("Basing", {{"Role", "child"}, {"HardAttach", "true"}, {"Impart", "0.5"}}), strings,
            false);
    EXPECT_TRUE(b->CanBeParent);
    EXPECT_TRUE(b->CanBeChild);
    EXPECT_TRUE(b->HardAttach);
    EXPECT_FLOAT_EQ(b->Impart, 0.5f);
}

TEST_F(BasingTest, AnImpartThatIsNoFiniteNumberKeepsTheEarlierOne)
{
    VEntity entity;
    VBasingComponent* b = AddLoaded<VBasingComponent>(&entity, Element("Basing", {{"Impart", "0.25"}}));
    VArray<VString> strings;
    // "1e99" is a proper number but too large for a float, so it must be turned down like the
    // infinities. One of these taken over would spread into any sum that uses Impart.
    for (const char* text : {"nan", "inf", "-inf", "1e99"})
    {
        b->Load(Element("Basing", {{"Impart", text}}), strings, false);
        EXPECT_FLOAT_EQ(b->Impart, 0.25f) << text;
    }
}

TEST_F(BasingTest, LandingOnAParentBasesOnceAndSideBySideDoesNot)
{
    // Up is towards negative y in this test, so the first mover, going towards positive y, is
    // falling.
    gWorldUp = VVec3(0.0f, -1.0f, 0.0f);
    struct Case
    {
        const char* moverRole;
        const char* platformRole;
        VVec3 platformAt;
        VVec3 velocity;
        bool based;
    };
    const Case cases[] = {
        {"child", "parent", VVec3(0, 10, 0), VVec3(0, 600, 0), true},  // lands from above
        {"both", "both", VVec3(10, 0, 0), VVec3(600, 0, 0), false},    // side by side
        {"parent", "child", VVec3(0, 10, 0), VVec3(0, 600, 0), false}, // roles the wrong way
    };
    for (const Case& c : cases)
    {
        // The cases share one list of events, and each counts its own.
        EventNotes().clear();
        const EZNode solid = BoxDefinition(VVec3(5, 5, 1), true);
        const EZNode soft = BoxDefinition(VVec3(1, 1, 1), false);
        Actor platform = BasingActor(c.platformAt, c.platformRole, &solid);
        Actor mover = BasingActor(VVec3(0, 0, 0), c.moverRole, &soft);
        // At 600 units a second a step covers 10 units, which is the distance between the two
        // centres. The further steps repeat the contact, and OnBased must still be noted just
        // once.
        for (int step = 0; step < 4; ++step)
        {
            // Set again before each step, because a contact may have changed it.
            mover.Velocity() = c.velocity;
            IntegrateSpatial(mover.spatial, 1.0f / 60.0f);
        }
        SCOPED_TRACE(c.moverRole);
        EXPECT_EQ(Basing(mover)->Base == platform.entity.get(), c.based);
        EXPECT_EQ(CountNotes("OnBased"), c.based ? 1 : 0);
        EXPECT_EQ(Basing(platform)->Carried.count, c.based ? 1u : 0u);
        EXPECT_EQ(Basing(platform)->Base, nullptr);
    }
}

TEST_F(BasingTest, TryBaseNeedsTheRolesAndANormalCloseToUp)
{
    struct Case
    {
        VVec3 normal;
        bool based;
    };
    // The normal's part along up, which is z here, must be above 0.8. A slope of 30 degrees gives
    // 0.866 and is accepted; 0.8 itself is refused, and so are walls and ceilings.
    const Case cases[] = {{VVec3(0, 0, 1), true},
                          {VVec3(0.5f, 0, 0.866f), true},
                          {VVec3(0.6f, 0, 0.8f), false}, // exactly 0.8 is not above it
                          {VVec3(1, 0, 0), false},
                          {VVec3(0, 0, -1), false}};
    for (const Case& c : cases)
    {
        Actor child = BasingActor(VVec3(), "child");
        Actor base = BasingActor(VVec3(), "parent");
        EXPECT_EQ(VBasingComponent::TryBase(Basing(child), Basing(base), c.normal), c.based);
        EXPECT_EQ(Basing(child)->Base != nullptr, c.based);
    }
    Actor a = BasingActor(VVec3(), "child");
    Actor b = BasingActor(VVec3(), "child");
    // The normal is perfect here, so the refusal comes from the roles alone: neither of the two
    // can be a parent.
    EXPECT_FALSE(VBasingComponent::TryBase(Basing(a), Basing(b), VVec3(0, 0, 1)));

    // A contact from below bases the other on this one.
    Actor above = BasingActor(VVec3(), "both");
    Actor below = BasingActor(VVec3(), "both");
    VCollisionResult contact;
    // Seen from the lower entity the normal points down, so the pair is turned round. Both actors
    // hold both roles, which leaves the direction of the contact to decide who carries whom.
    contact.Normal = VVec3(0, 0, -1);
    VBasingComponent::BaseOnContact(Basing(below), contact, Basing(above));
    EXPECT_EQ(Basing(above)->Base, below.entity.get());
    EXPECT_EQ(Basing(below)->Base, nullptr);
}

TEST_F(BasingTest, AHardAttachmentIgnoresNewBasesUntilForced)
{
    Actor holder = BasingActor(VVec3(10, 0, 0), "parent");
    Actor other = BasingActor(VVec3(50, 0, 0), "parent");
    Actor item = BasingActor(VVec3(12, 0, 3), "child");
    Basing(item)->BaseOn(holder.entity->GetHandle());
    // Keeps the present distance to the base, (12, 0, 3) - (10, 0, 0) = (2, 0, 3), and makes the
    // attachment hard.
    Basing(item)->CaptureBaseOffset();
    EXPECT_TRUE(Basing(item)->HardAttach);
    spatialtest::ExpectVec(Basing(item)->BaseOffset, VVec3(2, 0, 3));

    // Refused without any trace: the item keeps its holder and the other base's list stays empty.
    Basing(item)->BaseOn(other.entity->GetHandle());
    EXPECT_EQ(Basing(item)->Base, holder.entity.get());
    EXPECT_EQ(Basing(other)->Carried.count, 0u);
    // The result tells a caller whether the entity was let go. Without force a hard attachment
    // answers false and nothing changes.
    EXPECT_FALSE(Basing(item)->UnbaseSelf(false));
    EXPECT_EQ(Basing(item)->Base, holder.entity.get());

    // Force also clears the hard flag. If it stayed set, the item would refuse its next ordinary
    // base.
    EXPECT_TRUE(Basing(item)->UnbaseSelf(true));
    EXPECT_EQ(Basing(item)->Base, nullptr);
    EXPECT_FALSE(Basing(item)->HardAttach);
    EXPECT_EQ(Basing(holder)->Carried.count, 0u);
    ASSERT_EQ(CountNotes("OnUnbased"), 1);
    // The event names the entity that left, not the base it left.
    EXPECT_EQ(EventNotes().back().other, item.entity->GetHandle());
}

// The offset turns round when the entity faces the other way from its source picture, not simply
// when it faces left. A source that faces left and an entity that faces left match, so x stays 3.
// The stored offset keeps its sign; the flip is made on reading.
TEST_F(BasingTest, AMirroredEntitysOffsetFlipsInX)
{
    Actor item = BasingActor(VVec3(), "child");
    Basing(item)->BaseOffset = VVec3(3, 1, 2);
    VFacingComponent* facing = item.entity->GetOrAddComponent<VFacingComponent>();
    facing->Facing = VFacingComponent::kLeft;
    spatialtest::ExpectVec(Basing(item)->GetBaseOffset(), VVec3(-3, 1, 2));
    facing->SourceFacesLeft = true;
    spatialtest::ExpectVec(Basing(item)->GetBaseOffset(), VVec3(3, 1, 2));
    facing->Facing = VFacingComponent::kRight;
    spatialtest::ExpectVec(Basing(item)->GetBaseOffset(), VVec3(-3, 1, 2));
}

TEST_F(BasingTest, APlayerMayRideAPassiveEntityButNotTheOtherWayRound)
{
    struct Case
    {
        int32_t child; // 0: no allegiance component
        int32_t base;
        bool based;
    };
    // Equal allegiances may be based on each other, and unequal ones are refused in these cases
    // except for 1 on 4, which works in that direction alone. If either side has no allegiance
    // component, the rule does not apply.
    const Case cases[] = {{1, 4, true},  {4, 1, false}, {2, 2, true},
                          {1, 2, false}, {0, 2, true},  {3, 0, true}};
    for (const Case& c : cases)
    {
        Actor child = BasingActor(VVec3(), "child");
        Actor base = BasingActor(VVec3(), "parent");
        if (c.child != 0)
        {
            child.entity->GetOrAddComponent<VAllegianceComponent>()->MyAllegiance = c.child;
        }
        if (c.base != 0)
        {
            base.entity->GetOrAddComponent<VAllegianceComponent>()->MyAllegiance = c.base;
        }
        Basing(child)->BaseOn(base.entity->GetHandle());
        EXPECT_EQ(Basing(child)->Base == base.entity.get(), c.based) << c.child << " on " << c.base;
        EXPECT_EQ(Basing(base)->Carried.count, c.based ? 1u : 0u);
    }
}

TEST_F(BasingTest, NoBaseWithoutABasingComponentOrWhenDead)
{
    Actor child = BasingActor(VVec3(), "child");
    Actor bare = spatialtest::MakeActor(VVec3());
    // The base has no component that could list what it carries, so the link could not be kept
    // from both ends and is not made at all.
    Basing(child)->BaseOn(bare.entity->GetHandle());
    EXPECT_EQ(Basing(child)->Base, nullptr);

    Actor dead = BasingActor(VVec3(), "parent");
    // The flag is set directly, without the kill that would take the roles away. The refusal
    // therefore comes from the flag itself, as the parent role is still there.
    dead.entity->GetOrAddComponent<VDeleteComponent>()->Dead = true;
    Basing(child)->BaseOn(dead.entity->GetHandle());
    EXPECT_EQ(Basing(child)->Base, nullptr);
    EXPECT_EQ(CountNotes("OnBased"), 0);
}

TEST_F(BasingTest, ABaseThatDiesReleasesEveryCarriedEntity)
{
    Actor base = BasingActor(VVec3(), "both");
    Actor first = BasingActor(VVec3(), "child");
    Actor second = BasingActor(VVec3(), "child");
    Actor below = BasingActor(VVec3(), "parent");
    // The base stands on something itself, so its death has to undo links in both directions.
    Basing(base)->BaseOn(below.entity->GetHandle());
    Basing(first)->BaseOn(base.entity->GetHandle());
    Basing(second)->BaseOn(base.entity->GetHandle());
    // Makes one of the two attachments hard, to show that a dying base releases that one as well.
    Basing(second)->CaptureBaseOffset();
    EventNotes().clear();

    base.entity->GetOrAddComponent<VDeleteComponent>()->Kill(false);

    // Three links end: the carried entities leave in the order they were added, and then the base
    // leaves its own base.
    ASSERT_EQ(CountNotes("OnUnbased"), 3);
    EXPECT_EQ(EventNotes()[0].other, first.entity->GetHandle());
    EXPECT_EQ(EventNotes()[1].other, second.entity->GetHandle());
    EXPECT_EQ(EventNotes()[2].other, base.entity->GetHandle()); // it left its own base
    EXPECT_EQ(Basing(base)->Carried.count, 0u);
    EXPECT_EQ(Basing(below)->Carried.count, 0u);
    EXPECT_EQ(Basing(first)->Base, nullptr);
    EXPECT_EQ(Basing(second)->Base, nullptr);
    EXPECT_FALSE(Basing(second)->HardAttach);
    // The roles go with the death, which is what makes the refusal below work even with a perfect
    // normal.
    EXPECT_FALSE(Basing(base)->CanBeParent);
    EXPECT_FALSE(Basing(base)->CanBeChild);
    // A dead entity can neither carry nor be carried again.
    EXPECT_FALSE(VBasingComponent::TryBase(Basing(first), Basing(base), VVec3(0, 0, 1)));
}

TEST_F(BasingTest, DestroyingEitherSideLeavesNoReferenceBehind)
{
    // Held by pointer so that the base can be destroyed in the middle of the test while the child
    // lives on.
    auto base = std::make_unique<Actor>(BasingActor(VVec3(), "parent"));
    Actor child = BasingActor(VVec3(), "child");
    Basing(child)->BaseOn(base->entity->GetHandle());
    {
        // The inner block ends the passenger's life first. Its entry must leave the base's list,
        // or the list would name an entity that is gone.
        Actor passenger = BasingActor(VVec3(), "child");
        Basing(passenger)->BaseOn(base->entity->GetHandle());
        EXPECT_EQ(Basing(*base)->Carried.count, 2u);
    }
    EXPECT_EQ(Basing(*base)->Carried.count, 1u);
    EXPECT_EQ(Basing(*base)->Carried[0], child.entity.get());
    base.reset();
    EXPECT_EQ(Basing(child)->Base, nullptr);
    // One event for the passenger that was destroyed and one for the child that lost its base.
    EXPECT_EQ(CountNotes("OnUnbased"), 2);
}

TEST_F(BasingTest, EveryNewBaseTakesTheEntityOutOfItsOldBasesList)
{
    Actor first = BasingActor(VVec3(), "parent");
    Actor second = BasingActor(VVec3(), "parent");
    Actor picker = BasingActor(VVec3(), "parent");
    Actor item = BasingActor(VVec3(), "child");

    Basing(item)->BaseOn(first.entity->GetHandle());
    // An entity has one base at a time. Taking the second must remove the item from the first
    // one's list, or both would go on carrying it.
    Basing(item)->BaseOn(second.entity->GetHandle());
    EXPECT_EQ(Basing(first)->Carried.count, 0u);
    ASSERT_EQ(Basing(second)->Carried.count, 1u);

    // A pick-up hard-attaches quietly, but still leaves the old base.
    EventNotes().clear();
    // The offset is given here and not measured from the positions. No OnBased is sent, but the
    // old base still reports OnUnbased.
    Basing(item)->HardAttachTo(picker.entity.get(), VVec3(0, 0, 1.8f));
    EXPECT_EQ(Basing(second)->Carried.count, 0u);
    ASSERT_EQ(Basing(picker)->Carried.count, 1u);
    EXPECT_EQ(Basing(item)->Base, picker.entity.get());
    EXPECT_TRUE(Basing(item)->HardAttach);
    spatialtest::ExpectVec(Basing(item)->BaseOffset, VVec3(0, 0, 1.8f));
    EXPECT_EQ(CountNotes("OnUnbased"), 1);
    EXPECT_EQ(CountNotes("OnBased"), 0);

    // Picking it up again adds it once but sets the offset again.
    Basing(item)->HardAttachTo(picker.entity.get(), VVec3(0, 0, 2));
    EXPECT_EQ(Basing(picker)->Carried.count, 1u);
    EXPECT_FLOAT_EQ(Basing(item)->BaseOffset.z, 2.0f);

    // The old bases can go without touching the item.
    second.entity.reset();
    first.entity.reset();
    EXPECT_EQ(Basing(item)->Base, picker.entity.get());
    EXPECT_EQ(Basing(picker)->Carried.count, 1u);
}

TEST_F(BasingTest, AnEntityBasedAgainByAnUnbasedHandlerKeepsItsNewBase)
{
    // Made by hand because its component needs an event binding in its definition: when OnUnbased
    // is raised, the action bases the item on whatever RebaseTarget names.
    Actor old = spatialtest::MakeActor(VVec3());
    EZNode element = Element("Basing", {{"Role", "parent"}});
    EZNode binding;
    binding.SetName(Id("Event"));
    binding.SetText(Id("Name"), "OnUnbased");
    EZNode action;
    action.SetName(Id("Action"));
    action.SetText(Id("Text"), "worldrebase");
    binding.AddChild(action);
    element.AddChild(binding);
    AddLoaded<VBasingComponent>(old.entity.get(), element);
    Actor next = BasingActor(VVec3(), "parent");
    Actor item = BasingActor(VVec3(), "child");
    RebaseTarget() = next.entity->GetHandle();

    Basing(item)->BaseOn(old.entity->GetHandle());
    // The handler runs inside this call and gives the item a new base. The old link must be fully
    // undone before the event goes out; clearing the base afterwards would wipe out the new one
    // and leave the item in a list it does not point to.
    Basing(item)->UnbaseSelf(false);
    // The target is shared state, so it is emptied to keep a later event from basing something on
    // this actor.
    RebaseTarget() = Handle();
    EXPECT_EQ(Basing(item)->Base, next.entity.get());
    ASSERT_EQ(Basing(next)->Carried.count, 1u);
    EXPECT_EQ(Basing(old)->Carried.count, 0u);
}

// The motion and collision code asks through these free functions and not through the component.
// The test checks that they give the real component's answers, with the roles as combined flags,
// and that a link made through a hook is the same link the component sees.
TEST_F(BasingTest, TheHooksAnswerForTheRealComponent)
{
    Actor base = BasingActor(VVec3(), "parent");
    Actor child = BasingActor(VVec3(), "both");
    EXPECT_EQ(spatialentity::BasingRoles(base.entity.get()), kBasingRoleParent);
    EXPECT_EQ(spatialentity::BasingRoles(child.entity.get()), kBasingRoleParent | kBasingRoleChild);
    spatialentity::BaseOn(child.entity.get(), base.entity.get());
    VArray<Handle> carried;
    spatialentity::CollectCarried(base.entity.get(), carried);
    ASSERT_EQ(carried.count, 1u);
    EXPECT_EQ(carried[0], child.entity->GetHandle());
    EXPECT_TRUE(collisionentity::IsBasedOn(child.entity.get(), base.entity.get()));
    EXPECT_FALSE(spatialentity::IsHardAttached(child.entity.get()));
    // Capturing the offset is what turns the soft link into a hard one, so the hook's answer
    // changes from false to true.
    Basing(child)->CaptureBaseOffset();
    EXPECT_TRUE(spatialentity::IsHardAttached(child.entity.get()));
    EXPECT_EQ(VBasingComponent::GetBase(child.spatial), base.entity.get());
}

TEST_F(BasingTest, CarryingMovesTheCarriedAndCallsItsCallbacks)
{
    gWorldUp = VVec3(0.0f, -1.0f, 0.0f);
    static int calls = 0;
    // A static keeps its value when the test is run again in the same process, so it is cleared by
    // hand.
    calls = 0;
    const EZNode soft = BoxDefinition(VVec3(1, 1, 1), false);
    Actor platform = BasingActor(VVec3(0, 0, 0), "parent", &soft);
    // Up is towards negative y, so -5 places the rider above the platform.
    Actor rider = BasingActor(VVec3(0, -5, 0), "child", &soft);
    Basing(rider)->CarryCallbacks.Add(
        [](VEntity*, VEntity*, bool, bool, bool)
        {
            ++calls;
            return false;
        });
    Basing(rider)->BaseOn(platform.entity->GetHandle());
    platform.Velocity() = VVec3(60, 0, 0);
    IntegrateSpatial(platform.spatial, 1.0f / 60.0f);
    // A speed of 60 over a sixtieth of a second moves the platform by 1, and the rider must follow
    // by the same amount. The rider has no speed of its own, so the movement comes from being
    // carried.
    spatialtest::ExpectVec(rider.Position(), VVec3(1, -5, 0));
    EXPECT_EQ(calls, 1);
}
} // namespace
