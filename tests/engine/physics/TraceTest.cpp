// TraceWorld and OverlapWorld: contacts, responses, stops and order rules.
#include "CollisionTestSupport.h"
#include "TestTileWorld.h"
#include "physics/VCollisionComponent.h"

#include <cmath>

using namespace collisiontest;

namespace
{
class TraceTest : public CollisionFixture
{
};

TEST_F(TraceTest, ClearMoveGivesOnlyTheEndRecord)
{
    TestOwner far(VVec3(100, 100, 0));
    auto wall = MakeBox(&far, VVec3(1, 1, 1), true);
    TestOwner self;
    auto mover = MakeBox(&self, VVec3(1, 1, 1), false);
    VArray<VCollisionResult> out;
    EXPECT_TRUE(Trace(VVec3(0, 0, 0), VVec3(5, 3, 0), mover.get(), out));
    ASSERT_EQ(out.count, 1u);
    ExpectNear(out[0].Position, VVec3(5, 3, 0));
    EXPECT_TRUE(out[0].Hit.IsNull());
    EXPECT_TRUE(std::isinf(out[0].Time));
    out.count = 0;
    EXPECT_TRUE(Trace(VVec3(1, 1, 0), VVec3(1, 1, 0), mover.get(), out)) << "zero length";
    EXPECT_EQ(out.count, 1u);
}

TEST_F(TraceTest, BoxFallingOntoSolidBoxLandsTheSkinAbove)
{
    gWorldUp = VVec3(0, -1, 0); // side view: y points down
    struct Case
    {
        int32_t response;
        float dx;
        bool endAtContact;
    };
    const Case cases[] = {{kResponseStop, 2, true}, {kResponseSlide, 0, true}, {kResponseSlide, 2, false}};
    for (const Case& c : cases)
    {
        TestOwner groundOwner(VVec3(0, 10, 0));
        auto ground = MakeBox(&groundOwner, VVec3(8, 2, 1), true);
        TestOwner self;
        auto mover = MakeBox(&self, VVec3(1, 1, 1), false);
        mover->SetResponse(c.response);
        VArray<VCollisionResult> out;
        EXPECT_FALSE(Trace(VVec3(0, 0, 0), VVec3(c.dx, 20, 0), mover.get(), out));
        ASSERT_EQ(out.count, 2u) << c.response;
        EXPECT_EQ(out[0].Hit, ground->GetHandle());
        ExpectNear(out[0].ShapeNormal, gWorldUp);
        // Ground top at y = 8, mover bottom at y + 1.
        EXPECT_NEAR(out[0].Position.y, 8 - 1 - 0.015f, 1e-4f);
        if (c.endAtContact)
        {
            ExpectNear(out[1].Position, out[0].Position);
        }
        else
        {
            EXPECT_NEAR(out[1].Position.y, out[0].Position.y, 1e-4f);
            EXPECT_NEAR(out[1].Position.x, 2.0f, 1e-3f) << "the slide keeps the part along the ground";
        }
    }
}

TEST_F(TraceTest, SlideAlongAWallKeepsTheParallelPartOfTheRest)
{
    TestOwner wallOwner(VVec3(10, 0, 0));
    auto wall = MakeBox(&wallOwner, VVec3(1, 50, 1), true); // face at x = 9
    TestOwner self;
    VCollisionPoint mover;
    mover.SetOwner(&self);
    VArray<VCollisionResult> out;
    Trace(VVec3(0, 0, 0), VVec3(18, 18, 0), &mover, out);
    ASSERT_EQ(out.count, 2u);
    const VCollisionResult& hit = out[0];
    ExpectNear(hit.ShapeNormal, VVec3(-1, 0, 0));
    const float t = hit.Time;
    EXPECT_NEAR(hit.Position.x, 9 - 0.015f, 1e-4f);
    // The rest was (18, 18) * (1 - t); its part along the wall is its y.
    ExpectNear(out[1].Position, VVec3(hit.Position.x, 18.0f * t + 18.0f * (1 - t), 0), 1e-3f);
}

TEST_F(TraceTest, BounceReversesTheNormalPartOfTheRest)
{
    TestOwner floorOwner(VVec3(0, 10, 0));
    auto floor = MakeBox(&floorOwner, VVec3(50, 1, 1), true); // face at y = 9, normal -y
    TestOwner self;
    VCollisionPoint mover;
    mover.SetOwner(&self);
    mover.SetResponse(kResponseBounce);
    VArray<VCollisionResult> out;
    Trace(VVec3(0, 0, 0), VVec3(4, 13, 0), &mover, out);
    ASSERT_EQ(out.count, 2u);
    const VVec3 at = out[0].Position;
    const float rest = 1 - out[0].Time;
    ExpectNear(out[1].Position, VVec3(at.x + 4 * rest, at.y - 13 * rest, 0), 1e-3f);
}

TEST_F(TraceTest, BouncingBetweenWallsEndsAtTheFifthBlockingContact)
{
    TestOwner leftOwner(VVec3(-3, 0, 0));
    TestOwner rightOwner(VVec3(3, 0, 0));
    auto left = MakeBox(&leftOwner, VVec3(1, 100, 1), true);
    auto right = MakeBox(&rightOwner, VVec3(1, 100, 1), true);
    TestOwner self;
    VCollisionPoint mover;
    mover.SetOwner(&self);
    mover.SetResponse(kResponseBounce);
    VArray<VCollisionResult> out;
    EXPECT_FALSE(Trace(VVec3(0, 0, 0), VVec3(100, 10, 0), &mover, out));
    ASSERT_EQ(out.count, 6u);
    for (uint32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(out[i].Hit, (i % 2 == 0 ? right : left)->GetHandle()) << i;
    }
    ExpectNear(out[5].Position, out[4].Position);
    EXPECT_NEAR(std::fabs(out[4].Position.x), 2 - 0.015f, 1e-3f);
}

TEST_F(TraceTest, NonBlockingObjectIsRecordedOnceAndDoesNotChangeTheMove)
{
    TestOwner softOwner(VVec3(5, 0, 0));
    auto soft = MakeBox(&softOwner, VVec3(1, 1, 1), false);
    TestOwner self;
    VCollisionPoint mover;
    mover.SetOwner(&self);
    VArray<VCollisionResult> out;
    EXPECT_FALSE(Trace(VVec3(0, 0, 0), VVec3(10, 0, 0), &mover, out));
    ASSERT_EQ(out.count, 2u);
    EXPECT_EQ(out[0].Hit, soft->GetHandle());
    ExpectNear(out[1].Position, VVec3(10, 0, 0));
    EXPECT_EQ(self.contacts, 1);
}

TEST_F(TraceTest, StopAtContactEndsAtTheFirstBlockingContact)
{
    TestOwner wallOwner(VVec3(10, 0, 0));
    auto wall = MakeBox(&wallOwner, VVec3(1, 50, 1), true);
    for (int32_t response : {kResponseSlide, kResponseBounce, kResponsePenetrate})
    {
        TestOwner self;
        VCollisionPoint mover;
        mover.SetOwner(&self);
        mover.SetResponse(response);
        VArray<VCollisionResult> out;
        Trace(VVec3(0, 0, 0), VVec3(18, 18, 0), &mover, out, TraceStopAtContact);
        ASSERT_EQ(out.count, 2u) << response;
        ExpectNear(out[1].Position, out[0].Position, response == kResponsePenetrate ? 0.05f : 1e-4f);
    }
}

TEST_F(TraceTest, PenetrateGoesTwoSkinsPastAndOn)
{
    TestOwner wallOwner(VVec3(10, 0, 0));
    auto wall = MakeBox(&wallOwner, VVec3(1, 50, 1), true);
    TestOwner self;
    VCollisionPoint mover;
    mover.SetOwner(&self);
    mover.SetResponse(kResponsePenetrate);
    VArray<VCollisionResult> out;
    Trace(VVec3(0, 0, 0), VVec3(20, 0, 0), &mover, out);
    ASSERT_GE(out.count, 2u);
    EXPECT_EQ(out[0].Hit, wall->GetHandle());
    ExpectNear(out[out.count - 1].Position, VVec3(20, 0, 0));
}

TEST_F(TraceTest, TiesGoToTheEarlierRegisteredObject)
{
    TestOwner owner(VVec3(5, 0, 0));
    auto first = MakeBox(&owner, VVec3(1, 1, 1), true);
    auto second = MakeBox(&owner, VVec3(1, 1, 1), true);
    TestOwner self;
    VCollisionPoint mover;
    mover.SetOwner(&self);
    mover.SetResponse(kResponseStop);
    VArray<VCollisionResult> out;
    Trace(VVec3(0, 0, 0), VVec3(10, 0, 0), &mover, out);
    ASSERT_EQ(out.count, 2u);
    EXPECT_EQ(out[0].Hit, first->GetHandle());
}

TEST_F(TraceTest, OwnEntityIsNeverHitAndFarZStillIs)
{
    VEntity entity;
    TestSpatial* spatial = entity.GetOrAddComponent<TestSpatial>();
    TestOwner otherSpatialOfSameEntity(VVec3(5, 0, 0));
    otherSpatialOfSameEntity.spatial = spatial;
    auto own = MakeBox(&otherSpatialOfSameEntity, VVec3(1, 1, 1), true);
    TestOwner farZ(VVec3(8, 0, 1000));
    auto high = MakeBox(&farZ, VVec3(1, 1, 1), true);
    auto mover = MakeBox(&spatial->owner, VVec3(0.5f, 0.5f, 0.5f), false);
    VArray<VCollisionResult> out;
    Trace(VVec3(0, 0, 0), VVec3(20, 0, 0), mover.get(), out);
    ASSERT_EQ(out.count, 2u);
    EXPECT_EQ(out[0].Hit, high->GetHandle());
}

TEST_F(TraceTest, SolidOnlySkipsSoftComponentPrimitivesButNotTilesOrBlockers)
{
    VEntity softEntity;
    softEntity.GetOrAddComponent<VCollisionComponent>();
    TestSpatial* softSpatial = softEntity.GetOrAddComponent<TestSpatial>();
    softSpatial->owner.position = VVec3(3, 0.5f, 0);
    auto soft = MakeBox(&softSpatial->owner, VVec3(0.5f, 0.5f, 1), false);
    TestOwner blockerOwner(VVec3(7, 0.5f, 0));
    auto blocker = MakeBox(&blockerOwner, VVec3(0.5f, 0.5f, 1), true);
    TestTileWorld tiles;
    TestOwner tileOwner;
    tiles.SetOwner(&tileOwner);
    tiles.cells[{5, 0}] = 4; // water, recorded and passed
    TestOwner self;
    VCollisionPoint mover;
    mover.SetOwner(&self);
    for (uint32_t flags : {0u, TraceSolidOnly})
    {
        VArray<VCollisionResult> out;
        Trace(VVec3(0, 0.5f, 0), VVec3(20, 0.5f, 0), &mover, out, flags);
        VArray<Handle> hits;
        for (uint32_t i = 0; i + 1 < out.count; ++i)
        {
            hits.Add(out[i].Hit);
        }
        EXPECT_EQ(hits.Contains(soft->GetHandle()), flags == 0);
        EXPECT_TRUE(hits.Contains(tiles.GetHandle())) << flags;
        EXPECT_TRUE(hits.Contains(blocker->GetHandle())) << flags;
        EXPECT_NEAR(out[out.count - 1].Position.x, 6.5f - 0.015f, 1e-3f);
    }
}

TEST_F(TraceTest, AHandedInRecordCountsAsHitAndIsShiftedToo)
{
    TestOwner softOwner(VVec3(5, 0, 0));
    auto soft = MakeBox(&softOwner, VVec3(1, 1, 1), false);
    TestOwner self;
    VCollisionPoint mover;
    mover.SetOwner(&self);
    mover.SetOffset(VVec3(0, 0, 2));
    VArray<VCollisionResult> out;
    VCollisionResult earlier;
    earlier.Hit = soft->GetHandle();
    earlier.Position = VVec3(1, 1, 1);
    out.Add(earlier);
    EXPECT_FALSE(Trace(VVec3(0, 0, 0), VVec3(10, 0, 0), &mover, out));
    ASSERT_EQ(out.count, 2u);
    ExpectNear(out[0].Position, VVec3(1, 1, -1));
    ExpectNear(out[1].Position, VVec3(10, 0, 0));
}

TEST_F(TraceTest, OffsetIsAddedOnTheWayInAndTakenOffTheRecords)
{
    GetCollisionEntityHooks().GetMirrorScale = [](VEntity*, VVec3& out)
    {
        out = VVec3(-1, 1, 1);
        return true;
    };
    TestOwner wallOwner(VVec3(-10, 0, 0));
    auto wall = MakeBox(&wallOwner, VVec3(1, 50, 1), true); // face at x = -9
    VEntity entity;
    TestSpatial* spatial = entity.GetOrAddComponent<TestSpatial>();
    VCollisionPoint mover;
    mover.SetOwner(&spatial->owner);
    mover.SetOffset(VVec3(2, 0, 0)); // mirrored: 2 to the left
    VArray<VCollisionResult> out;
    Trace(VVec3(0, 0, 0), VVec3(-20, 0, 0), &mover, out);
    ASSERT_EQ(out.count, 2u);
    EXPECT_NEAR(out[0].Position.x, -9 + 0.015f + 2, 1e-4f);
}

TEST_F(TraceTest, OverlapWorldListsTouchingBoxes)
{
    TestOwner a(VVec3(2, 0, 0));
    TestOwner b(VVec3(10, 0, 0));
    auto near = MakeBox(&a, VVec3(1, 1, 1), true);
    auto far = MakeBox(&b, VVec3(1, 1, 1), true);
    TestOwner self;
    auto mover = MakeBox(&self, VVec3(1, 1, 1), false);
    VArray<VCollisionResult> out;
    const uint32_t flags = 0;
    const uint32_t mask = 1;
    EXPECT_TRUE(OverlapWorld(VVec3(0, 0, 0), mover.get(), world, out, &flags, &mask));
    ASSERT_EQ(out.count, 1u);
    EXPECT_EQ(out[0].Hit, near->GetHandle());
    out.count = 0;
    EXPECT_FALSE(OverlapWorld(VVec3(0, 5, 0), mover.get(), world, out, &flags, &mask));
}
} // namespace
