// The collision component: definitions, refusals, enabling, body switches,
// blocking rules and touch events.
#include "CollisionTestSupport.h"
#include "TestTileWorld.h"
#include "entities/ComponentRegistry.h"
#include "entities/ObjectCast.h"
#include "entities/VDeleteComponent.h"
#include "foundation/VCoreApp.h"
#include "physics/VCollisionComponent.h"

#include <string>
#include <vector>

using namespace collisiontest;

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// One Primitive element before it becomes a node. A null name or type leaves that key out, and the
// two flags tell a missing Extents or Offset child from one that holds zeros. Tests need the
// difference: an entry without a type changes an earlier shape of the same name instead of making
// a new one.
struct Prim
{
    const char* name = nullptr;
    const char* type = nullptr;
    VVec3 extents;
    bool hasExtents = false;
    VVec3 offset;
    bool hasOffset = false;
    std::vector<std::pair<const char*, const char*>> values;
};

// Nests a Vector element inside the named one, with the numbers as text. std::to_string prints six
// decimals, so 0.5 becomes 0.500000, NAN becomes nan and 1e30 becomes a long run of digits. That
// is how the refusal test gets unusable numbers as far as the loader.
EZNode VectorChild(const char* name, const VVec3& v)
{
    EZNode holder;
    holder.SetName(Id(name));
    EZNode vec;
    vec.SetName(Id("Vector"));
    vec.SetText(Id("X"), std::to_string(v.x).c_str());
    vec.SetText(Id("Y"), std::to_string(v.y).c_str());
    vec.SetText(Id("Z"), std::to_string(v.z).c_str());
    holder.AddChild(vec);
    return holder;
}

// Children are added in the order of prims. Tests that repeat a name depend on this, because a
// later entry replaces or changes the earlier one.
EZNode Definition(const std::vector<Prim>& prims,
                  std::vector<std::pair<const char*, const char*>> values = {})
{
    EZNode node;
    node.SetName(Id("Collision"));
    for (const auto& [k, v] : values)
    {
        node.SetText(Id(k), v);
    }
    for (const Prim& p : prims)
    {
        EZNode e;
        e.SetName(Id("Primitive"));
        if (p.name != nullptr)
        {
            e.SetText(Id("Name"), p.name);
        }
        if (p.type != nullptr)
        {
            e.SetText(Id("Type"), p.type);
        }
        for (const auto& [k, v] : p.values)
        {
            e.SetText(Id(k), v);
        }
        if (p.hasExtents)
        {
            e.AddChild(VectorChild("Extents", p.extents));
        }
        if (p.hasOffset)
        {
            e.AddChild(VectorChild("Offset", p.offset));
        }
        node.AddChild(e);
    }
    return node;
}

// The extents are half sizes: a 1 in x gives a box 2 wide. Filter, Response and Default are left
// to values, so a box without them shows the loader's defaults.
Prim Box(const char* name, VVec3 extents, std::vector<std::pair<const char*, const char*>> values = {})
{
    Prim p;
    p.name = name;
    p.type = "Box";
    p.extents = extents;
    p.hasExtents = true;
    p.values = std::move(values);
    return p;
}

// Carries the runtime type name VAttachmentComponent instead of its own, which is what makes an
// entity holding it count as attached. It adds no placement or visibility behaviour.
class StandInAttachment : public VComponent
{
    VOST_RTTI(VAttachmentComponent, VComponent)
};

// Totals over all components passed to Listen, not per component. A test with two listening actors
// therefore sees the calls of both sides added together.
int gTouchedOther = 0;
int gTouchedBy = 0;
int gTouch = 0;
std::vector<std::string> gOrder;

class CollisionComponentTest : public CollisionFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first: it replaces the collision world and installs the hook
        // through which an entity's TestSpatial is found as the owner of its shapes.
        CollisionFixture::SetUp();
        gTouchedOther = gTouchedBy = gTouch = 0;
        gOrder.clear();
    }
    void TearDown() override
    {
        // The application object the refusals' log lines made.
        VCoreApp::DestroyInstance();
        CollisionFixture::TearDown();
    }

    // An entity at the position with a collision component loaded from def.
    struct Actor
    {
        // The entity owns both components, so the two raw pointers below dangle as soon as it is
        // reset.
        std::unique_ptr<VEntity> entity = std::make_unique<VEntity>();
        VCollisionComponent* collision = nullptr;
        TestSpatial* spatial = nullptr;
    };
    Actor Make(const EZNode& def, VVec3 at = VVec3())
    {
        Actor a;
        // The owner and its position must be in place before Load, since the shapes made there
        // take their owner from the entity through the fixture's hook.
        a.spatial = a.entity->GetOrAddComponent<TestSpatial>();
        a.spatial->owner.position = at;
        a.collision = a.entity->GetOrAddComponent<VCollisionComponent>();
        VArray<VString> strings;
        // The last argument is false for a definition; the facing tests pass true when they load
        // saved data.
        a.collision->Load(def, strings, false);
        return a;
    }

    // Adds one listener for each of the three events. Each raises its own counter and appends a
    // word to gOrder, so a test can check both how often and in what sequence the events came.
    static void Listen(VCollisionComponent* c)
    {
        c->TouchedOtherListeners.Add(
            [](VEntity*, VCollisionInterface*, VCollisionInterface*, const VCollisionResult*, void*)
            {
                ++gTouchedOther;
                gOrder.push_back("other");
                return false;
            });
        c->TouchedByOtherListeners.Add(
            [](VEntity*, VCollisionInterface*, VCollisionInterface*, const VCollisionResult*, void*)
            {
                ++gTouchedBy;
                gOrder.push_back("by");
                return false;
            });
        c->TouchListeners.Add(
            [](VEntity*, VCollisionInterface*, VCollisionInterface*, const VCollisionResult*, void*)
            {
                ++gTouch;
                gOrder.push_back("touch");
                return false;
            });
    }
};

// A half extent of 4.5 spans 9, an odd whole number, so the box is shifted by 0.5 on that axis; 4
// spans 8 and stays. For 0.7 the span is 1.4, whose whole part 1 is odd, so it shifts as well.
// Negative extents are not shifted, z gets no shift in these cases, and a z of zero or less is
// replaced by 1.
TEST_F(CollisionComponentTest, OddWholeExtentsShiftTheOffset)
{
    struct Case
    {
        VVec3 extents;
        VVec3 wantOffset;
        float wantZ;
    };
    const Case cases[] = {
        {VVec3(4.5f, 1, 2), VVec3(0.5f, 0, 0), 2},        {VVec3(4, 1, 2), VVec3(0, 0, 0), 2},
        {VVec3(-4.5f, 1, 2), VVec3(0, 0, 0), 2},          {VVec3(1, 1.5f, 0), VVec3(0, 0.5f, 0), 1},
        {VVec3(0.5f, 0.7f, -3), VVec3(0.5f, 0.5f, 0), 1},
    };
    for (const Case& c : cases)
    {
        Actor a = Make(Definition({Box("Body", c.extents)}));
        // The cast is unchecked and relies on Box having written the type Box for this name.
        auto* box = static_cast<VCollisionBox*>(a.collision->FindPrimitive(Id("Body")));
        ASSERT_NE(box, nullptr);
        ExpectNear(box->GetOffset(), c.wantOffset);
        EXPECT_FLOAT_EQ(box->HalfExtents.z, c.wantZ);
        EXPECT_TRUE(box->IsSwitchable());
        // The value a box gets when its definition has no Filter key; a point without the key gets
        // 0, as the next test shows.
        EXPECT_EQ(box->GetFilter(), 1u);
        EXPECT_EQ(box->GetOwner(), &a.spatial->owner);
    }
}

// Covers three kinds of entry: one with a type makes a shape, one without a type changes the shape
// already loaded under that name, and one without a type whose name is unknown makes nothing. Type
// and response words match in either case.
TEST_F(CollisionComponentTest, KeysOfTheElementAndOfPrimitives)
{
    Prim point;
    point.name = "Feet";
    point.type = "point";
    Prim filtered = point;
    filtered.name = "Hand";
    // Masks are read as hexadecimal, with or without a prefix: the a further down becomes 10 and
    // the f0 of Sweep becomes 240.
    filtered.values = {{"Filter", "6"}};
    Prim change;
    change.name = "Body";
    change.values = {{"Filter", "a"}, {"Response", "BOUNCE"}};
    Prim ghost;
    ghost.name = "Nobody";
    ghost.values = {{"Filter", "3"}};
    Actor a = Make(Definition({Box("Body", VVec3(1, 1, 1), {{"Default", "true"}, {"Response", "REDIRECT"}}),
                               point, filtered, change, ghost},
                              {{"Sweep", "f0"}, {"Blocker", "TRUE"}, {"ShallowLedge", "yes"}}));
    EXPECT_EQ(a.collision->Sweep, 0xF0u);
    EXPECT_TRUE(a.collision->Blocker);
    EXPECT_FALSE(a.collision->ShallowLedge) << "only the text true counts";
    EXPECT_EQ(a.collision->DefaultPrimitive, Id("Body"));
    VCollisionInstance* body = a.collision->FindPrimitive(Id(""));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body, a.collision->FindPrimitive(Id("Body")));
    // Both values come from the later entry without a type, which overwrote the box's default
    // filter 1 and its REDIRECT response.
    EXPECT_EQ(body->GetFilter(), 0xAu);
    EXPECT_EQ(body->GetResponse(), kResponseBounce);
    EXPECT_EQ(a.collision->GetActivePrimitiveName(), Id("Body"));
    EXPECT_EQ(a.collision->GetActiveResponse(), kResponseBounce);
    EXPECT_EQ(a.collision->FindPrimitive(Id("Feet"))->GetFilter(), 0u);
    EXPECT_EQ(a.collision->FindPrimitive(Id("Hand"))->GetFilter(), 6u);
    EXPECT_EQ(a.collision->FindPrimitive(Id("Nobody")), nullptr);
}

// Words match in any mix of case, but as whole words: stopx does not count as stop. A word that is
// not known gives 1, the same value as slide.
TEST_F(CollisionComponentTest, ResponseWords)
{
    const std::pair<const char*, int32_t> cases[] = {{"stop", 0},   {"Slide", 1},     {"REDIRECT", 2},
                                                     {"bounce", 3}, {"penetrate", 4}, {"sticky", 1},
                                                     {"stopx", 1}};
    for (const auto& [word, want] : cases)
    {
        Actor a = Make(Definition({Box("B", VVec3(1, 1, 1), {{"Response", word}})}));
        EXPECT_EQ(a.collision->FindPrimitive(Id("B"))->GetResponse(), want) << word;
    }
}

// Three full definitions share one name, so each one takes the place of the one before. The
// world's count must rise by 1, not 3; a higher count would mean that a replaced box was still
// registered and could still be hit.
TEST_F(CollisionComponentTest, ReplacingANamedPrimitiveRemovesTheOldOneFromTheWorld)
{
    const uint32_t before = world->Interfaces.count;
    Actor a = Make(
        Definition({Box("Body", VVec3(1, 1, 1)), Box("Body", VVec3(2, 2, 2)), Box("Body", VVec3(3, 3, 3))}));
    EXPECT_EQ(world->Interfaces.count, before + 1);
    auto* box = static_cast<VCollisionBox*>(a.collision->FindPrimitive(Id("Body")));
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->HalfExtents.x, 3);
    // Destroying the entity must take the last box out of the world too. The box pointer above is
    // invalid from here on.
    a.entity.reset();
    EXPECT_EQ(world->Interfaces.count, before);
}

// Six entries go in and two shapes come out. An unknown type, a NaN or huge extent and a far
// offset each cost the whole shape, whereas a bad mask costs just the mask and the shape keeps its
// default.
TEST_F(CollisionComponentTest, OutsideDefinitionsAreRefused)
{
    Prim unknown;
    unknown.name = "Odd";
    unknown.type = "Sphere";
    Prim nanBox = Box("Nan", VVec3(NAN, 1, 1));
    Prim hugeBox = Box("Huge", VVec3(1e30f, 1, 1));
    Prim farPoint;
    farPoint.name = "Far";
    farPoint.type = "Point";
    farPoint.offset = VVec3(0, -1e9f, 0);
    farPoint.hasOffset = true;
    // Nine hexadecimal digits starting with 1 need 33 bits, one more than the mask holds. The
    // Sweep text below overflows in the same way and leaves Sweep with all bits set.
    Prim wideFilter = Box("Wide", VVec3(1, 1, 1), {{"Filter", "1FFFFFFFF"}});
    Prim paddedFilter = Box("Padded", VVec3(1, 1, 1), {{"Filter", "0x0000000C"}});
    const uint32_t before = world->Interfaces.count;
    Actor a = Make(
        Definition({unknown, nanBox, hugeBox, farPoint, wideFilter, paddedFilter}, {{"Sweep", "123456789"}}));
    EXPECT_EQ(a.collision->FindPrimitive(Id("Odd")), nullptr);
    EXPECT_EQ(a.collision->FindPrimitive(Id("Nan")), nullptr);
    EXPECT_EQ(a.collision->FindPrimitive(Id("Huge")), nullptr);
    EXPECT_EQ(a.collision->FindPrimitive(Id("Far")), nullptr);
    ASSERT_NE(a.collision->FindPrimitive(Id("Wide")), nullptr);
    EXPECT_EQ(a.collision->FindPrimitive(Id("Wide"))->GetFilter(), 1u) << "an overflowing mask is refused";
    EXPECT_EQ(a.collision->FindPrimitive(Id("Padded"))->GetFilter(), 0xCu)
        << "leading zeros and a prefix are fine";
    EXPECT_EQ(a.collision->Sweep, 0xFFFFFFFFu);
    // Wide and Padded are the two that were registered.
    EXPECT_EQ(world->Interfaces.count, before + 2);
}

// Enabling the component turns on the active body and the point but leaves Crouch off, because it
// is a switchable body that is not the active one. Without that rule, disabling and enabling an
// entity would leave it with two bodies at once.
TEST_F(CollisionComponentTest, SetEnabledKeepsInactiveSwitchablesOffAndTellsBothSides)
{
    Prim feet;
    feet.name = "Feet";
    feet.type = "Point";
    Actor other = Make(Definition({Box("Body", VVec3(1, 1, 1), {{"Default", "true"}})}), VVec3(1, 0, 0));
    Actor a = Make(Definition(
        {Box("Body", VVec3(1, 1, 1), {{"Default", "true"}}), Box("Crouch", VVec3(1, 1, 1)), feet}));
    // Listening starts after both actors are loaded, so whatever loading raised is not in the
    // counts.
    Listen(a.collision);
    Listen(other.collision);
    // Switching off first makes the next call a real change from disabled to enabled, which is
    // when the overlaps are reported.
    a.collision->SetEnabled(false);
    EXPECT_FALSE(a.collision->FindPrimitive(Id("Body"))->IsEnabled());
    a.collision->SetEnabled(true);
    EXPECT_TRUE(a.collision->FindPrimitive(Id("Body"))->IsEnabled());
    EXPECT_FALSE(a.collision->FindPrimitive(Id("Crouch"))->IsEnabled());
    EXPECT_TRUE(a.collision->FindPrimitive(Id("Feet"))->IsEnabled());
    // The body overlaps the other's body: each side gets other, touch, by,
    // touch. The feet overlap it too; a point raises nothing itself.
    EXPECT_EQ(gTouchedOther, 3);
    EXPECT_EQ(gTouchedBy, 3);
    EXPECT_EQ(gTouch, 6);
    const std::vector<std::string> want = {"other", "touch", "by",    "touch", "other", "touch",
                                           "by",    "touch", "other", "touch", "by",    "touch"};
    EXPECT_EQ(gOrder, want);
}

// A switch to a body that does not fit is remembered, not dropped, and is tried again later. Wide
// has half width 2 around x 0.5 and so reaches 2.5, into the solid cell; Body, shifted by 0.5,
// ends at 1.5 and fits beside it.
TEST_F(CollisionComponentTest, SetActivePrimitiveQueuesSwitchesAndRetries)
{
    // Declared before the actor, so the actor is destroyed first and the tile world outlives its
    // shapes.
    TestTileWorld tiles;
    TestOwner tileOwner;
    tiles.SetOwner(&tileOwner);
    tiles.cells[{2, 0}] = 1; // a solid cell beside the entity
    Actor a = Make(Definition({Box("Body", VVec3(0.5f, 0.5f, 1), {{"Default", "true"}}),
                               Box("Wide", VVec3(2, 0.5f, 1))}),
                   VVec3(0.5f, 0.5f, 0));
    a.collision->SetEnabled(true);
    a.collision->SetActivePrimitive(Id("Wide"));
    EXPECT_EQ(a.collision->QueuedPrimitive, Id("Wide")) << "the wide body would reach into the wall";
    EXPECT_EQ(a.collision->GetActivePrimitiveName(), Id("Body"));
    // The wall still stands, so the retry fails and must keep the request in the queue.
    a.collision->RetryQueuedPrimitive();
    EXPECT_EQ(a.collision->QueuedPrimitive, Id("Wide"));
    // The same name as the active one cancels the pending switch.
    a.collision->SetActivePrimitive(Id(""));
    EXPECT_TRUE(a.collision->QueuedPrimitive.IsNone());
    // Hint geometry alone does not obstruct.
    tiles.cells[{2, 0}] = 131;
    a.collision->SetActivePrimitive(Id("Wide"));
    EXPECT_TRUE(a.collision->QueuedPrimitive.IsNone());
    EXPECT_EQ(a.collision->GetActivePrimitiveName(), Id("Wide"));
    EXPECT_TRUE(a.collision->FindPrimitive(Id("Wide"))->IsEnabled()) << "enabled as the old one was";
    EXPECT_FALSE(a.collision->FindPrimitive(Id("Body"))->IsEnabled());
    // Queued while solid, switched by the tick once the wall is gone.
    tiles.cells[{2, 0}] = 1;
    a.collision->SetActivePrimitive(Id("Body"));
    EXPECT_EQ(a.collision->GetActivePrimitiveName(), Id("Body")) << "the narrow body fits";
    a.collision->SetActivePrimitive(Id("Wide"));
    EXPECT_EQ(a.collision->QueuedPrimitive, Id("Wide"));
    tiles.cells.clear();
    // Zero elapsed time is enough, because the retry depends on free space and not on a delay.
    a.collision->Tick(0.0f, 2);
    EXPECT_EQ(a.collision->GetActivePrimitiveName(), Id("Wide"));
    EXPECT_TRUE(a.collision->QueuedPrimitive.IsNone());
}

// Uses the same wall and the same bodies as the queue test, but the attached entity switches at
// once even though Wide does not fit. The new body takes over the enabled state of the old one,
// here disabled.
TEST_F(CollisionComponentTest, AnAttachedEntityAlwaysSwitchesAndADisabledBodyStaysOff)
{
    TestTileWorld tiles;
    TestOwner tileOwner;
    tiles.SetOwner(&tileOwner);
    tiles.cells[{2, 0}] = 1;
    Actor a = Make(Definition({Box("Body", VVec3(0.5f, 0.5f, 1), {{"Default", "true"}}),
                               Box("Wide", VVec3(2, 0.5f, 1))}),
                   VVec3(0.5f, 0.5f, 0));
    a.entity->GetOrAddComponent<StandInAttachment>();
    a.collision->SetEnabled(false);
    a.collision->SetActivePrimitive(Id("Wide"));
    EXPECT_EQ(a.collision->GetActivePrimitiveName(), Id("Wide"));
    EXPECT_FALSE(a.collision->FindPrimitive(Id("Wide"))->IsEnabled());
    // An unknown name leaves no active body at all. The following switch then has no old body to
    // copy the enabled state from, so Body keeps the disabled state set by SetEnabled.
    a.collision->SetActivePrimitive(Id("Missing"));
    EXPECT_EQ(a.collision->GetActivePrimitive(), nullptr);
    a.collision->SetActivePrimitive(Id("Body"));
    EXPECT_FALSE(a.collision->FindPrimitive(Id("Body"))->IsEnabled()) << "no old primitive: stays as it was";
}

TEST_F(CollisionComponentTest, ShallowLedgeIsLandedOnFromAboveOnly)
{
    // Up is now towards smaller y, so a move from y 0 to y 20 is a fall. The fixture's TearDown
    // puts the default back.
    gWorldUp = VVec3(0, -1, 0);
    Actor ledge = Make(Definition({Box("Body", VVec3(4, 0.5f, 1), {{"Default", "true"}})},
                                  {{"Blocker", "true"}, {"ShallowLedge", "true"}}),
                       VVec3(0, 10, 0));
    struct Case
    {
        const char* what;
        VVec3 from;
        VVec3 to;
        bool lands;
    };
    const Case cases[] = {
        {"from above", VVec3(0, 0, 0), VVec3(0, 20, 0), true},
        {"from below", VVec3(0, 20, 0), VVec3(0, 0, 0), false},
        {"from the side", VVec3(-20, 10, 0), VVec3(20, 10, 0), false},
    };
    for (const Case& c : cases)
    {
        TestOwner self;
        // Made directly and not loaded from a definition, so its half extent of 0.5 brings no
        // offset. It starts clear of the ledge in all three cases.
        auto mover = MakeBox(&self, VVec3(0.5f, 0.5f, 0.5f), false);
        VArray<VCollisionResult> out;
        Trace(c.from, c.to, mover.get(), out);
        // A trace that passes leaves one record, the end of the path. Landing adds the contact
        // before it, so index 1 holds the final position: 10 minus the mover's half height 0.5 and
        // a gap of 0.015 gives 9.485.
        EXPECT_EQ(out.count, c.lands ? 2u : 1u) << c.what;
        if (c.lands)
        {
            // The ledge's odd whole height moved it down by 0.5: its top is at 10.
            EXPECT_NEAR(out[1].Position.y, 10 - 0.5f - 0.015f, 1e-3f);
        }
        else
        {
            ExpectNear(out[out.count - 1].Position, c.to);
        }
    }
}

// The soft actor has no Blocker key, so the trace records the contact and runs on to the end,
// giving two records. The trace calls no listener by itself: the list ends with just the two
// entries that the explicit notification adds.
TEST_F(CollisionComponentTest, TraceNotificationsRaiseTheSpecificEventThenTouch)
{
    Actor soft = Make(Definition({Box("Body", VVec3(1, 1, 1), {{"Default", "true"}})}), VVec3(5, 0, 0));
    Actor mover = Make(Definition({Box("Body", VVec3(1, 1, 1), {{"Default", "true"}})}), VVec3(0, 0, 0));
    Listen(soft.collision);
    VCollisionInstance* body = mover.collision->GetActivePrimitive();
    VArray<VCollisionResult> out;
    Trace(VVec3(0, 0, 0), VVec3(10, 0, 0), body, out);
    ASSERT_EQ(out.count, 2u) << "a soft box is recorded and passed";
    VCollisionInstance* hit = soft.collision->GetActivePrimitive();
    // Record 0 is the contact with the soft box; record 1 is the end of the path.
    hit->NotifyTouchedByOther(hit, body, &out[0]);
    const std::vector<std::string> want = {"by", "touch"};
    EXPECT_EQ(gOrder, want);
}
} // namespace

namespace
{
TEST_F(CollisionComponentTest, RegisteredByNameAndReachedThroughItsShapes)
{
    // Must come before the lookup by name, as a name whose class is not registered gives null.
    RegisterPhysicsComponents();
    VEntity entity;
    entity.GetOrAddComponent<TestSpatial>();
    VComponent* added = AddComponentByName(&entity, Id("Collision"));
    ASSERT_NE(added, nullptr);
    ASSERT_TRUE(added->IsA(VCollisionComponent::StaticTypeId()));
    auto* collision = static_cast<VCollisionComponent*>(added);
    VArray<VString> strings;
    collision->Load(Definition({Box("Body", VVec3(1, 1, 1), {{"Default", "true"}})}), strings, false);
    // Starts from a shape and must arrive at the very component that holds it, which lets code
    // that was handed a hit shape find its way back.
    EXPECT_EQ(ObjectCast<VCollisionComponent>(collision->GetActivePrimitive()), collision);
    EXPECT_NE(AddComponentByName(&entity, Id("SurfaceOverride")), nullptr);
}
} // namespace

namespace
{
TEST_F(CollisionComponentTest, AKilledEntityStopsColliding)
{
    // Called twice on purpose: a repeated registration must leave killing an entity in working
    // order.
    RegisterPhysicsComponents();
    RegisterPhysicsComponents();
    Actor a = Make(Definition({Box("Body", VVec3(1, 1, 1), {{"Default", "true"}})}));
    ASSERT_TRUE(a.collision->GetActivePrimitive()->IsEnabled());
    // The actor still owns the entity after the kill, so its body can be asked for its state
    // below.
    a.entity->GetOrAddComponent<VDeleteComponent>()->Kill(false);
    EXPECT_FALSE(a.collision->GetActivePrimitive()->IsEnabled());
    uint32_t ours = 0;
    for (auto fn : VDeleteComponent::GetKillHooks().callbacks)
    {
        // Slots in the hook list can be null, so just the filled ones are counted.
        ours += fn != nullptr ? 1 : 0;
    }
    EXPECT_GE(ours, 1u);
}
} // namespace
