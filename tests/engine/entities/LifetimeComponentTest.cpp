// The lifetime component: its blink schedule, the kill, the saved phase and
// the flashing setting; and the table sine it blinks by.
#include "ComponentTestNodes.h"
#include "EntityTestSupport.h"

#include "entities/EntitySpawning.h"
#include "entities/VDeleteComponent.h"
#include "entities/VLifetimeComponent.h"
#include "entities/VRenderableComponent.h"
#include "foundation/FloatMath.h"
#include "foundation/VConfigVarMgr.h"
#include "renderer/VRenderableInterface.h"

#include <cmath>
#include <vector>

using namespace entitytest;

namespace
{

// One call of the visibility hook, kept in the order of arrival so that tests can look at the
// latest or count them all.
struct Shown
{
    VEntity* entity;
    bool visible;
};
// A function-local static, because the hook is a plain function and has no test object to write
// to. It outlives a single test, so SetUp has to empty it.
std::vector<Shown>& Calls()
{
    static std::vector<Shown> calls;
    return calls;
}
void Record(VEntity* entity, bool visible)
{
    Calls().push_back({entity, visible});
}

class LifetimeComponentTest : public EntityTest
{
protected:
    // The list is emptied before the hook goes in, so a test sees its own calls alone.
    void SetUp() override
    {
        EntityTest::SetUp();
        Calls().clear();
        VLifetimeComponent::SetVisibilityHook(&Record);
    }
    // The hook and the config manager are shared by the whole program. Left in place, the recorder
    // would keep later tests from reaching the renderable, and a registered "Flashing" value would
    // slow their blinks.
    void TearDown() override
    {
        VLifetimeComponent::SetVisibilityHook(nullptr);
        VConfigVarMgr::DestroyInstance();
        EntityTest::TearDown();
    }

    // Fixed steps of 1/128 s (exact in a float), a frame after each. Per
    // second of the run: how often the visibility changed and how often it
    // was set at all.
    struct Second
    {
        // Counts the calls whose value differs from the last one seen, so one full blink, hidden
        // and shown again, adds two.
        int changes = 0;
        int calls = 0;
    };
    static constexpr int kStepsPerSecond = 128;
    std::vector<Second> Run(VLifetimeComponent* life, int steps)
    {
        // Rounds up, so a run that stops just short of a full second still has an entry for it:
        // 639 steps give (639 + 127) / 128 = 5 entries.
        std::vector<Second> out(static_cast<size_t>((steps + kStepsPerSecond - 1) / kStepsPerSecond));
        // The entity counts as shown at the start, so a first call that shows it is no change.
        bool last = true;
        for (int i = 0; i < steps; ++i)
        {
            // The remaining life is reduced first, so the flicker of this step is chosen by the
            // time left after it.
            life->Tick(1.0f / kStepsPerSecond, 2);
            const size_t before = Calls().size();
            life->UpdateFlicker(static_cast<float>(i + 1) / kStepsPerSecond);
            Second& s = out[static_cast<size_t>(i / kStepsPerSecond)];
            // A list that has not grown means that UpdateFlicker left the visibility alone, which
            // is the steady part of the life.
            if (Calls().size() > before)
            {
                ++s.calls;
                if (Calls().back().visible != last)
                {
                    ++s.changes;
                    last = Calls().back().visible;
                }
            }
        }
        return out;
    }
};

TEST_F(LifetimeComponentTest, FastSinReadsTheTable)
{
    const float pi = 3.14159265358979f;
    EXPECT_NEAR(FastSin(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(FastSin(pi / 2.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(FastSin(3.0f * pi / 2.0f), -1.0f, 1e-5f);
    // Halfway between entries 1 and 2: the mean of their sines.
    const float step = 2.0f * pi / 256.0f;
    EXPECT_NEAR(FastSin(1.5f * step), 0.5f * (std::sin(step) + std::sin(2.0f * step)), 1e-5f);
    // A thousand full turns before the quarter. Near 6283 neighbouring floats are about 0.0005
    // apart, so the angle itself is coarse and the tolerance is wider than above.
    EXPECT_NEAR(FastSin(2.0f * pi * 1000.0f + pi / 2.0f), 1.0f, 1e-2f);
    // Saved phases are outside input: out of range they still give a sine.
    for (float x : {1e30f, -1e30f, INFINITY, NAN, -3.0f})
    {
        const float s = FastSin(x);
        // Comparisons with NaN are false, so a NaN result fails here as well as one out of range.
        EXPECT_GE(s, -1.0f) << x;
        EXPECT_LE(s, 1.0f) << x;
    }
}

TEST_F(LifetimeComponentTest, FiveSecondsShowSteadilyThenBlinkSlowThenFastThenDie)
{
    VEntity entity;
    VDeleteComponent* del = entity.GetOrAddComponent<VDeleteComponent>();
    VLifetimeComponent* life = entity.GetOrAddComponent<VLifetimeComponent>();
    life->Load(MakeNode("Lifetime", {{"Lifetime", "5"}}), Strings(), false);
    // Pins the phase, so the counts below do not depend on the one the component started with.
    life->FlickerStagger = 0.3f;
    // One step short of five seconds: 639 / 128 s are used and 1 / 128 s is left. That keeps the
    // kill out of the run and lets the single Tick below show it.
    const std::vector<Second> seconds = Run(life, 5 * kStepsPerSecond - 1);
    ASSERT_EQ(seconds.size(), 5u);
    EXPECT_EQ(seconds[0].calls, 0);
    EXPECT_EQ(seconds[1].calls, 0);
    // 10 blinks a second: 20 changes; 20 blinks: 40.
    for (size_t i : {2u, 3u})
    {
        // The phase decides whether a change falls just inside or outside a second, hence the
        // tolerance of one.
        EXPECT_NEAR(seconds[i].changes, 20, 1) << i;
    }
    EXPECT_NEAR(seconds[4].changes, 40, 2);
    EXPECT_FALSE(del->Dead);
    life->Tick(1.0f / kStepsPerSecond, 2); // exactly 0 left
    EXPECT_TRUE(del->Dead);
    EXPECT_TRUE(del->Permanent);
}

TEST_F(LifetimeComponentTest, SlowBelowFastGivesOnlyTheFastBlink)
{
    VEntity entity;
    VLifetimeComponent* life = entity.GetOrAddComponent<VLifetimeComponent>();
    // With 0.5 for the slow limit and 1.0 for the fast one, the fast range starts first and covers
    // the slow range, so no slow blink remains.
    life->Load(MakeNode("Lifetime", {{"Lifetime", "3"}, {"Slow", "0.5"}, {"Fast", "1.0"}}), Strings(), false);
    const std::vector<Second> seconds = Run(life, 3 * kStepsPerSecond - 1);
    ASSERT_EQ(seconds.size(), 3u);
    EXPECT_EQ(seconds[0].calls + seconds[1].calls, 0);
    EXPECT_NEAR(seconds[2].changes, 40, 2);
}

TEST_F(LifetimeComponentTest, AShortLifeBlinksFromTheStartAndTheFrameReadsTheGameClock)
{
    VEntity entity;
    VLifetimeComponent* life = entity.GetOrAddComponent<VLifetimeComponent>();
    life->Load(MakeNode("Lifetime", {{"Lifetime", "2"}}), Strings(), false);
    life->PostTick(0.0f, 2); // not the frame group
    EXPECT_TRUE(Calls().empty());
    life->PostTick(0.0f, 4);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].entity, &entity);
    // At time 0 the angle is the phase alone, so the sign of its sine decides whether the entity
    // is shown.
    EXPECT_EQ(Calls()[0].visible, FastSin(life->FlickerStagger) >= 0.0f); // no game: time 0
}

TEST_F(LifetimeComponentTest, TheFlashingSettingSlowsTheBlinkAndAtZeroHoldsItShown)
{
    VConfigVarMgr* config = VConfigVarMgr::GetInstance();
    // Registered before the run. The value scales the blink rate, so every count below is half of
    // what the same life gives without the setting.
    config->RegisterFloat(Id("Accessibility"), Id("Flashing"), 0.5f);
    VEntity entity;
    VLifetimeComponent* life = entity.GetOrAddComponent<VLifetimeComponent>();
    life->Load(MakeNode("Lifetime", {{"Lifetime", "3"}}), Strings(), false);
    std::vector<Second> seconds = Run(life, 3 * kStepsPerSecond - 1);
    ASSERT_EQ(seconds.size(), 3u);
    EXPECT_NEAR(seconds[0].changes, 10, 1); // half of 10 blinks a second
    EXPECT_NEAR(seconds[1].changes, 10, 1);
    EXPECT_NEAR(seconds[2].changes, 20, 1); // half of 20

    config->ParseValue(Id("Accessibility"), Id("Flashing"), "0");
    Calls().clear();
    // Back into the fast range, where the blink would otherwise hide the entity within these fifty
    // updates.
    life->LifetimeRemaining = 0.5f;
    for (int i = 0; i < 50; ++i)
    {
        life->UpdateFlicker(static_cast<float>(i) * 0.01f);
    }
    // The hook is still called for each update, with true. An entity that was hidden at the moment
    // the setting changed is therefore shown again and not left hidden.
    ASSERT_EQ(Calls().size(), 50u);
    for (const Shown& call : Calls())
    {
        EXPECT_TRUE(call.visible);
    }
}

TEST_F(LifetimeComponentTest, ReloadingKeepsTheTimeAndThePhaseButNotTheLimits)
{
    // Spawned from a definition and later destroyed, so that the second spawn of the same
    // definition finds the saved state.
    VEntity* entity = SpawnEntity<VEntity>(Id("lifetime.vdd"));
    ASSERT_NE(entity, nullptr);
    VLifetimeComponent* life = entity->GetComponent<VLifetimeComponent>();
    ASSERT_NE(life, nullptr);
    EXPECT_FLOAT_EQ(life->LifetimeRemaining, 5.0f);
    EXPECT_FLOAT_EQ(life->Slow, 2.5f);
    EXPECT_GE(life->FlickerStagger, 0.0f);
    // The upper bound is one full turn, 2 pi = 6.283185, rounded up a little.
    EXPECT_LE(life->FlickerStagger, 6.2832f);
    life->Tick(1.25f, 2);
    life->FlickerStagger = 4.5f;
    // Differs from the 2.5 of the definition, so the check after the second spawn tells a limit
    // read anew from a saved one.
    life->Slow = 4.0f;
    DestroyEntity(entity);

    entity = SpawnEntity<VEntity>(Id("lifetime.vdd"));
    ASSERT_NE(entity, nullptr);
    life = entity->GetComponent<VLifetimeComponent>();
    // 5 - 1.25 seconds: the time already used stays used across the reload.
    EXPECT_FLOAT_EQ(life->LifetimeRemaining, 3.75f);
    EXPECT_FLOAT_EQ(life->FlickerStagger, 4.5f);
    EXPECT_FLOAT_EQ(life->Slow, 2.5f);
    EXPECT_FLOAT_EQ(life->Fast, 1.0f);
}

TEST_F(LifetimeComponentTest, TheBlinkShowsAndHidesTheRenderableComponent)
{
    VLifetimeComponent::SetVisibilityHook(nullptr); // the engine's own
    VEntity entity;
    VRenderableComponent* render = entity.GetOrAddComponent<VRenderableComponent>();
    auto* sprite = new VRenderableInterface();
    // The component owns the sprite from here on and deletes it with itself, so the test does not.
    render->Renderables.Set(Id("Body"), sprite);
    VLifetimeComponent* life = entity.GetOrAddComponent<VLifetimeComponent>();
    // Two seconds left lies in the slow range. Nothing ticks in this test, so the range stays the
    // same for all three cases.
    life->LifetimeRemaining = 2.0f;
    life->FlickerStagger = 0.0f;
    // A quarter of the slow blink's period: the angle grows by kSlowOmega per second and reaches
    // pi / 2 after this time.
    const float step = 3.14159265358979f / 2.0f / VLifetimeComponent::kSlowOmega;
    struct Case
    {
        float t;
        bool shown;
    };
    // A quarter period on: the sine's top; three quarters: its bottom.
    const Case cases[] = {{step, true}, {3.0f * step, false}, {5.0f * step, true}};
    for (const Case& c : cases)
    {
        life->UpdateFlicker(c.t);
        // The flag that gets saved and the sprite itself must agree, since SetVisible changes
        // both.
        EXPECT_EQ(render->bPreservedVis, c.shown) << c.t;
        EXPECT_EQ(sprite->visible, c.shown) << c.t;
    }
    VEntity bare; // no renderable component: nothing to blink, nothing fails
    VLifetimeComponent* alone = bare.GetOrAddComponent<VLifetimeComponent>();
    alone->LifetimeRemaining = 0.5f;
    alone->UpdateFlicker(step);
}

TEST_F(LifetimeComponentTest, WithoutADeleteComponentNothingIsKilled)
{
    VEntity entity;
    VLifetimeComponent* life = entity.GetOrAddComponent<VLifetimeComponent>();
    // The first step takes the time to about -0.99 and the second on to about -1.99, so the end of
    // the life is passed and then met again.
    life->LifetimeRemaining = 0.01f;
    life->Tick(1.0f, 2);
    life->Tick(1.0f, 2);
    EXPECT_LT(life->LifetimeRemaining, 0.0f);
    // The lifetime must look the component up without adding it, or entities would gain a way to
    // die that they were not given.
    EXPECT_EQ(entity.GetComponent<VDeleteComponent>(), nullptr);
}

} // namespace
