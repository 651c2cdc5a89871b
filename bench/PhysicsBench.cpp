// One fixed step of 1000 runners on a tiled floor: the physics component's
// whole step (steering, jumps, gravity, the motion step with landing and
// the sticky probe, terminal speed, timers), beside the same entities moved
// by the spatial motion alone (the plain peer).
#include "entities/VEntity.h"
#include "foundation/EZNode.h"
#include "physics/CollisionQueries.h"
#include "physics/SpatialMotion.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionInstance.h"
#include "physics/VCollisionWorld.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kRunners = 1000;
constexpr int kTiles = 400;
constexpr float kTile = 16.0f;
constexpr float kStep = 1.0f / 60.0f;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

EZNode BoxDefinition(float hx, float hy, const char* filter, const char* sweep, bool blocker)
{
    EZNode vec;
    vec.SetName(Id("Vector"));
    vec.SetText(Id("X"), std::to_string(hx).c_str());
    vec.SetText(Id("Y"), std::to_string(hy).c_str());
    EZNode extents;
    extents.SetName(Id("Extents"));
    extents.AddChild(vec);
    EZNode prim;
    prim.SetName(Id("Primitive"));
    prim.SetText(Id("Name"), "Body");
    prim.SetText(Id("Type"), "Box");
    prim.SetText(Id("Default"), "true");
    prim.SetText(Id("Filter"), filter);
    prim.AddChild(extents);
    EZNode node;
    node.SetName(Id("Collision"));
    node.SetText(Id("Sweep"), sweep);
    node.SetText(Id("Blocker"), blocker ? "true" : "false");
    node.AddChild(prim);
    return node;
}

EZNode RunnerPhysics()
{
    EZNode constants;
    constants.SetName(Id("Constants"));
    constants.SetText(Id("FootSpeed"), "60");
    constants.SetText(Id("JumpTime"), "0.4");
    constants.SetText(Id("GroundFriction"), "6");
    for (const char* h : {"32", "16"})
    {
        EZNode jump;
        jump.SetName(Id("Jump"));
        jump.SetText(Id("Height"), h);
        constants.AddChild(jump);
    }
    EZNode inertia;
    inertia.SetName(Id("Inertia"));
    inertia.SetText(Id("NumTaps"), "4");
    inertia.SetText(Id("MinFriction"), "1");
    inertia.SetText(Id("MaxFriction"), "12");
    EZNode node;
    node.SetName(Id("Physics"));
    node.AddChild(constants);
    node.AddChild(inertia);
    node.GetOrAddChild(Id("EZNode")).SetText(Id("bStickyWalking"), "true");
    return node;
}

struct Scene
{
    std::vector<std::unique_ptr<VEntity>> entities;
    std::vector<VSpatialComponent*> spatials;
    std::vector<VPhysicsComponent*> physics;
    std::vector<VVec3> starts;
    std::vector<float> directions;

    explicit Scene(bool withPhysics)
    {
        VCollisionWorld::DestroyInstance();
        gWorldUp = VVec3(0.0f, -1.0f, 0.0f);
        InstallPhysicsHooks();
        VArray<VString> strings;
        // A row of floor tiles, top at y 0, static in the broad phase.
        const EZNode tileDef = BoxDefinition(kTile / 2, kTile / 2, "3", "2", true);
        for (int i = 0; i < kTiles; ++i)
        {
            auto e = std::make_unique<VEntity>();
            e->GetOrAddComponent<VSpatialComponent>()->Current.position =
                VVec3((static_cast<float>(i) - kTiles / 2) * kTile, kTile / 2, 0);
            auto* c = e->GetOrAddComponent<VCollisionComponent>();
            c->Load(tileDef, strings, false);
            VCollisionWorld::GetInstance()->SetStatic(c->GetActivePrimitive(), true);
            entities.push_back(std::move(e));
        }
        std::mt19937 rng(11);
        const float half = kTiles * kTile / 2 - 64;
        std::uniform_real_distribution<float> x(-half, half);
        const EZNode runnerDef = BoxDefinition(2, 2, "1", "2", false);
        const EZNode physicsDef = RunnerPhysics();
        for (int i = 0; i < kRunners; ++i)
        {
            auto e = std::make_unique<VEntity>();
            auto* s = e->GetOrAddComponent<VSpatialComponent>();
            starts.emplace_back(x(rng), -2.01f, 0);
            directions.push_back(i % 2 == 0 ? 1.0f : -1.0f);
            e->GetOrAddComponent<VCollisionComponent>()->Load(runnerDef, strings, false);
            if (withPhysics)
            {
                auto* p = e->GetOrAddComponent<VPhysicsComponent>();
                p->Load(physicsDef, strings, false);
                physics.push_back(p);
            }
            spatials.push_back(s);
            entities.push_back(std::move(e));
        }
        Reset();
    }

    void Reset()
    {
        for (size_t i = 0; i < spatials.size(); ++i)
        {
            spatials[i]->Current.position = starts[i];
            spatials[i]->Current.velocity = VVec3(60.0f * directions[i], 0, 0);
            spatials[i]->Current.acceleration = VVec3(0, 400, 0);
            spatials[i]->ResetHistory();
            if (!physics.empty())
            {
                physics[i]->bSkipInitialGrounding = false;
                physics[i]->PostSpawn(Handle(), false);
            }
        }
    }
};

void RunSteps(benchmark::State& state, bool withPhysics)
{
    Scene scene(withPhysics);
    int steps = 0;
    for (auto _ : state)
    {
        for (size_t i = 0; i < scene.spatials.size(); ++i)
        {
            if (withPhysics)
            {
                VPhysicsComponent* p = scene.physics[i];
                const VVec3 move(scene.directions[i], 0, 0);
                const bool jump = (steps + static_cast<int>(i)) % 90 == 0;
                p->SetJumpHeld(false);
                p->ApplyLateralControl(move, jump, false, false, kStep, false);
                p->TryJump(move, jump, false);
                p->UpdateWallJumpForce(kStep);
                p->Integrate(kStep);
                p->ClampTerminalVelocity();
                p->TickTimers(kStep);
            }
            else
            {
                IntegrateSpatial(scene.spatials[i], kStep);
            }
        }
        if (++steps == 300)
        {
            state.PauseTiming();
            scene.Reset();
            steps = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(scene.spatials.front()->Current.position.x);
    }
}

void BM_PhysicsStep(benchmark::State& state)
{
    RunSteps(state, true);
}
void BM_SpatialMotionOnly(benchmark::State& state)
{
    RunSteps(state, false);
}
} // namespace

BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpatialMotionOnly)->Unit(benchmark::kMillisecond);
