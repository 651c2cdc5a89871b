// The broad phase gives exactly the contact lists of the walk over every
// object, on random worlds and sweeps.
#include "CollisionTestSupport.h"

#include <cstring>
#include <random>
#include <vector>

using namespace collisiontest;

namespace
{
class BroadPhaseTest : public CollisionFixture
{
protected:
    struct Body
    {
        std::unique_ptr<TestOwner> owner;
        std::unique_ptr<VCollisionBox> box;
    };

    void Populate(std::mt19937& rng, int count, float area)
    {
        std::uniform_real_distribution<float> pos(-area, area);
        std::uniform_real_distribution<float> half(0.2f, 3.0f);
        std::uniform_int_distribution<int> coin(0, 3);
        for (int i = 0; i < count; ++i)
        {
            Body b;
            b.owner = std::make_unique<TestOwner>(VVec3(pos(rng), pos(rng), 0));
            const int kind = coin(rng);
            // Every fiftieth body is a long wall, too large for the grid.
            const VVec3 size = i % 50 == 0 ? VVec3(area, 0.5f, 1) : VVec3(half(rng), half(rng), 1);
            b.box = MakeBox(b.owner.get(), size, kind != 0);
            b.box->SetOffset(VVec3(kind == 3 ? 0.5f : 0.0f, 0, 0));
            if (kind != 1)
            {
                world->SetStatic(b.box.get(), true);
            }
            bodies.push_back(std::move(b));
        }
    }

    static void ExpectSame(const VArray<VCollisionResult>& a, const VArray<VCollisionResult>& b, int sweep)
    {
        ASSERT_EQ(a.count, b.count) << "sweep " << sweep;
        for (uint32_t i = 0; i < a.count; ++i)
        {
            EXPECT_EQ(a[i].Hit, b[i].Hit) << "sweep " << sweep << " record " << i;
            EXPECT_EQ(std::memcmp(&a[i].Position, &b[i].Position, sizeof(VVec3)), 0) << sweep;
            EXPECT_EQ(std::memcmp(&a[i].ShapeNormal, &b[i].ShapeNormal, sizeof(VVec3)), 0) << sweep;
            EXPECT_EQ(a[i].Time, b[i].Time) << sweep;
        }
    }

    void CompareRandomSweeps(std::mt19937& rng, int sweeps, float area, float reach)
    {
        std::uniform_real_distribution<float> pos(-area, area);
        std::uniform_real_distribution<float> step(-reach, reach);
        std::uniform_int_distribution<int> response(0, 4);
        std::uniform_int_distribution<int> flagPick(0, 3);
        TestOwner self;
        auto mover = MakeBox(&self, VVec3(0.5f, 0.5f, 0.5f), false);
        VCollisionPoint point;
        point.SetOwner(&self);
        for (int s = 0; s < sweeps; ++s)
        {
            VCollisionInterface* m = s % 3 == 0 ? static_cast<VCollisionInterface*>(&point) : mover.get();
            m->SetResponse(response(rng));
            const VVec3 from(pos(rng), pos(rng), 0);
            const VVec3 to(from.x + step(rng), from.y + step(rng), 0);
            const uint32_t flags[] = {0u, TraceStopAtContact, TraceSolidOnly,
                                      TraceStopAtContact | TraceSolidOnly};
            const uint32_t f = flags[flagPick(rng)];
            VArray<VCollisionResult> fast;
            VArray<VCollisionResult> plain;
            world->SetBroadPhaseEnabled(true);
            const bool fastClear = Trace(from, to, m, fast, f);
            world->SetBroadPhaseEnabled(false);
            const bool plainClear = Trace(from, to, m, plain, f);
            EXPECT_EQ(fastClear, plainClear) << s;
            ExpectSame(fast, plain, s);
            if (HasFailure())
            {
                return;
            }
        }
    }

    std::vector<Body> bodies;
};

TEST_F(BroadPhaseTest, RandomSweepsGiveTheWalksContacts)
{
    std::mt19937 rng(1234);
    Populate(rng, 600, 60.0f);
    CompareRandomSweeps(rng, 3000, 60.0f, 12.0f);
}

TEST_F(BroadPhaseTest, LongSweepsAndMovedStaticsStayExact)
{
    std::mt19937 rng(99);
    Populate(rng, 300, 200.0f);
    CompareRandomSweeps(rng, 500, 200.0f, 400.0f);
    // Move every static body and re-file it; then remove some.
    std::uniform_real_distribution<float> pos(-200.0f, 200.0f);
    for (Body& b : bodies)
    {
        b.owner->position = VVec3(pos(rng), pos(rng), 0);
        world->NoteMoved(b.box.get());
    }
    for (size_t i = 0; i < bodies.size(); i += 7)
    {
        bodies[i].box.reset();
    }
    CompareRandomSweeps(rng, 1000, 200.0f, 30.0f);
    world->SetCellSize(3.0f);
    CompareRandomSweeps(rng, 500, 200.0f, 30.0f);
}

TEST_F(BroadPhaseTest, OverlapsAgreeToo)
{
    std::mt19937 rng(7);
    Populate(rng, 400, 40.0f);
    std::uniform_real_distribution<float> pos(-40.0f, 40.0f);
    TestOwner self;
    auto mover = MakeBox(&self, VVec3(1, 1, 1), false);
    const uint32_t flags = 0;
    const uint32_t mask = 0xFFFFFFFFu;
    for (int s = 0; s < 1000; ++s)
    {
        const VVec3 at(pos(rng), pos(rng), 0);
        VArray<VCollisionResult> fast;
        VArray<VCollisionResult> plain;
        world->SetBroadPhaseEnabled(true);
        OverlapWorld(at, mover.get(), world, fast, &flags, &mask);
        world->SetBroadPhaseEnabled(false);
        OverlapWorld(at, mover.get(), world, plain, &flags, &mask);
        ExpectSame(fast, plain, s);
    }
}

TEST_F(BroadPhaseTest, StaticFlagFollowsTheObjectAndItsRemoval)
{
    TestOwner owner(VVec3(5, 0, 0));
    auto box = MakeBox(&owner, VVec3(1, 1, 1), true);
    world->SetStatic(box.get(), true);
    EXPECT_TRUE(world->IsStatic(box.get()));
    VArray<VCollisionInterface*> near;
    VBounds b;
    b.min = VVec3(4, -1, 0);
    b.max = VVec3(6, 1, 0);
    world->CollectCandidates(b, near);
    EXPECT_TRUE(near.Contains(box.get()));
    b.min = VVec3(500, 500, 0);
    b.max = VVec3(501, 501, 0);
    world->CollectCandidates(b, near);
    EXPECT_FALSE(near.Contains(box.get()));
    world->SetStatic(box.get(), false);
    world->CollectCandidates(b, near);
    EXPECT_TRUE(near.Contains(box.get())) << "a moving object is always a candidate";
    world->SetStatic(box.get(), true);
    box.reset();
    world->CollectCandidates(b, near);
    EXPECT_EQ(near.count, 0u);
}
} // namespace
