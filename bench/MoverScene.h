// Shared set-up of the benches that step movers among static boxes: the
// "Collision" definition of one default box, boxes held static in the broad
// phase, movers with their starting state, and the fixed-step loop that puts
// the movers back every few hundred steps so they stay among the boxes.
#pragma once

#include "entities/VEntity.h"
#include "foundation/EZNode.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionInstance.h"
#include "physics/VCollisionWorld.h"
#include "physics/VSpatialComponent.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace benchscene
{
constexpr float kStep = 1.0f / 60.0f;
constexpr int kStepsPerRound = 300;

inline HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// One default box of the half extents; no response given keeps the
// collision component's own.
inline EZNode BoxDefinition(float hx, float hy, const char* filter, const char* sweep, bool blocker,
                            const char* response = nullptr)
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
    if (response != nullptr)
    {
        prim.SetText(Id("Response"), response);
    }
    prim.AddChild(extents);
    EZNode node;
    node.SetName(Id("Collision"));
    node.SetText(Id("Sweep"), sweep);
    node.SetText(Id("Blocker"), blocker ? "true" : "false");
    node.AddChild(prim);
    return node;
}

struct MoverScene
{
    std::vector<std::unique_ptr<VEntity>> entities;
    std::vector<VSpatialComponent*> movers;
    std::vector<VVec3> starts;
    std::vector<VVec3> velocities;
    VVec3 acceleration;

    void AddStaticBox(VVec3 at, const EZNode& def)
    {
        auto e = std::make_unique<VEntity>();
        e->GetOrAddComponent<VSpatialComponent>()->Current.position = at;
        auto* c = e->GetOrAddComponent<VCollisionComponent>();
        VArray<VString> strings;
        c->Load(def, strings, false);
        VCollisionWorld::GetInstance()->SetStatic(c->GetActivePrimitive(), true);
        entities.push_back(std::move(e));
    }

    // Without a definition the mover has no collision component.
    VEntity* AddMover(VVec3 start, VVec3 velocity, const EZNode* def)
    {
        auto e = std::make_unique<VEntity>();
        movers.push_back(e->GetOrAddComponent<VSpatialComponent>());
        starts.push_back(start);
        velocities.push_back(velocity);
        if (def != nullptr)
        {
            VArray<VString> strings;
            e->GetOrAddComponent<VCollisionComponent>()->Load(*def, strings, false);
        }
        entities.push_back(std::move(e));
        return entities.back().get();
    }

    void Reset()
    {
        for (size_t i = 0; i < movers.size(); ++i)
        {
            movers[i]->Current.position = starts[i];
            movers[i]->Current.velocity = velocities[i];
            movers[i]->Current.acceleration = acceleration;
            movers[i]->ResetHistory();
        }
    }
};

// step(steps) once an iteration; scene.Reset() untimed after every round.
template <typename Scene, typename Step>
void RunRounds(benchmark::State& state, Scene& scene, Step&& step)
{
    int steps = 0;
    for (auto _ : state)
    {
        step(steps);
        if (++steps == kStepsPerRound)
        {
            state.PauseTiming();
            scene.Reset();
            steps = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(scene.movers.front()->Current.position.x);
    }
}
} // namespace benchscene
