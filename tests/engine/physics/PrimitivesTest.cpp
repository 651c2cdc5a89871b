// Collision primitives: defaults, filters, decisions, shapes, overlaps and
// the world's list.
#include "CollisionTestSupport.h"

using namespace collisiontest;

namespace
{
// Checks the box, sphere and point primitives directly, without running a whole move through the
// world. A primitive takes its position and scale from its owner, and a test without an owner sees
// the bare offset and size. GenerateShapes and Overlap take the mover as an argument and grow the
// candidate by the mover's size, so the mover can then be treated as a point. Shapes and results
// are appended to the caller's arrays, which is why the counts depend on what was already there.
// The last test covers the list in which primitives enter and remove themselves.
class PrimitivesTest : public CollisionFixture
{
};

TEST_F(PrimitivesTest, FreshInstanceHasDefaultsAndAnswersFalse)
{
    VCollisionBox box;
    EXPECT_EQ(box.GetFilter(), 1u);
    EXPECT_TRUE(box.IsEnabled());
    EXPECT_EQ(box.GetResponse(), kResponseSlide);
    EXPECT_EQ(box.GetCurrentResponse(), kResponseSlide);
    EXPECT_TRUE(box.IsDetached());
    // With no callbacks added, the questions are answered with false. A null result is accepted
    // here.
    EXPECT_FALSE(box.ReportsContact(&box, nullptr));
    EXPECT_FALSE(box.Blocks(&box, nullptr));
    EXPECT_FALSE(box.BlocksContact(&box, nullptr));
    EXPECT_FALSE(box.CanRehit(nullptr));
    EXPECT_TRUE(box.IsA(VCollisionInstance::StaticTypeId()));
    EXPECT_TRUE(box.IsA(VCollisionInterface::StaticTypeId()));
    EXPECT_FALSE(box.IsA(VCollisionPoint::StaticTypeId()));
}

// The filter and the mask must share at least one bit: 6 and 2 share bit 2 and pass, 1 and 2 share
// none. A filter of 0 matches nothing, not even a full mask, and a disabled primitive fails
// although its bits match.
TEST_F(PrimitivesTest, FilterTestNeedsSharedBitAndEnabled)
{
    struct Case
    {
        uint32_t filter;
        uint32_t mask;
        bool enabled;
        bool want;
    };
    const Case cases[] = {
        {1, 1, true, true},   {1, 2, true, false},          {6, 2, true, true},
        {6, 2, false, false}, {0, 0xFFFFFFFF, true, false},
    };
    for (const Case& c : cases)
    {
        VCollisionPoint point;
        point.SetFilter(c.filter);
        point.SetEnabled(c.enabled);
        const uint32_t flags = 0;
        EXPECT_EQ(point.FilterTest(&flags, &c.mask), c.want) << c.filter << " " << c.mask;
    }
}

// The answer comes from the primitive that is asked, not from the other one: solid against soft is
// true, soft against solid false. Once a callback is added, its answer replaces the one from
// Blocks.
TEST_F(PrimitivesTest, BlocksContactWithEmptyListEqualsBlocks)
{
    auto solid = MakeBox(nullptr, VVec3(1, 1, 1), true);
    auto soft = MakeBox(nullptr, VVec3(1, 1, 1), false);
    EXPECT_TRUE(solid->BlocksContact(soft.get(), nullptr));
    EXPECT_FALSE(soft->BlocksContact(solid.get(), nullptr));
    solid->BlocksContactCallbacks.Add([](VCollisionInterface*, VCollisionInterface*, const VCollisionResult*,
                                         void*, void*) { return false; });
    EXPECT_FALSE(solid->BlocksContact(soft.get(), nullptr));
}

TEST_F(PrimitivesTest, BoxEdgesForBoxMoverAreGrownByTheMoverAndWoundOutward)
{
    TestOwner owner(VVec3(10, 20, 5));
    auto candidate = MakeBox(&owner, VVec3(2, 3, 1), true);
    auto mover = MakeBox(nullptr, VVec3(1, 1, 1), false);
    VArray<VCollisionResult> results;
    VArray<VCollisionShape> shapes;
    ASSERT_TRUE(candidate->GenerateShapes(results, shapes, mover.get(), mover.get(), VBounds()));
    ASSERT_EQ(shapes.count, 4u);
    // The half sizes add up to 2 + 1 = 3, 3 + 1 = 4 and 1 + 1 = 2 around (10, 20, 5), giving x
    // from 7 to 13, y from 16 to 24 and z = 7. Each edge starts where the last one ended. Their
    // direction decides which side the normal is on, so the same corners in reverse order would
    // make the box face inwards.
    const float want[4][6] = {
        {7, 16, 7, 13, 16, 7}, {13, 16, 7, 13, 24, 7}, {13, 24, 7, 7, 24, 7}, {7, 24, 7, 7, 16, 7}};
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(shapes[i].Kind, kShapeEdge);
        EXPECT_TRUE(shapes[i].Surface.IsNone());
        for (int k = 0; k < 6; ++k)
        {
            EXPECT_FLOAT_EQ(shapes[i].Geometry[k], want[i][k]) << i << "," << k;
        }
    }
}

// The return value does not tell whether shapes were added: a box with a sphere returns true and
// adds none. The three calls share one array, so a single count of 0 covers them all.
TEST_F(PrimitivesTest, PairsThatProduceNoShapes)
{
    auto box = MakeBox(nullptr, VVec3(1, 1, 1), true);
    VCollisionSphere sphere;
    VCollisionPoint point;
    VCollisionPoint otherPoint;
    VArray<VCollisionResult> results;
    VArray<VCollisionShape> shapes;
    EXPECT_TRUE(box->GenerateShapes(results, shapes, &sphere, &sphere, VBounds()));
    EXPECT_FALSE(point.GenerateShapes(results, shapes, &otherPoint, &otherPoint, VBounds()));
    EXPECT_TRUE(sphere.GenerateShapes(results, shapes, box.get(), box.get(), VBounds()));
    EXPECT_EQ(shapes.count, 0u);
    // A point asked by a box gives the box's own edges.
    EXPECT_TRUE(point.GenerateShapes(results, shapes, box.get(), box.get(), VBounds()));
    EXPECT_EQ(shapes.count, 4u);
}

TEST_F(PrimitivesTest, BoxOverlapIsInclusive)
{
    TestOwner owner(VVec3(0, 0, 0));
    auto box = MakeBox(&owner, VVec3(1, 1, 1), true);
    auto mover = MakeBox(nullptr, VVec3(1, 1, 1), false);
    VCollisionPoint point;
    struct Case
    {
        VCollisionInterface* mover;
        VVec3 at;
        bool want;
    };
    // Two boxes of half size 1 overlap up to a distance of 2 on x and y, with 2 itself included. A
    // point adds no size, so its limit is 1. The z values of 50 and 9 show that depth is ignored.
    const Case cases[] = {
        {mover.get(), VVec3(2, 0, 50), true}, {mover.get(), VVec3(2.01f, 0, 0), false},
        {mover.get(), VVec3(-2, 2, 0), true}, {&point, VVec3(1, 1, 0), true},
        {&point, VVec3(1.01f, 0, 0), false},  {&point, VVec3(0, -1, 9), true},
    };
    for (const Case& c : cases)
    {
        VArray<VCollisionResult> out;
        EXPECT_EQ(box->Overlap(c.mover, c.at, c.mover, out), c.want) << c.at.x << "," << c.at.y;
        ASSERT_EQ(out.count, c.want ? 1u : 0u);
        if (c.want)
        {
            EXPECT_EQ(out[0].Hit, box->GetHandle());
            // An overlap has no moment of impact along a move, so Time is infinite instead of a
            // fraction.
            EXPECT_TRUE(std::isinf(out[0].Time));
        }
    }
}

TEST_F(PrimitivesTest, SphereRadiusUsesSmallestScale)
{
    TestOwner owner(VVec3(1, 2, 3));
    // The smallest of the three scales counts: 4 * 0.5 = 2. The local bounds leave out the owner's
    // position.
    owner.scale = VVec3(2, 0.5f, 1);
    VCollisionSphere sphere;
    sphere.Radius = 4;
    sphere.SetOwner(&owner);
    VBounds b;
    sphere.LocalBounds(b);
    ExpectNear(b.max, VVec3(2, 2, 2));
    VCollisionSphere mover;
    mover.Radius = 1;
    VArray<VCollisionResult> results;
    VArray<VCollisionShape> shapes;
    sphere.GenerateShapes(results, shapes, &mover, &mover, VBounds());
    ASSERT_EQ(shapes.count, 1u);
    EXPECT_EQ(shapes[0].Kind, kShapeSphere);
    EXPECT_FLOAT_EQ(shapes[0].Geometry[0], 1);
    // The radius is the scaled 2 plus the mover's 1. The first element is the x of the centre.
    EXPECT_FLOAT_EQ(shapes[0].Geometry[3], 3);
}

TEST_F(PrimitivesTest, WorldPositionAndBounds)
{
    VCollisionBox box;
    box.HalfExtents = VVec3(1, 2, 3);
    box.SetOffset(VVec3(5, 0, 0));
    ExpectNear(box.WorldPosition(), VVec3(5, 0, 0));
    TestOwner owner(VVec3(1, 1, 1));
    box.SetOwner(&owner);
    ExpectNear(box.WorldPosition(), VVec3(6, 1, 1));
    VBounds b;
    // These flags add the offset and the skin but not the owner's position: x runs from 5 - 1 -
    // 0.015 = 3.985 to 5 + 1 + 0.015 = 6.015.
    box.WorldBounds(b, kBoundsOffset | kBoundsPadSkin);
    ExpectNear(b.min, VVec3(3.985f, -2.015f, -3.015f));
    ExpectNear(b.max, VVec3(6.015f, 2.015f, 3.015f));
    // With no flags, only the two end points and the half sizes count: x from 0 - 1 to 10 + 1, y
    // from -1 - 2 to 0 + 2.
    box.SweptBounds(b, VVec3(0, 0, 0), VVec3(10, -1, 0), 0);
    ExpectNear(b.min, VVec3(-1, -3, -3));
    ExpectNear(b.max, VVec3(11, 2, 3));
}

TEST_F(PrimitivesTest, WorldListKeepsRegistrationOrderAndDropsTheDead)
{
    auto a = std::make_unique<VCollisionPoint>();
    auto b = std::make_unique<VCollisionPoint>();
    auto c = std::make_unique<VCollisionPoint>();
    ASSERT_EQ(world->Interfaces.count, 3u);
    // Removing the middle one must close the gap without swapping the last into it in a way that
    // changes the order of the rest.
    b.reset();
    ASSERT_EQ(world->Interfaces.count, 2u);
    EXPECT_EQ(world->Interfaces[0], a.get());
    EXPECT_EQ(world->Interfaces[1], c.get());
    // Registers itself when constructed, so the first Unregister brings the count back to 2 and
    // the second finds nothing to remove. Registering a known primitive again adds no second
    // entry.
    VCollisionPoint stranger;
    world->Unregister(&stranger);
    world->Unregister(&stranger);
    EXPECT_EQ(world->Interfaces.count, 2u);
    world->Register(a.get());
    EXPECT_EQ(world->Interfaces.count, 2u);
}
} // namespace
