// One fixed step of 1000 moving entities, each IntegrateSpatial with its
// swept move among 1000 static boxes, beside the same integration without
// collision components (no sweep: the plain peer).
#include "entities/VEntity.h"
#include "foundation/EZNode.h"
#include "physics/SpatialMotion.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionInstance.h"
#include "physics/VCollisionWorld.h"
#include "physics/VSpatialComponent.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kMovers = 1000;
constexpr int kBoxes = 1000;
constexpr float kStep = 1.0f / 60.0f;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

EZNode BoxDefinition(float half, const char* filter, const char* sweep, bool blocker)
{
    EZNode vec;
    vec.SetName(Id("Vector"));
    vec.SetText(Id("X"), std::to_string(half).c_str());
    vec.SetText(Id("Y"), std::to_string(half).c_str());
    EZNode extents;
    extents.SetName(Id("Extents"));
    extents.AddChild(vec);
    EZNode prim;
    prim.SetName(Id("Primitive"));
    prim.SetText(Id("Name"), "Body");
    prim.SetText(Id("Type"), "Box");
    prim.SetText(Id("Default"), "true");
    prim.SetText(Id("Filter"), filter);
    prim.SetText(Id("Response"), "bounce");
    prim.AddChild(extents);
    EZNode node;
    node.SetName(Id("Collision"));
    node.SetText(Id("Sweep"), sweep);
    node.SetText(Id("Blocker"), blocker ? "true" : "false");
    node.AddChild(prim);
    return node;
}

struct Scene
{
    std::vector<std::unique_ptr<VEntity>> entities;
    std::vector<VSpatialComponent*> movers;
    std::vector<VVec3> starts;
    std::vector<VVec3> velocities;

    explicit Scene(bool collide)
    {
        std::mt19937 rng(7);
        // About one box per 400 square units, as in the collision bench.
        const float area = 20.0f * std::sqrt(static_cast<float>(kBoxes));
        std::uniform_real_distribution<float> pos(-area / 2, area / 2);
        std::uniform_real_distribution<float> speed(-240.0f, 240.0f);
        VArray<VString> strings;
        // Movers sweep against the boxes (filter 2) and not against each other.
        const EZNode boxDef = BoxDefinition(2.0f, "3", "2", true);
        const EZNode moverDef = BoxDefinition(0.5f, "1", "2", false);
        for (int i = 0; collide && i < kBoxes; ++i)
        {
            auto e = std::make_unique<VEntity>();
            e->GetOrAddComponent<VSpatialComponent>()->Current.position = VVec3(pos(rng), pos(rng), 0);
            auto* c = e->GetOrAddComponent<VCollisionComponent>();
            c->Load(boxDef, strings, false);
            VCollisionWorld::GetInstance()->SetStatic(c->GetActivePrimitive(), true);
            entities.push_back(std::move(e));
        }
        for (int i = 0; i < kMovers; ++i)
        {
            auto e = std::make_unique<VEntity>();
            auto* s = e->GetOrAddComponent<VSpatialComponent>();
            starts.emplace_back(pos(rng), pos(rng), 0);
            velocities.emplace_back(speed(rng), speed(rng), 0);
            if (collide)
            {
                e->GetOrAddComponent<VCollisionComponent>()->Load(moverDef, strings, false);
            }
            movers.push_back(s);
            entities.push_back(std::move(e));
        }
        Reset();
    }

    // Back to the starting places every few hundred steps, so the movers
    // stay among the boxes.
    void Reset()
    {
        for (size_t i = 0; i < movers.size(); ++i)
        {
            movers[i]->Current.position = starts[i];
            movers[i]->Current.velocity = velocities[i];
            movers[i]->ResetHistory();
        }
    }
};

void RunSteps(benchmark::State& state, bool collide)
{
    Scene scene(collide);
    int steps = 0;
    for (auto _ : state)
    {
        for (VSpatialComponent* s : scene.movers)
        {
            IntegrateSpatial(s, kStep);
        }
        if (++steps == 300)
        {
            state.PauseTiming();
            scene.Reset();
            steps = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(scene.movers.front()->Current.position.x);
    }
}

void BM_FixedStepWithSweeps(benchmark::State& state)
{
    RunSteps(state, true);
}
void BM_FixedStepIntegrationOnly(benchmark::State& state)
{
    RunSteps(state, false);
}
} // namespace

BENCHMARK(BM_FixedStepWithSweeps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FixedStepIntegrationOnly)->Unit(benchmark::kMillisecond);
