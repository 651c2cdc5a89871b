// Swept shape tests: times, positions, normals and the skin.
#include "physics/ShapeTests.h"
#include "CollisionTestSupport.h"

#include <cmath>

using namespace collisiontest;

namespace
{
class ShapeTestsTest : public CollisionFixture
{
};

// An edge along +y at x = 0 from y = 0 to 10: its normal is (1, 0, 0).
VCollisionShape WallAtZero()
{
    // The order of the two ends decides the facing: going from A to B along +y, the solid side
    // faces +x. Swapping them would turn the wall round.
    return VCollisionShape::Edge(VVec3(0, 0, 0), VVec3(0, 10, 0));
}

TEST_F(ShapeTestsTest, EdgeCases)
{
    struct Case
    {
        const char* what;
        VVec3 a;
        VVec3 b;
        bool hit;
        float time;
        VVec3 position;
    };
    // Time is the fraction of the way from a to b at which the point is 0.015 from the wall. In
    // the first row the path is 8 long and 3.985 of it is free, so time is about 0.498. A start
    // already inside the skin stays put at x = 0.01 and is not pushed out to 0.015.
    const Case cases[] = {
        {"straight at it stops the skin short", VVec3(4, 5, 0), VVec3(-4, 5, 0), true, (4 - 0.015f) / 8,
         VVec3(0.015f, 5, 0)},
        {"start inside the skin gives time 0", VVec3(0.01f, 5, 0), VVec3(-1, 5, 0), true, 0,
         VVec3(0.01f, 5, 0)},
        {"time exactly 1 is a hit", VVec3(1.015f, 5, 0), VVec3(0.015f, 5, 0), true, 1, VVec3(0.015f, 5, 0)},
        {"reaching the line only past B misses", VVec3(2, 5, 0), VVec3(0.5f, 5, 0), false, 0, VVec3()},
        {"stopping inside the skin short of the line still hits", VVec3(2, 5, 0), VVec3(0.01f, 5, 0), true,
         1.985f / 1.99f, VVec3(0.015f, 5, 0)},
        {"parallel never hits", VVec3(1, 0, 0), VVec3(1, 10, 0), false, 0, VVec3()},
        {"moving away never hits", VVec3(1, 5, 0), VVec3(3, 5, 0), false, 0, VVec3()},
        {"from behind passes through", VVec3(-2, 5, 0), VVec3(2, 5, 0), false, 0, VVec3()},
        {"zero length misses", VVec3(1, 5, 0), VVec3(1, 5, 0), false, 0, VVec3()},
        {"past the end misses", VVec3(2, 11, 0), VVec3(-2, 11, 0), false, 0, VVec3()},
        {"exactly at the end hits", VVec3(2, 10, 0), VVec3(-2, 10, 0), true, (2 - 0.015f) / 4,
         VVec3(0.015f, 10, 0)},
    };
    for (const Case& c : cases)
    {
        VCollisionResult r;
        const bool hit = TestShape(WallAtZero(), c.a, c.b, r);
        EXPECT_EQ(hit, c.hit) << c.what;
        // Rows that expect a miss carry placeholder times and positions, so the result is compared
        // only when a hit was both expected and found.
        if (hit && c.hit)
        {
            EXPECT_NEAR(r.Time, c.time, 1e-5f) << c.what;
            ExpectNear(r.Position, c.position);
            ExpectNear(r.Normal, VVec3(1, 0, 0));
            // The shape test knows geometry alone and leaves the handle of what was hit empty.
            EXPECT_TRUE(r.Hit.IsNull());
        }
    }
}

TEST_F(ShapeTestsTest, EdgeHitJustPastAnEndIsAcceptedWhenEitherPointLiesWithin)
{
    // Slanting towards the end: the raw contact lies past y = 10, the point
    // the skin leaves it at does not.
    const VCollisionShape wall = WallAtZero();
    VCollisionResult r;
    // x and y change by equal amounts. At x = 0 the path is at y = 10.01, past the end, but at x =
    // 0.015 it is at 9.995, still on the wall. One of the two is enough.
    EXPECT_TRUE(TestShape(wall, VVec3(1, 9.01f, 0), VVec3(-1, 11.01f, 0), r));
    EXPECT_GT(r.Position.x, 0.0f);
    // Both points past the end.
    EXPECT_FALSE(TestShape(wall, VVec3(1, 10.1f, 0), VVec3(-1, 10.2f, 0), r));
}

TEST_F(ShapeTestsTest, SphereHitsFromOutsideOnly)
{
    const VCollisionShape sphere = VCollisionShape::Sphere(VVec3(0, 0, 0), 1);
    VCollisionResult r;
    // The stop is measured from the surface: radius 1 plus skin 0.015 puts the point at x =
    // -1.015.
    ASSERT_TRUE(TestShape(sphere, VVec3(-3, 0, 0), VVec3(3, 0, 0), r));
    ExpectNear(r.Normal, VVec3(-1, 0, 0));
    EXPECT_NEAR(r.Position.x, -1.015f, 1e-4f);
    // A path that starts inside gets out freely, which keeps something caught in a sphere from
    // being held there.
    EXPECT_FALSE(TestShape(sphere, VVec3(0.5f, 0, 0), VVec3(3, 0, 0), r));
    EXPECT_FALSE(TestShape(sphere, VVec3(-3, 2, 0), VVec3(3, 2, 0), r));
    EXPECT_FALSE(TestShape(sphere, VVec3(-3, 0, 0), VVec3(-3, 0, 0), r));
}

TEST_F(ShapeTestsTest, CapsuleSideAndDegenerateAxis)
{
    VCollisionShape capsule;
    capsule.Kind = kShapeCapsule;
    // Three floats for one end of the axis, three for the other, then the radius: a capsule of
    // radius 1 standing on z from 0 to 10.
    const float g[7] = {0, 0, 0, 0, 0, 10, 1};
    for (int i = 0; i < 7; ++i)
    {
        capsule.Geometry[i] = g[i];
    }
    VCollisionResult r;
    ASSERT_TRUE(TestShape(capsule, VVec3(-3, 0, 5), VVec3(3, 0, 5), r));
    ExpectNear(r.Normal, VVec3(-1, 0, 0));
    EXPECT_NEAR(r.Position.x, -1.015f, 1e-4f);
    // z = 12 is 2 above the upper end, more than the radius, so a rounded end could not be reached
    // either.
    EXPECT_FALSE(TestShape(capsule, VVec3(-3, 0, 12), VVec3(3, 0, 12), r)) << "beyond the ends";
    capsule.Geometry[5] = 0; // both ends at the origin
    // With no length the axis has no direction. The result is a miss, not a fallback to a sphere
    // of the same radius, which this path would have hit.
    EXPECT_FALSE(TestShape(capsule, VVec3(-3, 0, 0), VVec3(3, 0, 0), r));
}

TEST_F(ShapeTestsTest, TriangleIsOneSided)
{
    VCollisionShape tri;
    tri.Kind = kShapeTriangle;
    // The corners run counter-clockwise seen from +z: (4, 0, 0) cross (0, 4, 0) is (0, 0, 16). The
    // inside is where x + y is at most 4, so (1, 1) is in and (3, 3) is out.
    const float g[9] = {0, 0, 0, 4, 0, 0, 0, 4, 0}; // front faces +z
    for (int i = 0; i < 9; ++i)
    {
        tri.Geometry[i] = g[i];
    }
    VCollisionResult r;
    ASSERT_TRUE(TestShape(tri, VVec3(1, 1, 2), VVec3(1, 1, -2), r));
    ExpectNear(r.Normal, VVec3(0, 0, 1));
    EXPECT_NEAR(r.Position.z, 0.015f, 1e-5f);
    EXPECT_FALSE(TestShape(tri, VVec3(1, 1, -2), VVec3(1, 1, 2), r)) << "from behind";
    EXPECT_FALSE(TestShape(tri, VVec3(3, 3, 2), VVec3(3, 3, -2), r)) << "outside";
}

TEST_F(ShapeTestsTest, UnknownKindsNeverHit)
{
    for (int32_t kind : {0, 4, 6, -1, 1000})
    {
        // Geometry and path are those of the first row in EdgeCases, which hits, so Kind alone
        // causes the miss.
        VCollisionShape shape = WallAtZero();
        shape.Kind = kind;
        VCollisionResult r;
        EXPECT_FALSE(TestShape(shape, VVec3(4, 5, 0), VVec3(-4, 5, 0), r)) << kind;
    }
}

TEST_F(ShapeTestsTest, ApplySkinLeavesTimeForAZeroDenominator)
{
    float t = 0.5f;
    // (1, 0, 0) and (0, 1, 0) are perpendicular, so their dot product is 0. The call still
    // succeeds, and the time passed by reference stays as it was.
    EXPECT_TRUE(ApplySkin(VVec3(1, 0, 0), VVec3(), VVec3(0, 0, 0), VVec3(0, 1, 0), t, 0.015f));
    EXPECT_FLOAT_EQ(t, 0.5f);
    float nanDen = 0.25f;
    // NaN compares false with every number, so a plain test against zero would let it through and
    // spoil the time.
    EXPECT_TRUE(ApplySkin(VVec3(NAN, 0, 0), VVec3(), VVec3(), VVec3(1, 0, 0), nanDen, 0.015f));
    EXPECT_FLOAT_EQ(nanDen, 0.25f);
}

TEST_F(ShapeTestsTest, GeometryEqualsUsesTolerance)
{
    VCollisionShape a = WallAtZero();
    VCollisionShape b = a;
    // Element 4 is the y of the second end. The change of 0.00001 is a different float from 10, so
    // an exact comparison would fail here.
    b.Geometry[4] = 10.00001f;
    EXPECT_TRUE(VCollisionShape::GeometryEquals(a, b));
    b.Geometry[4] = 10.1f;
    EXPECT_FALSE(VCollisionShape::GeometryEquals(a, b));
}
} // namespace
