// The broad phase gives exactly the contact lists of the walk over every
// object, on random worlds and sweeps.
#include "CollisionTestSupport.h"

#include "foundation/VTickMgr.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace collisiontest;

namespace
{
// An owner whose place the broad phase may read without asking, as it reads
// a spatial component's.
class StoredOwner : public TestOwner
{
public:
    // The stored pointer aims into this same object, so a StoredOwner has to keep its address. The
    // tests hold it in a unique_ptr or as a local; moving a Body moves the unique_ptr and leaves
    // the owner where it is.
    explicit StoredOwner(VVec3 p = VVec3()) : TestOwner(p) { storedPosition = &position; }
};

class BroadPhaseTest : public CollisionFixture
{
protected:
    // The owner is declared before the box because members are destroyed in reverse order: the box
    // goes first, while the owner it was made with still exists.
    struct Body
    {
        std::unique_ptr<TestOwner> owner;
        std::unique_ptr<VCollisionBox> box;
    };

    // Adds count bodies to the world and to bodies, spread over a square from -area to area. The
    // draw of kind gives four equally likely sorts: 0 passes false to MakeBox, 1 is left unmarked,
    // 2 is plain and marked static, 3 is marked static and sits half a unit beside its owner in x.
    // Sorts 0, 2 and 3 are the marked ones, so about three quarters of the bodies are static by
    // request.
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
            // The offset makes the box's place differ from its owner's, so filing by the owner's
            // position alone would put kind 3 half a unit off.
            b.box->SetOffset(VVec3(kind == 3 ? 0.5f : 0.0f, 0, 0));
            if (kind != 1)
            {
                world->SetStatic(b.box.get(), true);
            }
            bodies.push_back(std::move(b));
        }
    }

    // Compares record by record, so a difference in order fails just like a difference in content.
    // The ASSERT on the count returns from this helper alone, not from the test that called it,
    // and callers that want to stop have to ask HasFailure themselves.
    static void ExpectSame(const VArray<VCollisionResult>& a, const VArray<VCollisionResult>& b, int sweep)
    {
        ASSERT_EQ(a.count, b.count) << "sweep " << sweep;
        for (uint32_t i = 0; i < a.count; ++i)
        {
            EXPECT_EQ(a[i].Hit, b[i].Hit) << "sweep " << sweep << " record " << i;
            // The bytes are compared, with no tolerance: the broad phase may choose which objects
            // are tested, but must not change the arithmetic. Even 0 against -0 counts as a
            // difference here.
            EXPECT_EQ(std::memcmp(&a[i].Position, &b[i].Position, sizeof(VVec3)), 0) << sweep;
            EXPECT_EQ(std::memcmp(&a[i].ShapeNormal, &b[i].ShapeNormal, sizeof(VVec3)), 0) << sweep;
            EXPECT_EQ(a[i].Time, b[i].Time) << sweep;
        }
    }

    // Traces without and then with the broad phase and expects the same
    // answer and contacts; the broad phase's contacts are left in fast.
    void TraceBothWays(const VVec3& from, const VVec3& to, VCollisionInterface* m, uint32_t flags, int sweep,
                       const std::string& where, VArray<VCollisionResult>& fast)
    {
        VArray<VCollisionResult> plain;
        world->SetBroadPhaseEnabled(false);
        const bool plainClear = Trace(from, to, m, plain, flags);
        // The broad phase is on again when this returns, so whatever the caller does between
        // traces happens with it enabled.
        world->SetBroadPhaseEnabled(true);
        const bool fastClear = Trace(from, to, m, fast, flags);
        EXPECT_EQ(fastClear, plainClear) << where;
        ExpectSame(fast, plain, sweep);
    }

    // Runs random sweeps through the world as it stands and compares both ways of tracing. Here
    // the broad phase goes first and the walk second, so on return the broad phase is switched
    // off; what a test changes between two calls therefore happens while it is off, and the next
    // call has to cope with that when it switches it on.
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
            // Every third sweep uses the point, the other two the box. The cast gives the
            // conditional a common type, since a point pointer and a box pointer do not convert to
            // each other.
            VCollisionInterface* m = s % 3 == 0 ? static_cast<VCollisionInterface*>(&point) : mover.get();
            m->SetResponse(response(rng));
            const VVec3 from(pos(rng), pos(rng), 0);
            // Each axis gets its own step of up to reach either way. With reach 12, a start at x =
            // 50 can end anywhere from 38 to 62, so sweeps also leave the populated square.
            const VVec3 to(from.x + step(rng), from.y + step(rng), 0);
            // These are the four combinations of the two flags; the step-by-step tests further
            // down leave out the one with both set.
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
            // Stops at the first mismatch instead of repeating it for thousands of sweeps.
            // HasFailure looks at the whole test, so after a failure in an earlier call this one
            // ends after a single sweep.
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

// With a reach of 400 in a square 400 wide, one sweep can cross the whole world and pass a great
// many cells; the later rounds use 30 to check the changed world with shorter ones.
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
        // The position is written first and reported afterwards, so that the report concerns the
        // new place. Unmarked bodies are moved and reported here as well.
        world->NoteMoved(b.box.get());
    }
    for (size_t i = 0; i < bodies.size(); i += 7)
    {
        // Just the box goes, the owner stays. Of 300 bodies, indices 0, 7 and so on up to 294 lose
        // theirs, 43 in all.
        bodies[i].box.reset();
    }
    CompareRandomSweeps(rng, 1000, 200.0f, 30.0f);
    // Changes the cell size while the world is already populated; the contacts must not depend on
    // how the space is divided.
    world->SetCellSize(3.0f);
    CompareRandomSweeps(rng, 500, 200.0f, 30.0f);
}

// Checks the query that stands at one place instead of sweeping. Both runs of a round use the same
// point, and the round number passed to ExpectSame tells which one differed.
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
    // The same array serves all the queries below without being cleared in between, so the checks
    // for absence also rely on CollectCandidates replacing the old content.
    VArray<VCollisionInterface*> near;
    VBounds b;
    b.min = VVec3(4, -1, 0);
    b.max = VVec3(6, 1, 0);
    world->CollectCandidates(b, near);
    EXPECT_TRUE(near.Contains(box.get()));
    // From here on the bounds lie far from the box at (5, 0). A static box must be left out of
    // this query, while the same box must turn up in it once the flag is taken away.
    b.min = VVec3(500, 500, 0);
    b.max = VVec3(501, 501, 0);
    world->CollectCandidates(b, near);
    EXPECT_FALSE(near.Contains(box.get()));
    world->SetStatic(box.get(), false);
    world->CollectCandidates(b, near);
    EXPECT_TRUE(near.Contains(box.get())) << "a moving object is always a candidate";
    // The flag is set again so that the box is destroyed while static. After the reset there is no
    // pointer left to look up, which is why the count is checked.
    world->SetStatic(box.get(), true);
    box.reset();
    world->CollectCandidates(b, near);
    EXPECT_EQ(near.count, 0u);
}
// Steps of a world where bodies trace and move like the spatial step does,
// others are carried a little or teleported far without a word, some stop
// and start again, some come and go: every trace meets what the walk meets.
TEST_F(BroadPhaseTest, MovingBodiesGiveTheWalksContactsStepAfterStep)
{
    std::mt19937 rng(2027);
    constexpr float kArea = 80.0f;
    Populate(rng, 300, kArea);
    std::uniform_real_distribution<float> pos(-kArea, kArea);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> pick(0, 9);
    std::uniform_int_distribution<int> response(0, 4);
    // Movers are ordinary bodies too: crowded in the middle, they hit each other.
    constexpr float kCrowd = 25.0f;
    std::uniform_real_distribution<float> crowd(-kCrowd, kCrowd);
    std::vector<Body> movers;
    for (int i = 0; i < 60; ++i)
    {
        Body b;
        b.owner = std::make_unique<TestOwner>(VVec3(crowd(rng), crowd(rng), 0));
        // The x size cycles through 0.5, 1.5 and 2.5, and the last argument alternates.
        b.box = MakeBox(b.owner.get(), VVec3(0.5f + (i % 3), 0.5f, 0.5f), i % 2 == 0);
        movers.push_back(std::move(b));
    }
    // Runs parallel to movers by index. The values are distances per step, up to 6 on each axis.
    std::vector<VVec3> velocity(movers.size());
    for (VVec3& v : velocity)
    {
        v = VVec3(6.0f * unit(rng), 6.0f * unit(rng), 0);
    }
    const uint32_t flags[] = {0u, TraceStopAtContact, TraceSolidOnly};
    int traces = 0;
    for (int step = 0; step < 120; ++step)
    {
        // Once per step, before the first trace. Teleports made at the end of the previous step
        // are not reported, so this is where the world gets to notice them.
        world->Refresh();
        for (size_t i = 0; i < movers.size(); ++i)
        {
            if (i == movers.size() / 2)
            {
                // Carried by less than the slack in the middle of the step: no word.
                for (size_t k = static_cast<size_t>(step) % 11; k < bodies.size(); k += 11)
                {
                    if (bodies[k].box)
                    {
                        // A body is carried at most once per step, by no more than nine tenths of
                        // the slack, and the next Refresh comes before its next turn eleven steps
                        // later. The carries therefore cannot add up past the slack between two
                        // refreshes.
                        bodies[k].owner->position.x += 0.9f * world->GetSlack() * unit(rng);
                    }
                }
            }
            Body& m = movers[i];
            m.box->SetResponse(response(rng));
            const VVec3 from = m.owner->position;
            const VVec3 to(from.x + velocity[i].x, from.y + velocity[i].y, 0);
            // Step and index together pick the flags, so a mover goes through the three settings
            // in three successive steps.
            const uint32_t f = flags[(step + i) % 3];
            VArray<VCollisionResult> fast;
            ++traces;
            TraceBothWays(from, to, m.box.get(), f, traces,
                          "step " + std::to_string(step) + " mover " + std::to_string(i), fast);
            if (HasFailure())
            {
                return;
            }
            // The last record holds where the trace ended, and the mover goes there. This needs at
            // least one record even when nothing was hit, because count is unsigned and would wrap
            // at zero. The move is not reported, yet the movers that follow in this step must meet
            // this one at its new place.
            m.owner->position = fast[fast.count - 1].Position;
            if (std::fabs(m.owner->position.x) > kCrowd || std::fabs(m.owner->position.y) > kCrowd)
            {
                // Turning both components sends the mover back the way it came: at x = 26 with a
                // velocity of (4, 1) it goes on with (-4, -1). This keeps the crowd dense enough
                // for movers to hit each other.
                velocity[i] = VVec3(-velocity[i].x, -velocity[i].y, 0);
            }
            // Now and then a mover rests for a while, then goes on.
            if (pick(rng) == 0)
            {
                // Reached in about one step out of ten; half of those give zero velocity, the
                // other half a new one. A resting mover still traces, from its place to the same
                // place, so the total at the end is unaffected.
                velocity[i] = pick(rng) < 5 ? VVec3() : VVec3(6.0f * unit(rng), 6.0f * unit(rng), 0);
            }
        }
        // Between steps: teleports and removals nothing reports, and newcomers.
        if (step % 10 == 5)
        {
            for (size_t i = step % 7; i < bodies.size(); i += 13)
            {
                if (bodies[i].box)
                {
                    bodies[i].owner->position = VVec3(pos(rng), pos(rng), 0);
                }
            }
            // The slot stays in the vector with a null box, which is why the loops above test box
            // before touching a body.
            bodies[static_cast<size_t>(step) % bodies.size()].box.reset();
            Body b;
            b.owner = std::make_unique<TestOwner>(VVec3(pos(rng), pos(rng), 0));
            // Newcomers are not marked static; the world has to find out by itself that they stand
            // still.
            b.box = MakeBox(b.owner.get(), VVec3(1, 2, 1), true);
            bodies.push_back(std::move(b));
        }
    }
    EXPECT_EQ(traces, 120 * 60);
}

// What nobody marks: a box that stands still is filed by its bounds and left
// out of queries elsewhere; moving takes it along; the step's start re-reads.
TEST_F(BroadPhaseTest, StillBoxesAreFiledWithoutMarkingAndFollowedWhenTheyMove)
{
    TestOwner owner(VVec3(5, 0, 0));
    auto box = MakeBox(&owner, VVec3(1, 1, 1), true);
    VBounds here;
    here.min = VVec3(4, -1, 0);
    here.max = VVec3(6, 1, 0);
    VBounds there;
    there.min = VVec3(500, 500, 0);
    there.max = VVec3(501, 501, 0);
    VArray<VCollisionInterface*> near;
    // This query comes before any Refresh, so the box has to be filed by the query itself.
    world->CollectCandidates(there, near);
    EXPECT_FALSE(near.Contains(box.get())) << "filed from its first query on";
    world->CollectCandidates(here, near);
    EXPECT_TRUE(near.Contains(box.get()));
    EXPECT_FALSE(world->IsStatic(box.get())) << "not yet seen standing still";
    world->Refresh();
    EXPECT_TRUE(world->IsStatic(box.get()));

    // Moved far without a word; the fixed step's start finds it.
    owner.position = VVec3(500.5f, 500.5f, 0);
    // Goes through the tick manager instead of calling Refresh directly, which also checks that
    // the world is hooked up to the step.
    VTickMgr::GetInstance()->RunPass(1.0f / 60.0f, 2);
    EXPECT_FALSE(world->IsStatic(box.get()));
    world->CollectCandidates(there, near);
    EXPECT_TRUE(near.Contains(box.get()));
    world->CollectCandidates(here, near);
    EXPECT_FALSE(near.Contains(box.get()));
    world->Refresh();
    EXPECT_TRUE(world->IsStatic(box.get())) << "still again after a step without moving";

    // Reported moves are seen by the next query already.
    owner.position = VVec3(5, 0, 0);
    // There is no Refresh after this call: the report alone must be enough for the next query.
    world->NoteMoved(box.get());
    world->CollectCandidates(here, near);
    EXPECT_TRUE(near.Contains(box.get()));
}

// Registration order decides ties however objects come and go: the list
// stays in order and candidates keep it.
TEST_F(BroadPhaseTest, ComingAndGoingKeepsRegistrationOrder)
{
    std::mt19937 rng(3);
    std::vector<std::unique_ptr<TestOwner>> owners;
    std::vector<std::unique_ptr<VCollisionBox>> boxes;
    std::uniform_int_distribution<int> coin(0, 2);
    for (int round = 0; round < 2000; ++round)
    {
        // The test for an empty list comes first, so the modulo below never divides by zero.
        // Otherwise two rounds in three add a box and one removes one, so the list grows by about
        // a third of a box per round while removals keep hitting its middle.
        if (boxes.empty() || coin(rng) != 0)
        {
            // The x positions run from 0 to 6 and the query below covers 0 to 7, so each surviving
            // box is a candidate and the order of the complete list can be checked.
            owners.push_back(std::make_unique<TestOwner>(VVec3(float(round % 7), 0, 0)));
            boxes.push_back(MakeBox(owners.back().get(), VVec3(4, 4, 1), true));
        }
        else
        {
            const size_t at = static_cast<size_t>(rng() % boxes.size());
            // The box is erased before its owner so that it does not outlive it. Erasing the same
            // index in both vectors keeps the pairs together, and since erase preserves order,
            // boxes remains the expected registration order.
            boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(at));
            owners.erase(owners.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    ASSERT_EQ(world->Interfaces.count, boxes.size());
    VBounds b;
    b.min = VVec3(0, -1, 0);
    b.max = VVec3(7, 1, 0);
    VArray<VCollisionInterface*> near;
    world->CollectCandidates(b, near);
    ASSERT_EQ(near.count, boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        EXPECT_EQ(world->Interfaces[static_cast<uint32_t>(i)], boxes[i].get());
        EXPECT_EQ(near[static_cast<uint32_t>(i)], boxes[i].get());
    }
}
// A box that wanders over thousands of cells leaves them empty behind it; when
// they are dropped, every other box is still found where it stands.
TEST_F(BroadPhaseTest, CellsLeftBehindAreDroppedAndTheOthersStayFound)
{
    std::vector<Body> still;
    for (int i = 0; i < 200; ++i)
    {
        Body b;
        // Twenty columns and ten rows, 40 units apart: x goes up to 760 and y up to 360. The
        // wanderer's lane at y = -500 stays clear of them.
        b.owner = std::make_unique<TestOwner>(VVec3(float(i % 20) * 40.0f, float(i / 20) * 40.0f, 0));
        b.box = MakeBox(b.owner.get(), VVec3(1, 1, 1), true);
        still.push_back(std::move(b));
    }
    TestOwner wanderer;
    auto box = MakeBox(&wanderer, VVec3(1, 1, 1), true);
    VArray<VCollisionInterface*> near;
    VBounds b;
    for (int i = 0; i < 6000; ++i)
    {
        wanderer.position = VVec3(float(i) * 20.0f, -500.0f, 0);
        // The wanderer is moved without a report, so the refresh has to come between the move and
        // the query. After 6000 rounds of 20 units it stands at x = 119980.
        world->Refresh();
        b.min = VVec3(wanderer.position.x - 1, -501, 0);
        b.max = VVec3(wanderer.position.x + 1, -499, 0);
        world->CollectCandidates(b, near);
        // Exactly one candidate means two things: the box was found at its new place, and nothing
        // stale or far away came along.
        ASSERT_EQ(near.count, 1u) << i;
        ASSERT_EQ(near[0], box.get()) << i;
    }
    for (const Body& s : still)
    {
        const VVec3 at = s.owner->position;
        b.min = VVec3(at.x - 0.5f, at.y - 0.5f, 0);
        b.max = VVec3(at.x + 0.5f, at.y + 0.5f, 0);
        world->CollectCandidates(b, near);
        ASSERT_EQ(near.count, 1u);
        EXPECT_EQ(near[0], s.box.get());
    }
}

// Boxes whose owners' places are read directly: carried a little in the
// middle of a step, teleported between steps, given a new owner or offset in
// the middle of one, taken away and added: every trace meets what the walk
// meets.
TEST_F(BroadPhaseTest, BoxesOnStoredPlacesGiveTheWalksContactsStepAfterStep)
{
    std::mt19937 rng(4242);
    constexpr float kArea = 60.0f;
    std::uniform_real_distribution<float> pos(-kArea, kArea);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> half(0.3f, 3.0f);
    std::uniform_int_distribution<int> response(0, 4);
    std::vector<Body> still;
    for (int i = 0; i < 300; ++i)
    {
        Body b;
        b.owner = std::make_unique<StoredOwner>(VVec3(pos(rng), pos(rng), 0));
        b.box = MakeBox(b.owner.get(), VVec3(half(rng), half(rng), 1), i % 4 != 0);
        still.push_back(std::move(b));
    }
    // Spare owners the boxes may be handed to.
    std::vector<std::unique_ptr<StoredOwner>> spare;
    for (int i = 0; i < 20; ++i)
    {
        spare.push_back(std::make_unique<StoredOwner>(VVec3(pos(rng), pos(rng), 0)));
    }
    std::vector<Body> movers;
    std::vector<VVec3> velocity;
    for (int i = 0; i < 40; ++i)
    {
        Body b;
        b.owner = std::make_unique<StoredOwner>(VVec3(pos(rng) / 2, pos(rng) / 2, 0));
        b.box = MakeBox(b.owner.get(), VVec3(0.5f + (i % 3), 0.5f, 0.5f), i % 2 == 0);
        movers.push_back(std::move(b));
        velocity.emplace_back(5.0f * unit(rng), 5.0f * unit(rng), 0);
    }
    const uint32_t flags[] = {0u, TraceStopAtContact, TraceSolidOnly};
    int traces = 0;
    for (int step = 0; step < 100; ++step)
    {
        world->Refresh();
        for (size_t i = 0; i < movers.size(); ++i)
        {
            // Movers 5, 15, 25 and 35 are each preceded by one change, so the world alters four
            // times within a step, between traces and without a report.
            if (i % 10 == 5)
            {
                Body& s = still[rng() % still.size()];
                if (s.box)
                {
                    switch (rng() % 3)
                    {
                        case 0:
                            // This moves the owner the body was created with. SetOwner does not
                            // update that field, so for a box handed to a spare owner earlier the
                            // two are no longer the same.
                            s.owner->position.x += 0.9f * world->GetSlack() * unit(rng);
                            break;
                        case 1:
                            // The box jumps to wherever the spare owner stands, possibly across
                            // the whole area, although no position has changed. Several boxes may
                            // end up on the same spare.
                            s.box->SetOwner(spare[rng() % spare.size()].get());
                            break;
                        default:
                            // Here the owner stands still and the box shifts by up to 8 units per
                            // axis, so comparing owner positions would not reveal it.
                            s.box->SetOffset(VVec3(8.0f * unit(rng), 8.0f * unit(rng), 0));
                            break;
                    }
                }
            }
            Body& m = movers[i];
            m.box->SetResponse(response(rng));
            const VVec3 from = m.owner->position;
            const VVec3 to(from.x + velocity[i].x, from.y + velocity[i].y, 0);
            const uint32_t f = flags[(step + i) % 3];
            VArray<VCollisionResult> fast;
            ++traces;
            TraceBothWays(from, to, m.box.get(), f, traces,
                          "step " + std::to_string(step) + " mover " + std::to_string(i), fast);
            if (HasFailure())
            {
                return;
            }
            m.owner->position = fast[fast.count - 1].Position;
            if (std::fabs(m.owner->position.x) > kArea || std::fabs(m.owner->position.y) > kArea)
            {
                velocity[i] = VVec3(-velocity[i].x, -velocity[i].y, 0);
            }
        }
        if (step % 10 == 3)
        {
            for (size_t i = step % 5; i < still.size(); i += 17)
            {
                if (still[i].box)
                {
                    still[i].owner->position = VVec3(pos(rng), pos(rng), 0);
                }
            }
            // Moving a spare owner takes along whichever boxes were handed to it.
            for (auto& o : spare)
            {
                o->position = VVec3(pos(rng), pos(rng), 0);
            }
            still[static_cast<size_t>(step) % still.size()].box.reset();
            Body b;
            b.owner = std::make_unique<StoredOwner>(VVec3(pos(rng), pos(rng), 0));
            b.box = MakeBox(b.owner.get(), VVec3(1, 2, 1), true);
            still.push_back(std::move(b));
        }
    }
    EXPECT_EQ(traces, 100 * 40);
}

// A box whose place is read directly, moved farther than the slack without
// a word in the middle of a step, is still found while it stays in a cell
// the query visits, as any other object.
TEST_F(BroadPhaseTest, ABoxMovedFarWithoutAWordStaysFoundInItsCells)
{
    StoredOwner owner(VVec3(12, 4, 0));
    auto box = MakeBox(&owner, VVec3(1, 1, 1), true);
    // This reads the box at x = 12. The move to x = 3 that follows is neither reported nor
    // refreshed.
    world->Refresh();
    owner.position = VVec3(3, 4, 0);
    TestOwner self(VVec3(3, 4, 0));
    auto probe = MakeBox(&self, VVec3(0.5f, 0.5f, 0.5f), false);
    VArray<VCollisionResult> found;
    const uint32_t flags = 0;
    const uint32_t mask = 0xFFFFFFFFu;
    EXPECT_TRUE(OverlapWorld(self.position, probe.get(), world, found, &flags, &mask));
    // At its old place, nine units away, the box could not touch the probe, so a hit shows that
    // the query used the current position. The count of one also shows that the probe does not
    // report itself.
    ASSERT_EQ(found.count, 1u);
    EXPECT_EQ(found[0].Hit, box->GetHandle());
}
} // namespace
