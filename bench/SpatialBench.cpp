// One fixed step of 1000 moving entities, each IntegrateSpatial with its
// swept move among 1000 static boxes, beside the same integration without
// collision components (no sweep: the plain peer).
#include "MoverScene.h"

#include "physics/SpatialMotion.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace
{
using namespace benchscene;

constexpr int kMovers = 1000;
constexpr int kBoxes = 1000;

struct Scene : MoverScene
{
    explicit Scene(bool collide)
    {
        std::mt19937 rng(7);
        // About one box per 400 square units, as in the collision bench.
        const float area = 20.0f * std::sqrt(static_cast<float>(kBoxes));
        std::uniform_real_distribution<float> pos(-area / 2, area / 2);
        std::uniform_real_distribution<float> speed(-240.0f, 240.0f);
        // Movers sweep against the boxes (filter 2) and not against each other.
        const EZNode boxDef = BoxDefinition(2.0f, 2.0f, "3", "2", true, "bounce");
        const EZNode moverDef = BoxDefinition(0.5f, 0.5f, "1", "2", false, "bounce");
        for (int i = 0; collide && i < kBoxes; ++i)
        {
            const float x = pos(rng);
            AddStaticBox(VVec3(x, pos(rng), 0), boxDef);
        }
        for (int i = 0; i < kMovers; ++i)
        {
            const float x = pos(rng);
            const VVec3 start(x, pos(rng), 0);
            const float vx = speed(rng);
            AddMover(start, VVec3(vx, speed(rng), 0), collide ? &moverDef : nullptr);
        }
        Reset();
    }
};

void RunSteps(benchmark::State& state, bool collide)
{
    Scene scene(collide);
    RunRounds(state, scene,
              [&](int)
              {
                  for (VSpatialComponent* s : scene.movers)
                  {
                      IntegrateSpatial(s, kStep);
                  }
              });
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
