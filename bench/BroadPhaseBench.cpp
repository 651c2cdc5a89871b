// The collision world's broad phase in a world built from entity definitions,
// nothing marked by hand:
// - one short trace among 100 to 10,000 boxes (should stay flat);
// - one fixed step of n runners among n boxes, each runner tracing its move
//   and turning back when blocked, beside a plain peer written here: its own
//   hashed uniform grid of plain rectangles (runners filed again after each
//   move), the mask test before the narrow phase, the same four edges per box
//   and the same shape test. The peer checks once that it ends where the
//   engine does, so both make the same sweeps;
// - one fixed step of n entities moved by the spatial step (IntegrateSpatial,
//   bouncing) among n boxes, for the growth from 100 to 10,000.
// The engine's entity hooks are installed, as in the game.
#include "MoverScene.h"

#include "physics/CollisionQueries.h"
#include "physics/ShapeTests.h"
#include "physics/SpatialMotion.h"
#include "physics/VPhysicsComponent.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{
using namespace benchscene;

constexpr float kBoxHalf = 4.0f;
constexpr float kRunnerHalf = 2.0f;
constexpr float kSpeed = 90.0f;
constexpr uint32_t kRunnerSweep = 2;
constexpr uint32_t kRunnerFilter = 1;
constexpr uint32_t kBoxFilter = 3;

// About one box per 1,600 square units at every size.
float AreaHalf(int n)
{
    return 20.0f * std::sqrt(static_cast<float>(n));
}

struct Layout
{
    std::vector<VVec3> boxes;
    std::vector<VVec3> runners;
    std::vector<VVec3> velocities;
    float half = 0.0f;

    explicit Layout(int n) : half(AreaHalf(n))
    {
        std::mt19937 rng(1234);
        std::uniform_real_distribution<float> pos(-half, half);
        std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
        for (int i = 0; i < n; ++i)
        {
            boxes.emplace_back(pos(rng), pos(rng), 0.0f);
        }
        for (int i = 0; i < n; ++i)
        {
            runners.emplace_back(pos(rng), pos(rng), 0.0f);
            const float a = angle(rng);
            velocities.emplace_back(kSpeed * std::cos(a), kSpeed * std::sin(a), 0.0f);
        }
    }
};

// What both sides do with a runner after its move: turn back when blocked
// or outside the area.
void Steer(VVec3& velocity, const VVec3& at, bool blocked, float half)
{
    if (blocked)
    {
        velocity = VVec3(-velocity.x, -velocity.y, 0.0f);
    }
    if (std::fabs(at.x) > half)
    {
        velocity.x = at.x > 0 ? -std::fabs(velocity.x) : std::fabs(velocity.x);
    }
    if (std::fabs(at.y) > half)
    {
        velocity.y = at.y > 0 ? -std::fabs(velocity.y) : std::fabs(velocity.y);
    }
}

struct EngineWorld : MoverScene
{
    std::vector<VCollisionInterface*> primitives;
    float half;

    explicit EngineWorld(const Layout& layout) : half(layout.half)
    {
        VCollisionWorld::DestroyInstance();
        InstallPhysicsHooks();
        const EZNode boxDef = BoxDefinition(kBoxHalf, kBoxHalf, "3", "2", true);
        for (const VVec3& at : layout.boxes)
        {
            AddBox(at, boxDef);
        }
        const EZNode runnerDef = BoxDefinition(kRunnerHalf, kRunnerHalf, "1", "2", false, "Stop");
        for (size_t i = 0; i < layout.runners.size(); ++i)
        {
            VEntity* e = AddMover(layout.runners[i], layout.velocities[i], &runnerDef);
            primitives.push_back(e->GetComponent<VCollisionComponent>()->GetActivePrimitive());
        }
        Reset();
        VCollisionWorld::GetInstance()->Refresh();
    }

    void AddBox(VVec3 at, const EZNode& def)
    {
        auto e = std::make_unique<VEntity>();
        e->GetOrAddComponent<VSpatialComponent>()->Current.position = at;
        VArray<VString> strings;
        e->GetOrAddComponent<VCollisionComponent>()->Load(def, strings, false);
        entities.push_back(std::move(e));
    }

    void Step()
    {
        VCollisionWorld* world = VCollisionWorld::GetInstance();
        // What the start of every fixed step does.
        world->Refresh();
        const uint32_t flags = 0;
        const uint32_t mask = kRunnerSweep;
        VArray<VCollisionResult> out;
        for (size_t i = 0; i < movers.size(); ++i)
        {
            VSpatialComponent* s = movers[i];
            VVec3& v = velocities[i];
            const VVec3 from = s->Current.position;
            const VVec3 to(from.x + v.x * kStep, from.y + v.y * kStep, from.z);
            out.count = 0;
            const bool clear = TraceWorld(from, to, primitives[i], world, out, &flags, &mask);
            s->Current.position = out[out.count - 1].Position;
            Steer(v, s->Current.position, !clear, half);
        }
    }
};

// The peer: plain rectangles in a hashed uniform grid.
struct PeerWorld
{
    struct Body
    {
        float x, y, hx, hy;
        uint32_t filter;
        int32_t cx0, cy0, cx1, cy1;
    };

    static constexpr float kCell = 16.0f;
    static constexpr float kSkin = 0.015f;
    std::vector<Body> bodies;
    std::vector<VVec3> velocities;
    size_t firstRunner = 0;
    std::unordered_map<uint64_t, std::vector<uint32_t>> grid;
    std::vector<uint32_t> seen;
    uint32_t mark = 0;
    std::vector<uint32_t> near;
    float half;

    explicit PeerWorld(const Layout& layout) : velocities(layout.velocities), half(layout.half)
    {
        for (const VVec3& at : layout.boxes)
        {
            Add(at.x, at.y, kBoxHalf, kBoxFilter);
        }
        firstRunner = bodies.size();
        for (const VVec3& at : layout.runners)
        {
            Add(at.x, at.y, kRunnerHalf, kRunnerFilter);
        }
        seen.assign(bodies.size(), 0);
    }

    static uint64_t Key(int32_t x, int32_t y)
    {
        return (uint64_t(uint32_t(x)) << 32) | uint32_t(y);
    }
    static int32_t CellOf(float v)
    {
        return int32_t(std::floor(v / kCell));
    }

    void Add(float x, float y, float h, uint32_t filter)
    {
        bodies.push_back(Body{x, y, h, h, filter, 0, 0, -1, -1});
        Insert(uint32_t(bodies.size() - 1));
    }

    void Insert(uint32_t i)
    {
        Body& b = bodies[i];
        b.cx0 = CellOf(b.x - b.hx - kSkin);
        b.cy0 = CellOf(b.y - b.hy - kSkin);
        b.cx1 = CellOf(b.x + b.hx + kSkin);
        b.cy1 = CellOf(b.y + b.hy + kSkin);
        for (int32_t cx = b.cx0; cx <= b.cx1; ++cx)
        {
            for (int32_t cy = b.cy0; cy <= b.cy1; ++cy)
            {
                grid[Key(cx, cy)].push_back(i);
            }
        }
    }

    void Erase(uint32_t i)
    {
        const Body& b = bodies[i];
        for (int32_t cx = b.cx0; cx <= b.cx1; ++cx)
        {
            for (int32_t cy = b.cy0; cy <= b.cy1; ++cy)
            {
                std::vector<uint32_t>& cell = grid[Key(cx, cy)];
                cell.erase(std::find(cell.begin(), cell.end(), i));
            }
        }
    }

    // Earliest blocking hit of runner r moving by (dx, dy); the end point.
    bool Sweep(uint32_t r, float dx, float dy, float& endX, float& endY)
    {
        const Body& m = bodies[r];
        const VVec3 a(m.x, m.y, 0.0f);
        const VVec3 b(m.x + dx, m.y + dy, 0.0f);
        const float minX = std::min(a.x, b.x) - m.hx - kSkin;
        const float maxX = std::max(a.x, b.x) + m.hx + kSkin;
        const float minY = std::min(a.y, b.y) - m.hy - kSkin;
        const float maxY = std::max(a.y, b.y) + m.hy + kSkin;
        ++mark;
        near.clear();
        for (int32_t cx = CellOf(minX); cx <= CellOf(maxX); ++cx)
        {
            for (int32_t cy = CellOf(minY); cy <= CellOf(maxY); ++cy)
            {
                auto found = grid.find(Key(cx, cy));
                if (found == grid.end())
                {
                    continue;
                }
                for (uint32_t i : found->second)
                {
                    if (seen[i] != mark)
                    {
                        seen[i] = mark;
                        near.push_back(i);
                    }
                }
            }
        }
        // Ties go to the body added first.
        std::sort(near.begin(), near.end());
        float best = INFINITY;
        VCollisionResult hit;
        for (uint32_t i : near)
        {
            const Body& x = bodies[i];
            if (i == r || (x.filter & kRunnerSweep) == 0 || x.x - x.hx - kSkin > maxX ||
                x.y - x.hy - kSkin > maxY || minX > x.x + x.hx + kSkin || minY > x.y + x.hy + kSkin)
            {
                continue;
            }
            const float hx = x.hx + m.hx;
            const float hy = x.hy + m.hy;
            const VVec3 c[4] = {VVec3(x.x - hx, x.y - hy, 0.0f), VVec3(x.x + hx, x.y - hy, 0.0f),
                                VVec3(x.x + hx, x.y + hy, 0.0f), VVec3(x.x - hx, x.y + hy, 0.0f)};
            for (int e = 0; e < 4; ++e)
            {
                if (TestShape(VCollisionShape::Edge(c[e], c[(e + 1) % 4]), a, b, hit) && hit.Time < best)
                {
                    best = hit.Time;
                }
            }
        }
        if (!(best <= 1.0f))
        {
            endX = b.x;
            endY = b.y;
            return false;
        }
        endX = a.x + dx * best;
        endY = a.y + dy * best;
        return true;
    }

    void Step()
    {
        for (size_t k = firstRunner; k < bodies.size(); ++k)
        {
            const uint32_t r = uint32_t(k);
            VVec3& v = velocities[k - firstRunner];
            float x = 0.0f;
            float y = 0.0f;
            const bool blocked = Sweep(r, v.x * kStep, v.y * kStep, x, y);
            Erase(r);
            bodies[r].x = x;
            bodies[r].y = y;
            Insert(r);
            Steer(v, VVec3(x, y, 0.0f), blocked, half);
        }
    }
};

// Both sides from the same start, a few hundred steps: the same places.
bool SidesAgree(int n)
{
    const Layout layout(n);
    EngineWorld engine(layout);
    PeerWorld peer(layout);
    for (int s = 0; s < 200; ++s)
    {
        engine.Step();
        peer.Step();
    }
    for (size_t i = 0; i < engine.movers.size(); ++i)
    {
        const VVec3 e = engine.movers[i]->Current.position;
        const PeerWorld::Body& p = peer.bodies[peer.firstRunner + i];
        if (std::fabs(e.x - p.x) > 1e-2f || std::fabs(e.y - p.y) > 1e-2f)
        {
            std::fprintf(stderr, "runner %zu: engine (%g, %g), peer (%g, %g)\n", i, e.x, e.y, p.x, p.y);
            return false;
        }
    }
    return true;
}

// One timed step of each side, not inlined, so that tools/bench-instructions
// can count the instructions of the timed steps alone.
[[gnu::noinline]] void StepEngineRunners(EngineWorld& world)
{
    world.Step();
}

[[gnu::noinline]] void StepPeerRunners(PeerWorld& world)
{
    world.Step();
}

void BM_RunnersEngine(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const bool agree = SidesAgree(n);
    const Layout layout(n);
    EngineWorld world(layout);
    for (auto _ : state)
    {
        StepEngineRunners(world);
    }
    state.counters["agrees_with_peer"] = agree ? 1.0 : 0.0;
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_RunnersPlainGridPeer(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Layout layout(n);
    PeerWorld world(layout);
    for (auto _ : state)
    {
        StepPeerRunners(world);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The spatial step of n bouncing entities among n boxes.
struct SpatialScene : MoverScene
{
    explicit SpatialScene(int n)
    {
        VCollisionWorld::DestroyInstance();
        InstallPhysicsHooks();
        const Layout layout(n);
        const EZNode boxDef = BoxDefinition(kBoxHalf, kBoxHalf, "3", "2", true, "bounce");
        const EZNode moverDef = BoxDefinition(kRunnerHalf, kRunnerHalf, "1", "2", false, "bounce");
        for (const VVec3& at : layout.boxes)
        {
            auto e = std::make_unique<VEntity>();
            e->GetOrAddComponent<VSpatialComponent>()->Current.position = at;
            VArray<VString> strings;
            e->GetOrAddComponent<VCollisionComponent>()->Load(boxDef, strings, false);
            entities.push_back(std::move(e));
        }
        for (size_t i = 0; i < layout.runners.size(); ++i)
        {
            AddMover(layout.runners[i], layout.velocities[i], &moverDef);
        }
        Reset();
    }
};

void BM_SpatialStepAmongBoxes(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    SpatialScene scene(n);
    VCollisionWorld* world = VCollisionWorld::GetInstance();
    RunRounds(state, scene,
              [&](int)
              {
                  world->Refresh();
                  for (VSpatialComponent* s : scene.movers)
                  {
                      IntegrateSpatial(s, kStep);
                  }
              });
    state.SetItemsProcessed(state.iterations() * n);
}

// One short trace among n boxes made from definitions, nothing marked.
void BM_TraceAmongDefinedBoxes(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Layout layout(n);
    layout.runners.clear();
    layout.velocities.clear();
    EngineWorld world(layout);
    VCollisionWorld* collision = VCollisionWorld::GetInstance();
    const EZNode moverDef = BoxDefinition(0.5f, 0.5f, "1", "2", false);
    VEntity* mover = world.AddMover(VVec3(), VVec3(), &moverDef);
    VCollisionInterface* primitive = mover->GetComponent<VCollisionComponent>()->GetActivePrimitive();
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(-layout.half, layout.half);
    std::vector<VVec3> starts;
    for (int i = 0; i < 256; ++i)
    {
        starts.emplace_back(pos(rng), pos(rng), 0.0f);
    }
    const uint32_t flags = 0;
    const uint32_t mask = kRunnerSweep;
    VArray<VCollisionResult> out;
    size_t i = 0;
    for (auto _ : state)
    {
        const VVec3& from = starts[i++ % starts.size()];
        out.count = 0;
        TraceWorld(from, VVec3(from.x + 3, from.y + 2, 0), primitive, collision, out, &flags, &mask);
        benchmark::DoNotOptimize(out.count);
    }
}
// A box made from its definition taken away and another made among n
// boxes, the way level objects come and go (the next query files the
// newcomer); beside the peer taking a rectangle out of its grid and putting
// one in. Both should stay flat from 100 to 10,000.
void BM_BoxComesAndGoes(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Layout layout(n);
    layout.runners.clear();
    layout.velocities.clear();
    EngineWorld world(layout);
    VCollisionWorld* collision = VCollisionWorld::GetInstance();
    const EZNode boxDef = BoxDefinition(kBoxHalf, kBoxHalf, "3", "2", true);
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> pos(-layout.half, layout.half);
    VArray<VCollisionInterface*> near;
    VBounds probe;
    for (auto _ : state)
    {
        const size_t i = rng() % world.entities.size();
        world.entities[i].reset();
        auto e = std::make_unique<VEntity>();
        e->GetOrAddComponent<VSpatialComponent>()->Current.position = VVec3(pos(rng), pos(rng), 0.0f);
        VArray<VString> strings;
        e->GetOrAddComponent<VCollisionComponent>()->Load(boxDef, strings, false);
        world.entities[i] = std::move(e);
        collision->CollectCandidates(probe, near);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_BoxComesAndGoesPlainGridPeer(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Layout layout(n);
    layout.runners.clear();
    layout.velocities.clear();
    PeerWorld world(layout);
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> pos(-layout.half, layout.half);
    for (auto _ : state)
    {
        const uint32_t i = uint32_t(rng() % world.bodies.size());
        world.Erase(i);
        world.bodies[i].x = pos(rng);
        world.bodies[i].y = pos(rng);
        world.Insert(i);
    }
    state.SetItemsProcessed(state.iterations());
}
} // namespace

BENCHMARK(BM_BoxComesAndGoes)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_BoxComesAndGoesPlainGridPeer)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_TraceAmongDefinedBoxes)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_RunnersEngine)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunnersPlainGridPeer)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpatialStepAmongBoxes)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
