// Collision traces: a short sweep among 100 to 100k static boxes spread over
// a large area, with the broad phase beside the plain walk over every object.
#include "physics/CollisionQueries.h"
#include "physics/VCollisionBox.h"
#include "physics/VCollisionOwner.h"
#include "physics/VCollisionWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
// The least an owner can be: a fixed position with no rotation, unit scale and no reaction to
// contacts, so the trace itself dominates the timing.
class BenchOwner : public VCollisionOwner
{
public:
    explicit BenchOwner(VVec3 p) : position(p) {}
    VVec3 GetPosition() override { return position; }
    VQuat GetRotation() override { return VQuat(); }
    VVec3 GetScale() override { return VVec3(1, 1, 1); }
    VComponent* GetSpatialComponent() override { return nullptr; }
    void OnContact(VCollisionResult&) override {}
    void AdjustRedirectWeights(float&, float&, bool) override {}
    VVec3 position;
};

// Answers yes for every pair. Scene adds it to both the blocking and the reporting callbacks of
// each box.
bool Solid(VCollisionInterface*, VCollisionInterface*, const VCollisionResult*, void*, void*)
{
    return true;
}

struct Scene
{
    // Declared before boxes, so the boxes are destroyed first and their raw owner pointers stay
    // valid throughout. Holding owners by unique_ptr also keeps their addresses fixed while the
    // vector grows.
    std::vector<std::unique_ptr<BenchOwner>> owners;
    std::vector<std::unique_ptr<VCollisionBox>> boxes;
    std::vector<VVec3> starts;

    explicit Scene(int count)
    {
        VCollisionWorld* world = VCollisionWorld::GetInstance();
        // The density stays the same at every size: about one box per 400
        // square units.
        const float area = 10.0f * std::sqrt(static_cast<float>(count)) * 2.0f;
        // With a fixed seed, both benchmarks get the same boxes and starts at a given size. For
        // 100 boxes the area is 200 by 200 units.
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> pos(-area / 2, area / 2);
        for (int i = 0; i < count; ++i)
        {
            owners.push_back(std::make_unique<BenchOwner>(VVec3(pos(rng), pos(rng), 0)));
            auto box = std::make_unique<VCollisionBox>();
            box->HalfExtents = VVec3(2, 2, 1);
            box->SetOwner(owners.back().get());
            box->BlocksCallbacks.Add(&Solid);
            box->ReportsContactCallbacks.Add(&Solid);
            world->SetStatic(box.get(), true);
            boxes.push_back(std::move(box));
        }
        for (int i = 0; i < 256; ++i)
        {
            starts.emplace_back(pos(rng), pos(rng), 0);
        }
    }
};

// Times the same short trace with the broad phase on or off; building the scene stays outside the
// loop.
void TraceAmong(benchmark::State& state, bool broadPhase)
{
    VCollisionWorld* world = VCollisionWorld::GetInstance();
    Scene scene(static_cast<int>(state.range(0)));
    world->SetBroadPhaseEnabled(broadPhase);
    // Braces are needed: with round brackets this would declare a function.
    BenchOwner self{VVec3()};
    VCollisionBox mover;
    mover.HalfExtents = VVec3(0.5f, 0.5f, 0.5f);
    mover.SetOwner(&self);
    const uint32_t flags = 0;
    const uint32_t mask = 0xFFFFFFFFu;
    VArray<VCollisionResult> out;
    size_t i = 0;
    for (auto _ : state)
    {
        // Cycles through the 256 starts, so pass 256 is back at the first and no single
        // neighbourhood decides the result.
        const VVec3& from = scene.starts[i++ % scene.starts.size()];
        // Reusing one array, each trace must start from an empty result list.
        out.count = 0;
        TraceWorld(from, VVec3(from.x + 3, from.y + 2, 0), &mover, world, out, &flags, &mask);
        benchmark::DoNotOptimize(out.count);
    }
    // The world is shared by the whole process, so the switch is put back for whatever runs next.
    world->SetBroadPhaseEnabled(true);
}

void BM_TraceBroadPhase(benchmark::State& state)
{
    TraceAmong(state, true);
}
void BM_TracePlainWalk(benchmark::State& state)
{
    TraceAmong(state, false);
}
} // namespace

BENCHMARK(BM_TraceBroadPhase)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_TracePlainWalk)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
