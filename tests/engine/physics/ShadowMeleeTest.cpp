// The shadow's ground matrix and lock, the melee blade's swing matrix, and
// how both answer effect parameters.
#include "WorldTestSupport.h"

#include "entities/VCameraComponent.h"
#include "physics/CollisionMath.h"
#include "physics/VCollisionSphere.h"
#include "physics/VMeleeComponent.h"
#include "physics/VShadowComponent.h"
#include "renderer/VCamera.h"
#include "renderer/VEffectParam.h"

#include <cmath>

using namespace worldtest;
using spatialtest::Actor;
using spatialtest::ExpectVec;

namespace
{
// A binding that keeps the last matrix it was given.
class CapturingParam : public VEffectParam
{
public:
    // The name goes through Id, so a provider recognises the binding by that id. There is no
    // effect behind it: the handle is platform::kNoEffectHandle.
    explicit CapturingParam(const char* name)
        : VEffectParam(platform::kNoEffectHandle, Id(name), kMatrix, 1, nullptr)
    {
    }
    // Takes the value instead of passing it to an effect. Counting the calls lets a test tell an
    // answered parameter from one that was left untouched.
    void SetMatrix(const platform::Matrix4& value) override
    {
        last = value;
        ++sets;
    }
    platform::Matrix4 last;
    int sets = 0;
};

// The next link of a chain, answering everything with its own value.
class AnsweringProvider : public VParamProvider
{
public:
    // Claims success without writing to the parameter, so a true result with the parameter's own
    // set count still at 0 shows that the answer came from this link.
    bool Provide(VEffectParam*, HashedString, VParamProvider*) override
    {
        ++asked;
        return true;
    }
    int asked = 0;
};

// Rows 0 to 2 are the turned and scaled axes and row 3 is the translation. The fourth column is
// left out.
VVec3 Row(const VMatrix& m, int r)
{
    return VVec3(m.m[r][0], m.m[r][1], m.m[r][2]);
}

// The flat array holds the same layout row after row, so elements 12 to 14 are row 3, the
// translation.
VVec3 Translation(const platform::Matrix4& m)
{
    return VVec3(m.m[12], m.m[13], m.m[14]);
}

// Solid ground: one triangle spanning x and y from -100 to 100 at the
// owner's height, its far corner raised by rise (a slope).
class GroundTriangle : public VCollisionInstance
{
public:
    // Both callbacks accept everything, so whether the shadow finds this ground depends on
    // geometry alone. The owner is kept by pointer and must outlive the triangle.
    explicit GroundTriangle(collisiontest::TestOwner* owner, float rise) : rise(rise)
    {
        SetOwner(owner);
        BlocksCallbacks.Add(&collisiontest::AlwaysTrue);
        ReportsContactCallbacks.Add(&collisiontest::AlwaysTrue);
    }
    // The corners are worked out from the owner's position on each call, so a test can move the
    // ground by moving its owner. They run counter-clockwise seen from above, which makes the
    // upper side the front. With a rise of 150 the edges (200, 0, 0) and (100, 200, 150) have the
    // cross product (0, -30000, 40000), so the normal is (0, -0.6, 0.8).
    bool GenerateShapes(const VArray<VCollisionResult>&, VArray<VCollisionShape>& shapes,
                        VCollisionInterface*, VCollisionInterface*, const VBounds&) override
    {
        const VVec3 w = WorldPosition();
        const VVec3 corners[3] = {VVec3(w.x - 100, w.y - 100, w.z), VVec3(w.x + 100, w.y - 100, w.z),
                                  VVec3(w.x, w.y + 100, w.z + rise)};
        VCollisionShape triangle;
        triangle.Kind = kShapeTriangle;
        for (int i = 0; i < 3; ++i)
        {
            // Nine floats: x, y and z of one corner after another.
            triangle.Geometry[i * 3] = corners[i].x;
            triangle.Geometry[i * 3 + 1] = corners[i].y;
            triangle.Geometry[i * 3 + 2] = corners[i].z;
        }
        shapes.Add(triangle);
        return true;
    }
    // The ground never reports an overlap, so it can be met through its generated shape but not
    // through this call.
    bool Overlap(VCollisionInterface*, const VVec3&, VCollisionInterface*, VArray<VCollisionResult>&) override
    {
        return false;
    }
    // Relative to the owner. The margin of 1 below and above keeps the box from being flat when
    // rise is 0; a rise below -2 would turn it inside out.
    void LocalBounds(VBounds& out) override
    {
        out = VBounds();
        out.min = VVec3(-100, -100, -1);
        out.max = VVec3(100, 100, rise + 1);
    }

    float rise;
};

class ShadowTest : public WorldFixture
{
protected:
    // The owner gets its height before the triangle is built on it. Until a test calls this, the
    // fixture adds no ground.
    void Ground(float height, float rise)
    {
        groundOwner.position = VVec3(0, 0, height);
        ground = std::make_unique<GroundTriangle>(&groundOwner, rise);
    }

    // Declared before ground, because members are destroyed in reverse order and the triangle
    // points at this owner.
    collisiontest::TestOwner groundOwner;
    std::unique_ptr<GroundTriangle> ground;
};

// The entity has a shadow but no transform to read, and the result must still be a usable matrix
// rather than zeros.
TEST_F(ShadowTest, WithoutASpatialComponentTheMatrixIsTheIdentity)
{
    VEntity entity;
    VShadowComponent* shadow = entity.GetOrAddComponent<VShadowComponent>();
    const VMatrix m = shadow->ComputeWorldMatrix();
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_FLOAT_EQ(m.m[r][c], r == c ? 1.0f : 0.0f);
        }
    }
}

TEST_F(ShadowTest, OverEmptySpaceItSitsAtTheEntityAndOverGroundOnIt)
{
    Actor a = spatialtest::MakeActor(VVec3(3, 4, 20));
    // The scale is set on Interpolated, the transform that gets drawn, and the shadow must take it
    // from there. It multiplies the component's own Scale: 0.5 x 2 = 1, so row 0 comes out with
    // length 1.
    a.spatial->Interpolated.scale = VVec3(2, 2, 2);
    VShadowComponent* shadow = a.entity->GetOrAddComponent<VShadowComponent>();
    shadow->Scale = 0.5f;
    VMatrix m = shadow->ComputeWorldMatrix();
    // With nothing underneath, the shadow keeps the entity's height less 0.015: 20 - 0.015 =
    // 19.985.
    ExpectVec(Row(m, 3), VVec3(3, 4, 20 - 0.015f));
    ExpectVec(Row(m, 0), VVec3(1, 0, 0));

    Ground(-90.0f, 0.0f); // more than 100 units below: still empty space
    m = shadow->ComputeWorldMatrix();
    EXPECT_NEAR(m.m[3][2], 20 - 0.015f, 1e-3f);

    // Moving the owner is enough, since the triangle follows it. The drop is now 20 + 30 = 50
    // units, within reach, where -90 was 110 below.
    groundOwner.position.z = -30.0f;
    m = shadow->ComputeWorldMatrix();
    EXPECT_NEAR(m.m[3][0], 3.0f, 1e-3f);
    EXPECT_NEAR(m.m[3][1], 4.0f, 1e-3f);
    // The tolerance leaves room for a contact that stops 0.015 above the surface: lowered by 0.015
    // it gives -30, which is 0.015 from the value expected here.
    EXPECT_NEAR(m.m[3][2], -30.0f - 0.015f, 0.03f);
    ExpectVec(Row(m, 2), VVec3(0, 0, 1)); // the scale 0.5 x 2 is 1
}

TEST_F(ShadowTest, OverASlopeTheShadowTurnsWithTheGround)
{
    Actor a = spatialtest::MakeActor(VVec3(0, 0, 120));
    VShadowComponent* shadow = a.entity->GetOrAddComponent<VShadowComponent>();
    Ground(0.0f, 150.0f); // normal (0, -0.6, 0.8); 75 high below the entity
    const VMatrix m = shadow->ComputeWorldMatrix();
    // The slope climbs along y alone, so z tilts to the normal while row 0 stays on world x. At y
    // = 0 the ground is halfway up its 150 rise, hence the height of 75.
    ExpectVec(Row(m, 2), VVec3(0, -0.6f, 0.8f));
    ExpectVec(Row(m, 0), VVec3(1, 0, 0));
    EXPECT_NEAR(m.m[3][2], 75.0f, 0.1f);
}

TEST_F(ShadowTest, TheGroundBasisIsARotationWhoseZFollowsTheNormal)
{
    // The two normals along x are parallel to the axis that flat ground keeps as row 0. Building
    // the basis from that axis alone would give a zero cross product there, so they check that the
    // result is still a rotation.
    const VVec3 normals[] = {VVec3(0, 0, 1), VVec3(0, -0.6f, 0.8f), VVec3(0.6f, 0, 0.8f),
                             VVec3(1, 0, 0), VVec3(-1, 0, 0),       VVec3(0, 1, 0)};
    for (const VVec3& n : normals)
    {
        SCOPED_TRACE(testing::Message() << n.x << " " << n.y << " " << n.z);
        const VMatrix m = VShadowComponent::GroundBasis(n);
        const VVec3 x = Row(m, 0);
        const VVec3 y = Row(m, 1);
        const VVec3 z = Row(m, 2);
        ExpectVec(z, n);
        EXPECT_NEAR(VVec3::Length(x), 1.0f, 1e-5f);
        EXPECT_NEAR(VVec3::Length(y), 1.0f, 1e-5f);
        EXPECT_NEAR(VVec3::Dot(x, y), 0.0f, 1e-5f);
        EXPECT_NEAR(VVec3::Dot(x, z), 0.0f, 1e-5f);
        EXPECT_NEAR(VVec3::Dot(y, z), 0.0f, 1e-5f);
        // Right-handed: x cross y is z.
        ExpectVec(collisionmath::Cross(x, y), z);
    }
    // Flat ground must not turn the shadow about its vertical axis, which the checks in the loop
    // would let pass.
    const VMatrix flat = VShadowComponent::GroundBasis(VVec3(0, 0, 1));
    ExpectVec(Row(flat, 0), VVec3(1, 0, 0));
    ExpectVec(Row(flat, 1), VVec3(0, 1, 0));
}

TEST_F(ShadowTest, ALockedShadowStaysWhereItWasLocked)
{
    Actor a = spatialtest::MakeActor(VVec3(3, 4, 0));
    VShadowComponent* shadow = a.entity->GetOrAddComponent<VShadowComponent>();
    CapturingParam wvp("wvpMat");
    // The place is taken at this call, not at the first Provide: the entity moves before anything
    // is asked, yet the answer is still (3, 4). There is no camera component, so the matrix
    // provided is the world matrix itself.
    shadow->SetLocked(true);
    a.spatial->Interpolated.position = VVec3(50, 60, 0);
    ASSERT_TRUE(shadow->Provide(&wvp, HashedString(), nullptr));
    ExpectVec(Translation(wvp.last), VVec3(3, 4, -0.015f));
    shadow->SetLocked(true); // locking again keeps the first place
    ASSERT_TRUE(shadow->Provide(&wvp, HashedString(), nullptr));
    ExpectVec(Translation(wvp.last), VVec3(3, 4, -0.015f));
    // Unlocking drops the stored place, and the next answer is computed from where the entity is
    // now.
    shadow->SetLocked(false);
    ASSERT_TRUE(shadow->Provide(&wvp, HashedString(), nullptr));
    ExpectVec(Translation(wvp.last), VVec3(50, 60, -0.015f));
}

TEST_F(ShadowTest, ProvidersAnswerOnlyTheWorldViewProjection)
{
    Actor a = spatialtest::MakeActor(VVec3(1, 2, 3));
    VShadowComponent* shadow = a.entity->GetOrAddComponent<VShadowComponent>();
    VMeleeComponent* melee = a.entity->GetOrAddComponent<VMeleeComponent>();
    CapturingParam other("colour");
    // The casts give both pointers one common type, which the initializer list needs.
    for (VParamProvider* p : {static_cast<VParamProvider*>(shadow), static_cast<VParamProvider*>(melee)})
    {
        // With no next link, an unknown parameter stays unanswered.
        EXPECT_FALSE(p->Provide(&other, HashedString(), nullptr));
        AnsweringProvider next;
        ASSERT_TRUE(p->SetNext(&next));
        EXPECT_TRUE(p->Provide(&other, HashedString(), nullptr));
        EXPECT_EQ(next.asked, 1);
        CapturingParam wvp("wvpMat");
        // A parameter the provider knows is answered by itself: the next link's count stays at 1.
        EXPECT_TRUE(p->Provide(&wvp, HashedString(), nullptr));
        EXPECT_EQ(next.asked, 1);
        EXPECT_EQ(wvp.sets, 1);
        // next dies at the end of this pass while the provider lives on, so the link must be cut
        // first.
        p->SetNext(nullptr);
    }
    EXPECT_EQ(other.sets, 0);

    // With a camera component the camera's view-projection follows.
    // A built camera keeps the matrices set on it until it is marked dirty.
    VCamera camera(60.0f, 1.0f, 1.0f, 100.0f);
    // A pure translation makes the product easy to read: world z of 2.985 plus 7 gives 9.985. The
    // name in capitals shows that case does not matter in the match.
    VMatrix::Translation(camera.viewProjection, VVec3(0, 0, 7));
    a.entity->GetOrAddComponent<VCameraComponent>()->Camera = &camera;
    CapturingParam wvp("WVPMAT");
    EXPECT_TRUE(shadow->Provide(&wvp, HashedString(), nullptr));
    ExpectVec(Translation(wvp.last), VVec3(1, 2, 3 - 0.015f + 7));
}

class MeleeTest : public WorldFixture
{
};

TEST_F(MeleeTest, TheHitSphereIsMadeWithTheComponent)
{
    // No entity is involved: the sphere exists as soon as the component does.
    VMeleeComponent melee;
    ASSERT_NE(melee.HitSphere, nullptr);
    EXPECT_FLOAT_EQ(melee.HitSphere->Radius, 0.8f);
    EXPECT_EQ(melee.HitSphere->GetResponse(), kResponsePenetrate);
}

TEST_F(MeleeTest, TheSwingRunsFromMinusOneToOne)
{
    struct Case
    {
        float elapsed;
        float duration;
        float phase;
    };
    // The phase is 2 * t^0.75 - 1, with t = Elapsed / Duration held between 0 and 1. Half way
    // through, 0.5^0.75 is about 0.595, so the phase is about 0.19 and the blade is already past
    // the middle. A Duration of 0 must not divide: Elapsed 0 gives the start and 1 gives the end.
    const Case cases[] = {
        {0, 0, -1}, {1, 0, 1}, {-1, 2, -1}, {2, 1, 1}, {0.5f, 1, 2.0f * std::pow(0.5f, 0.75f) - 1.0f}};
    for (const Case& c : cases)
    {
        VMeleeComponent melee;
        melee.Elapsed = c.elapsed;
        melee.Duration = c.duration;
        EXPECT_NEAR(melee.SwingPhase(), c.phase, 1e-5f) << c.elapsed << "/" << c.duration;
    }
}

TEST_F(MeleeTest, ABladeNotShownCollapsesToAPointAndAShownOneSwingsAroundTheEntity)
{
    Actor a = spatialtest::MakeActor(VVec3(10, 20, 0));
    VMeleeComponent* melee = a.entity->GetOrAddComponent<VMeleeComponent>();
    VMatrix m = melee->ComputeWorldMatrix();
    for (int r = 0; r < 3; ++r)
    {
        ExpectVec(Row(m, r), VVec3(0, 0, 0));
    }
    // Everything lands on the one point the blade swings about.
    const float start = -0.15f * 2.0f * 3.14159265f;
    // The zero rows remove the blade's size but not the distance of 1 from the entity. At -54
    // degrees the point is about (10.59, 20.81); y grows because the sine is subtracted.
    ExpectVec(Row(m, 3), VVec3(10 + std::cos(start), 20 - std::sin(start), 0));

    // Start of the swing, Duration 0: e = -1, size 0.35, turned -54 degrees.
    melee->State = VMeleeComponent::kShown;
    m = melee->ComputeWorldMatrix();
    const float angle = -0.15f * 2.0f * 3.14159265f;
    const float x = (1.0f * 2.0f * 0.35f + 1.0f);
    // At size 0.35 the length is 2 x 0.35 = 0.7, and the distance of 1 is added to it, so x is 1.7
    // and the blade lands near (11.00, 21.38).
    ExpectVec(Row(m, 3), VVec3(10 + x * std::cos(angle), 20 - x * std::sin(angle), 0));
    EXPECT_NEAR(VVec3::Length(Row(m, 0)), 0.7f, 1e-4f);
    EXPECT_NEAR(VVec3::Length(Row(m, 1)), 0.28f, 1e-4f);

    // Mid-swing the blade points straight ahead at full size.
    melee->Duration = 1.0f;
    // Inverts the phase formula: t^0.75 must be 0.5 for phase 0, so t is 0.5^(4/3), about 0.397.
    // The distance is then 1 x 2 + 1 = 3, and 10 + 3 = 13.
    melee->Elapsed = std::pow(0.5f, 1.0f / 0.75f);
    m = melee->ComputeWorldMatrix();
    ExpectVec(Row(m, 3), VVec3(13, 20, 0));
}

TEST_F(MeleeTest, WithoutASpatialComponentTheEntityCountsAsAtTheOrigin)
{
    VEntity entity;
    VMeleeComponent* melee = entity.GetOrAddComponent<VMeleeComponent>();
    melee->State = VMeleeComponent::kShown;
    melee->Duration = 1.0f;
    // The same mid-swing moment as in the test above, so the same distance of 3, now measured from
    // the origin.
    melee->Elapsed = std::pow(0.5f, 1.0f / 0.75f);
    ExpectVec(Row(melee->ComputeWorldMatrix(), 3), VVec3(3, 0, 0));
}
} // namespace
