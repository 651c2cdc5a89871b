// One fixed step of 1000 runners on a tiled floor: the physics component's
// whole step (steering, jumps, gravity, the motion step with landing and
// the sticky probe, terminal speed, timers), beside the same entities moved
// by the spatial motion alone (the plain peer).
#include "MoverScene.h"

#include "physics/CollisionQueries.h"
#include "physics/SpatialMotion.h"
#include "physics/VPhysicsComponent.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
using namespace benchscene;

// Times one step for 1000 movers, either through VPhysicsComponent or through IntegrateSpatial
// alone. Scene lays the floor, spawns the runners and, when asked, gives each a physics component
// loaded from RunnerPhysics(). RunSteps hands RunRounds a lambda that steps the runners in index
// order, and after every 300 steps RunRounds calls Reset to put them back. One index picks the
// same runner in movers, directions and, when filled, physics.
constexpr int kRunners = 1000;
constexpr int kTiles = 400;
constexpr float kTile = 16.0f;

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

struct Scene : MoverScene
{
    std::vector<VPhysicsComponent*> physics;
    std::vector<float> directions;

    explicit Scene(bool withPhysics)
    {
        // The collision world is a shared instance, so boxes left by an earlier scene are dropped
        // before new ones are added.
        VCollisionWorld::DestroyInstance();
        gWorldUp = VVec3(0.0f, -1.0f, 0.0f);
        InstallPhysicsHooks();
        // A row of floor tiles, top at y 0, static in the broad phase.
        const EZNode tileDef = BoxDefinition(kTile / 2, kTile / 2, "3", "2", true);
        for (int i = 0; i < kTiles; ++i)
        {
            // Tile i is centred at (i - 200) * 16, so the centres run from -3200 to 3184; half the
            // tile height as y puts the top at 0.
            AddStaticBox(VVec3((static_cast<float>(i) - kTiles / 2) * kTile, kTile / 2, 0), tileDef);
        }
        std::mt19937 rng(11);
        // Half the floor length less 64, here 3136, so runners start clear of both ends.
        const float half = kTiles * kTile / 2 - 64;
        std::uniform_real_distribution<float> x(-half, half);
        const EZNode runnerDef = BoxDefinition(2, 2, "1", "2", false);
        const EZNode physicsDef = RunnerPhysics();
        acceleration = VVec3(0, 400, 0);
        for (int i = 0; i < kRunners; ++i)
        {
            directions.push_back(i % 2 == 0 ? 1.0f : -1.0f);
            // With a half height of 2, a centre at -2.01 leaves the runner 0.01 above the floor
            // rather than touching it.
            VEntity* e =
                AddMover(VVec3(x(rng), -2.01f, 0), VVec3(60.0f * directions.back(), 0, 0), &runnerDef);
            if (withPhysics)
            {
                auto* p = e->GetOrAddComponent<VPhysicsComponent>();
                VArray<VString> strings;
                p->Load(physicsDef, strings, false);
                physics.push_back(p);
            }
        }
        Reset();
    }

    // Hides the base Reset, which is not virtual; RunRounds is a template over the scene type and
    // so calls this one. The spatial state goes back first, so PostSpawn runs with it in place.
    // Without physics the list is empty and the loop does nothing.
    void Reset()
    {
        MoverScene::Reset();
        for (VPhysicsComponent* p : physics)
        {
            p->bSkipInitialGrounding = false;
            p->PostSpawn(Handle(), false);
        }
    }
};

void RunSteps(benchmark::State& state, bool withPhysics)
{
    Scene scene(withPhysics);
    RunRounds(state, scene,
              [&](int steps)
              {
                  for (size_t i = 0; i < scene.movers.size(); ++i)
                  {
                      if (withPhysics)
                      {
                          VPhysicsComponent* p = scene.physics[i];
                          const VVec3 move(scene.directions[i], 0, 0);
                          // Within a round each runner asks for a jump every 90 steps, offset by
                          // its index, so about 11 requests fall in a step rather than 1000 at
                          // once: runner 10 first asks at step 80.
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
                          IntegrateSpatial(scene.movers[i], kStep);
                      }
                  }
              });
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
