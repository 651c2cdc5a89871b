// The spatial component: definition and saved state, registration, the
// collision owner, interpolation, translation and the draw matrices.
#include "SpatialTestSupport.h"
#include "entities/ComponentRegistry.h"
#include "entities/EZNodeAccessors.h"
#include "entities/ObjectCast.h"

#include <cmath>

using namespace spatialtest;

namespace
{
// Builds name > Vector > coordinates. A coordinate that is not listed is left out entirely, not
// written as 0, which is what lets a test see the loader keep an old value. Values are text, so
// the loader's parsing is exercised too.
EZNode VectorElement(const char* name, std::vector<std::pair<const char*, const char*>> values)
{
    EZNode holder;
    holder.SetName(Id(name));
    EZNode vec;
    vec.SetName(Id("Vector"));
    for (const auto& [k, v] : values)
    {
        vec.SetText(Id(k), v);
    }
    holder.AddChild(vec);
    return holder;
}

// Most vectors name just some of their coordinates on purpose, to show what happens to the rest.
// The rotation is nested one level deeper: Angle sits on Vector, and Axis is a child of it.
EZNode SpatialDefinition()
{
    EZNode node;
    node.SetName(Id("Spatial"));
    node.AddChild(VectorElement("Position", {{"X", "10"}, {"Y", "20"}}));
    node.AddChild(VectorElement("Velocity", {{"X", "-3"}}));
    node.AddChild(VectorElement("Acceleration", {{"Y", "980"}}));
    node.AddChild(VectorElement("Scale", {{"X", "2"}}));
    EZNode rotation;
    rotation.SetName(Id("Rotation"));
    EZNode vec;
    vec.SetName(Id("Vector"));
    vec.SetText(Id("Angle"), "3.14159265");
    EZNode axis;
    axis.SetName(Id("Axis"));
    // Length 2 instead of 1, so that a loader which did not normalise would give a wrong
    // quaternion.
    axis.SetText(Id("Z"), "2");
    vec.AddChild(axis);
    rotation.AddChild(vec);
    node.AddChild(rotation);
    return node;
}

using SpatialComponentTest = SpatialFixture;

TEST_F(SpatialComponentTest, DefinitionSetsTheGivenCoordinatesAndAllFourTransforms)
{
    VSpatialComponent s;
    s.Current.position = VVec3(1, 2, 3);
    VArray<VString> strings;
    s.Load(SpatialDefinition(), strings, false);
    // X and Y come from the definition; Z is not given, so the 3 set beforehand stays. In the same
    // way the missing scale coordinates stay at 1 and the missing velocities at 0.
    ExpectVec(s.Current.position, VVec3(10, 20, 3));
    ExpectVec(s.Current.velocity, VVec3(-3, 0, 0));
    ExpectVec(s.Current.acceleration, VVec3(0, 980, 0));
    ExpectVec(s.Current.scale, VVec3(2, 1, 1));
    // The angle is in radians. Half of pi is a quarter turn, so w = cos = 0 and z = sin = 1 for
    // the unit axis.
    EXPECT_NEAR(s.Current.rotation.w, 0.0f, 1e-4f);
    EXPECT_NEAR(s.Current.rotation.z, 1.0f, 1e-4f) << "the axis is normalised";
    // The other transforms must start equal to Current; otherwise the first blended frame would
    // slide in from the origin.
    for (const SpatialTransform* t : {&s.Previous, &s.InterpPrevious, &s.Interpolated})
    {
        ExpectVec(t->position, s.Current.position);
        ExpectVec(t->acceleration, s.Current.acceleration);
        EXPECT_NEAR(t->rotation.z, 1.0f, 1e-4f);
    }
}

TEST_F(SpatialComponentTest, SaveAndLoadRoundTripTheFourSavedValuesButNotRotation)
{
    VSpatialComponent a;
    VArray<VString> strings;
    a.Load(SpatialDefinition(), strings, false);
    a.Current.position = VVec3(-12.5f, 7.25f, 1.0f);
    a.Current.velocity = VVec3(30, -40, 0);
    EZNode saved;
    a.Save(saved, strings);
    // The record is a child named EZNode with one key for each vector, written as three numbers
    // with six decimals and a space between them.
    EXPECT_EQ(saved.FindChild(0, Id("EZNode")).GetValue(Id("Game_Curr.Position")), "-12.500000 7.250000 1.000000");

    VSpatialComponent b;
    b.Load(SpatialDefinition(), strings, false);
    // The flag true selects the saved layout. The record goes on top of the definition, and the
    // order matters: loading the definition second would put its position and velocity back.
    b.Load(saved, strings, true);
    ExpectVec(b.Current.position, a.Current.position);
    ExpectVec(b.Current.velocity, a.Current.velocity);
    ExpectVec(b.Current.acceleration, a.Current.acceleration);
    ExpectVec(b.Current.scale, a.Current.scale);
    // Loading a record also refreshes the other transforms, so a restored entity does not blend
    // from its place in the definition.
    ExpectVec(b.Previous.position, a.Current.position);
    ExpectVec(b.Interpolated.position, a.Current.position);
    ExpectVec(b.InterpPrevious.position, a.Current.position);

    // A key absent from the record keeps the definition's value.
    EZNode partial;
    EZNodeWriteVec3(partial, Id("Game_Curr.Velocity"), VVec3(1, 1, 1));
    VSpatialComponent c;
    c.Load(SpatialDefinition(), strings, false);
    c.Load(partial, strings, true);
    // The position is still the definition's: X 10, Y 20 and the untouched Z of 0.
    ExpectVec(c.Current.position, VVec3(10, 20, 0));
    ExpectVec(c.Current.velocity, VVec3(1, 1, 1));
}

TEST_F(SpatialComponentTest, DamagedSavedVectorsAreRefusedAndTheOldValuesStay)
{
    // One bad coordinate is enough to refuse the whole vector: in the second case the two zeros
    // are not taken either. The last case is finite as written but larger than a float can hold,
    // about 3.4e38, so it must be refused as well.
    const char* cases[] = {"nan 0 0", "0 inf 0", "1 2 -inf", "1e39 0 0"};
    for (const char* text : cases)
    {
        VSpatialComponent s;
        s.Current.position = VVec3(4, 5, 6);
        EZNode saved;
        saved.GetOrAddChild(Id("EZNode")).SetText(Id("Game_Curr.Position"), text);
        VArray<VString> strings;
        s.Load(saved, strings, true);
        ExpectVec(s.Current.position, VVec3(4, 5, 6));
    }
    // Garbage reads as zeros, which are values like any others.
    VSpatialComponent s;
    EZNode saved;
    // Text that is no number is not refused, because the zeros it reads as are finite. The scale
    // therefore really becomes 0 and does not stay at 1.
    saved.GetOrAddChild(Id("EZNode")).SetText(Id("Game_Curr.Scale"), "garbage");
    VArray<VString> strings;
    s.Load(saved, strings, true);
    ExpectVec(s.Current.scale, VVec3(0, 0, 0));
}

TEST_F(SpatialComponentTest, RegisteredUnderItsNamesAndOwnsTheEntitysPrimitives)
{
    // The lookups by name below depend on this registration.
    RegisterPhysicsComponents();
    VEntity entity;
    VComponent* a = AddComponentByName(&entity, Id("Space"));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsA(VSpatialComponent::StaticTypeId()));
    // Both names lead to the same type, and the entity keeps one component of it: the second call
    // returns the existing one.
    EXPECT_EQ(AddComponentByName(&entity, Id("Spatial")), a);
    VComponent* p = AddComponentByName(&entity, Id("pusher"));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsA(VPusherComponent::StaticTypeId()));
    EXPECT_TRUE(VPusherComponent::StaticIsA(VSerialComponent::StaticTypeId()));

    auto* spatial = static_cast<VSpatialComponent*>(a);
    spatial->Current.position = VVec3(3, 4, 0);
    auto* collision = entity.GetOrAddComponent<VCollisionComponent>();
    VArray<VString> strings;
    collision->Load(BoxDefinition(VVec3(1, 1, 1), true), strings, false);
    VCollisionInstance* body = collision->GetActivePrimitive();
    ASSERT_NE(body, nullptr);
    // The cast picks the VCollisionOwner part of the component, whose address can differ from that
    // of the whole object.
    EXPECT_EQ(body->GetOwner(), static_cast<VCollisionOwner*>(spatial));
    // The body has no position of its own here. It reads the owner's Current position, since
    // Interpolated was never set.
    ExpectVec(body->WorldPosition(), VVec3(3, 4, 0));
    EXPECT_EQ(ObjectCast<VSpatialComponent>(body), spatial);
}

TEST_F(SpatialComponentTest, PusherFlagsReadTrueOnlyForTheWordTrue)
{
    struct Case
    {
        const char* text;
        bool want;
    };
    const Case cases[] = {{"true", true}, {"TRUE", true}, {"yes", false}, {"1", false}, {"", false}};
    for (const Case& c : cases)
    {
        VPusherComponent p;
        // Starts from the opposite value, so the check fails if Load leaves the flag alone. This
        // matters for the empty text, which is a present key and must read as false, unlike an
        // absent one.
        p.CanPush = !c.want;
        EZNode node;
        node.SetText(Id("CanPush"), c.text);
        node.SetText(Id("CanBePushed"), c.text);
        VArray<VString> strings;
        p.Load(node, strings, false);
        EXPECT_EQ(p.CanPush, c.want) << c.text;
        EXPECT_EQ(p.CanBePushed, c.want) << c.text;
    }
    VPusherComponent p;
    p.CanPush = true;
    VArray<VString> strings;
    p.Load(EZNode(), strings, false);
    EXPECT_TRUE(p.CanPush) << "an absent key keeps the value";
}

TEST_F(SpatialComponentTest, InterpolateBlendsPreviousTowardsCurrentAndKeepsTheFrameBefore)
{
    VSpatialComponent s;
    s.Previous.position = VVec3(0, 0, 0);
    s.Current.position = VVec3(8, -4, 2);
    s.Previous.scale = VVec3(1, 1, 1);
    s.Current.scale = VVec3(3, 1, 1);
    VQuat::FromAxisAngle(s.Current.rotation, VVec3(0, 0, 1), 1.0f);
    // A value the blend could not produce, so it can be recognised in InterpPrevious. It arrives
    // there only if the old Interpolated is copied before being overwritten.
    s.Interpolated.position = VVec3(100, 100, 100);
    s.Interpolate(0.25f);
    ExpectVec(s.InterpPrevious.position, VVec3(100, 100, 100));
    // A quarter of the way from 0 to (8, -4, 2). The scale goes from 1 to 3 and so reaches 1 +
    // 0.25 x 2 = 1.5.
    ExpectVec(s.Interpolated.position, VVec3(2, -1, 0.5f));
    ExpectVec(s.Interpolated.scale, VVec3(1.5f, 1, 1));
    VQuat quarter;
    VQuat::FromAxisAngle(quarter, VVec3(0, 0, 1), 0.25f);
    // The turn must advance evenly: a quarter of 1 radian is 0.25. A normalised linear blend would
    // give a z near 0.1227 instead of 0.1247, well outside the tolerance.
    EXPECT_NEAR(s.Interpolated.rotation.w, quarter.w, 1e-4f);
    EXPECT_NEAR(s.Interpolated.rotation.z, quarter.z, 1e-4f);
}

TEST_F(SpatialComponentTest, WorldMatrixPutsTheSpriteOnTheCamerasPixelGrid)
{
    struct Case
    {
        float value;
        float camera;
        float want;
    };
    // The fraction of the coordinate is compared with that of the camera. At 10.5 with camera 0
    // they differ by exactly 0.5, which is not over the limit, so the result is 10 where plain
    // rounding would give 11. Negative values mirror positive ones, and a camera at 100 has no
    // fraction, so its distance does not matter.
    const Case cases[] = {
        {10.9f, 0.2f, 11.0f}, // |0.2 - 0.9| > 0.5: the whole part goes up
        {10.1f, 0.8f, 10.0f}, // and here down, then rounds back
        {10.2f, 0.2f, 10.0f},
        {10.5f, 0.0f, 10.0f},
        {-10.9f, -0.2f, -11.0f},
        {3.0f, 100.0f, 3.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(VSpatialComponent::SnapCoordinate(c.value, c.camera), c.want)
            << c.value << " camera " << c.camera;
    }
    VSpatialComponent s;
    s.Interpolated.position = VVec3(10.9f, 10.1f, 0.37f);
    s.Interpolated.scale = VVec3(2, 3, 1);
    VMatrix m;
    // The camera's x and y are passed separately and reuse the first two rows of the table, so
    // swapping them would show.
    s.BuildWorldMatrix(m, 0.2f, 0.8f);
    EXPECT_FLOAT_EQ(m.m[3][0], 11.0f);
    EXPECT_FLOAT_EQ(m.m[3][1], 10.0f);
    EXPECT_FLOAT_EQ(m.m[3][2], 0.37f) << "z is not snapped";
    EXPECT_FLOAT_EQ(m.m[0][0], 2.0f);
    EXPECT_FLOAT_EQ(m.m[1][1], 3.0f);
}

TEST_F(SpatialComponentTest, TranslationScaleIsScaleThenRotationThenTranslation)
{
    VSpatialComponent s;
    s.Interpolated.position = VVec3(5, 6, 7);
    s.Interpolated.scale = VVec3(2, 1, 1);
    VQuat::FromAxisAngle(s.Interpolated.rotation, VVec3(0, 0, 1), 1.5707963f);
    VMatrix m;
    s.BuildTranslationScale(m);
    // The x axis, scaled by 2, turned a quarter about z, then moved.
    const float x = 1.0f * m.m[0][0] + m.m[3][0];
    const float y = 1.0f * m.m[0][1] + m.m[3][1];
    // Points are row vectors, so (1, 0, 0) picks up row 0 plus the translation. Scaled first, it
    // is 2 long and the turn puts that length on y. Turned first, it would have no x left to scale
    // and would end 1 away. The absolute values leave the direction of the turn open.
    EXPECT_NEAR(std::fabs(x - 5.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(y - 6.0f), 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(m.m[3][2], 7.0f);
}

TEST_F(SpatialComponentTest, SnapAndTranslateCarryTheCarriedEntitiesOnceEach)
{
    Actor base = MakeActor(VVec3(10.6f, 3.2f, 7.0f));
    Actor rider = MakeActor(VVec3(0, 0, 0));
    base.entity->GetOrAddComponent<BasingStandIn>()->carried.push_back(rider.entity->GetHandle());
    // A loop of carrying must not walk for ever.
    rider.entity->GetOrAddComponent<BasingStandIn>()->carried.push_back(base.entity->GetHandle());
    // Snapping moves the base by (0.4, -0.2, 0), and the rider gets that same step. It is not
    // snapped itself, or it would have stayed at 0, and its offset from the base is kept.
    base.spatial->SnapToPixels();
    ExpectVec(base.Position(), VVec3(11, 3, 7));
    ExpectVec(rider.Position(), VVec3(0.4f, -0.2f, 0));
    base.spatial->Translate(VVec3(1, 1, 1));
    // A base visited again through the loop would have moved twice, to 13. One step for each
    // entity gives 12 and 1.4.
    ExpectVec(base.Position(), VVec3(12, 4, 8));
    ExpectVec(rider.Position(), VVec3(1.4f, 0.8f, 1));
}

TEST_F(SpatialComponentTest, OwnerForwardsContactsAndHoldsAWalkerToTheGround)
{
    Actor a = MakeActor(VVec3());
    float across = 0.5f;
    float along = 0.5f;
    a.spatial->AdjustRedirectWeights(across, along, false);
    EXPECT_FLOAT_EQ(along, 0.5f) << "no physics component";
    PhysicsStandIn* physics = a.entity->GetOrAddComponent<PhysicsStandIn>();
    physics->walking = true;
    // The third argument says that a move is in progress, and then the weights are left alone even
    // for a walker.
    a.spatial->AdjustRedirectWeights(across, along, true);
    EXPECT_FLOAT_EQ(along, 0.5f) << "during a move";
    a.spatial->AdjustRedirectWeights(across, along, false);
    // Outside a move a walking entity loses the along weight completely, while across is
    // untouched.
    EXPECT_FLOAT_EQ(along, 0.0f);
    EXPECT_FLOAT_EQ(across, 0.5f);

    int seen = 0;
    // Being static, the pointer can be used by the lambda without a capture. It is assigned
    // separately because a static's initialiser runs once for the whole program, while seen is new
    // on each run.
    static int* counter = nullptr;
    counter = &seen;
    GetSpatialEntityHooks().OnContact = [](VEntity*, VCollisionResult&) { ++*counter; };
    VCollisionResult record;
    a.spatial->OnContact(record);
    EXPECT_EQ(seen, 1);
}

TEST_F(SpatialComponentTest, TheFrameGroupInterpolatesWithTheGamesFraction)
{
    VSpatialComponent s;
    s.Current.position = VVec3(4, 0, 0);
    // Group 2 must leave Interpolated at its default origin even though Current has already moved.
    s.PostTick(0.0f, 2);
    ExpectVec(s.Interpolated.position, VVec3(0, 0, 0), "nothing in the fixed step");
    // Group 4 does the blending. With no game to ask, the fraction is 1, so the result is Current
    // itself; the elapsed time of 0 plays no part.
    s.PostTick(0.0f, 4);
    ExpectVec(s.Interpolated.position, VVec3(4, 0, 0), "without a game the current state is drawn");
}
} // namespace
