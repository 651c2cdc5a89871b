// The publisher's start-up screen through the sequence manager's fixed-step
// pass: its fade and the mark's growth, and the screen settings it turns
// off in a volatile copy and hands back to their listeners.
#include "FlowTestSupport.h"

#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "game/application/HolmakGameHooks.h"
#include "game/flow/VesperLogoCinematic.h"
#include "menus/VMenu.h"
#include "menus/VMenuMgr.h"
#include "shell/ConfigLookup.h"
#include "shell/VIntroSplashCinematic.h"
#include "shell/VSequenceMgr.h"

using namespace flowtest;

namespace
{
// The listeners are plain functions without a context, so what they hear is kept in globals. The
// -1 stands for nothing heard yet, as no case uses a negative setting.
int gBloomCalls = 0;
int gEffectsCalls = 0;
float gBloomHeard = -1.0f;
float gEffectsHeard = -1.0f;

HashedString Crt()
{
    return Id("CRT");
}

// The value is read back inside the call, which shows what a real listener would find at that
// moment and not what the setting becomes later.
void OnBloom()
{
    ++gBloomCalls;
    gBloomHeard = ReadConfigFloat(Crt(), Id("Bloom"), -1.0f);
}

void OnEffects()
{
    ++gEffectsCalls;
    gEffectsHeard = ReadConfigFloat(Crt(), Id("CameraEffects"), -1.0f);
}

class VesperLogoTest : public FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        // A plain menu stands in when the title menu is asked for. The hook is global, so TearDown
        // clears it.
        HolmakGameHooks::Get().createTitleMenu = [] { return new VMenu(); };
        VConfigVarMgr* config = VConfigVarMgr::GetInstance();
        // The settings are registered only where they are not there yet, and both are taken to
        // come and go together.
        if (FindConfigVar(Crt(), Id("Bloom")) == nullptr)
        {
            config->RegisterFloat(Crt(), Id("Bloom"), 0.5f);
            config->RegisterFloat(Crt(), Id("CameraEffects"), 1.0f);
        }
        FindConfigVar(Crt(), Id("Bloom"))->callback = &OnBloom;
        FindConfigVar(Crt(), Id("CameraEffects"))->callback = &OnEffects;
        gBloomCalls = gEffectsCalls = 0;
    }
    void TearDown() override
    {
        // The callbacks are taken off before the base fixture tears down, so nothing done there
        // reaches the counters.
        FindConfigVar(Crt(), Id("Bloom"))->callback = nullptr;
        FindConfigVar(Crt(), Id("CameraEffects"))->callback = nullptr;
        VMenuMgr::DestroyInstance();
        HolmakGameHooks::Get().createTitleMenu = nullptr;
        FlowTest::TearDown();
    }
    // Writes the fields themselves, so no listener runs and the counts stay with the cinematic.
    static void SetLive(float bloom, float effects)
    {
        FindConfigVar(Crt(), Id("Bloom"))->value.f = bloom;
        FindConfigVar(Crt(), Id("CameraEffects"))->value.f = effects;
    }
    VSequenceMgr& Sequences() { return *VSequenceMgr::GetInstance(); }
    VesperLogoCinematic* Logo()
    {
        // The logo is found under the intro splash's key. Null means that nothing runs there or
        // that it is another kind of sequence, which is how the test sees that it has ended.
        return dynamic_cast<VesperLogoCinematic*>(Sequences().Find(VIntroSplashCinematic::GetKey()));
    }
    void Step(float dt) { Sequences().Update(VSequence::kFixedStep, 0.0f, dt); }
};
} // namespace

TEST_F(VesperLogoTest, TheMarkFadesInGrowsAndFadesOut)
{
    const struct
    {
        float t;
        float fade;
        float scale;
    } cases[] = {{0.0f, 0.0f, 0.8f},     {0.325f, 0.5f, -1.0f}, {2.325f, 1.0f, 0.95859f},
                 {4.65f, 1.0f, 1.0f},    {4.975f, 0.5f, 1.0f},  {5.3f, 0.0f, 1.0f}};
    // Of 5.3 seconds, 0.65 go to each fade: half at 0.325, full until 4.65, half again at 4.975.
    // The mark grows from 0.8 to 1 by 4.65. A scale of -1 means that it is not checked for that
    // row.
    for (const auto& c : cases)
    {
        EXPECT_NEAR(VesperLogoCinematic::FadeAt(c.t, 5.3f), c.fade, 1e-4f) << c.t;
        if (c.scale > 0.0f)
        {
            EXPECT_NEAR(VesperLogoCinematic::MarkScaleAt(c.t, 5.3f), c.scale, 1e-4f) << c.t;
        }
    }
    EXPECT_FLOAT_EQ(VesperLogoCinematic::SmootherStepSigned(-1.0f), -1.0f);
    EXPECT_FLOAT_EQ(VesperLogoCinematic::SmootherStepSigned(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(VesperLogoCinematic::SmootherStepSigned(1.0f), 1.0f);
}

TEST_F(VesperLogoTest, TheScreenSettingsAreOffWhileItRunsAndTheUsersComeBack)
{
    struct Case
    {
        float bloom, effects;
        int bloomCallsAtBegin, effectsCallsAtBegin;
    };
    // A listener is called at the start only where switching off changes something: 0.25 and 0
    // give one bloom call and no effects call.
    const Case cases[] = {{0.5f, 1.0f, 1, 1}, {0.0f, 1.0f, 0, 1}, {0.25f, 0.0f, 1, 0}, {0.0f, 0.0f, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bloom << " " << c.effects);
        SetLive(c.bloom, c.effects);
        gBloomCalls = gEffectsCalls = 0;
        // The manager takes the cinematic and begins it within Add, so the counts can be checked
        // before any step.
        Sequences().Add(new VesperLogoCinematic(), HashedString(), -1);
        ASSERT_NE(Logo(), nullptr);
        EXPECT_EQ(gBloomCalls, c.bloomCallsAtBegin);
        EXPECT_EQ(gEffectsCalls, c.effectsCallsAtBegin);
        EXPECT_FLOAT_EQ(ReadConfigFloat(Crt(), Id("Bloom"), -1.0f), 0.0f);
        EXPECT_FLOAT_EQ(ReadConfigFloat(Crt(), Id("CameraEffects"), -1.0f), 0.0f);
        EXPECT_EQ(VConfigVarMgr::GetInstance()->GetCurrentSet(), Id(VesperLogoCinematic::kVolatileSet));

        Step(2.0f);
        EXPECT_NE(Logo(), nullptr);
        EXPECT_FLOAT_EQ(game->GetScreenFade(), 1.0f);
        // Together 2.0 + 3.4 = 5.4 seconds, just past the 5.3 it lasts.
        Step(3.4f);
        EXPECT_EQ(Logo(), nullptr);
        // The user's values, current again, and heard by their listeners.
        EXPECT_EQ(VConfigVarMgr::GetInstance()->GetCurrentSet(), HashedString());
        EXPECT_FLOAT_EQ(ReadConfigFloat(Crt(), Id("Bloom"), -1.0f), c.bloom);
        EXPECT_FLOAT_EQ(ReadConfigFloat(Crt(), Id("CameraEffects"), -1.0f), c.effects);
        // Handing the settings back calls each listener once more, even where the value was 0 all
        // along.
        EXPECT_EQ(gBloomCalls, c.bloomCallsAtBegin + 1);
        EXPECT_EQ(gEffectsCalls, c.effectsCallsAtBegin + 1);
        EXPECT_FLOAT_EQ(gBloomHeard, c.bloom);
        EXPECT_FLOAT_EQ(gEffectsHeard, c.effects);
        // Whatever is still running is removed, so the next case starts with no sequence.
        Sequences().Clear(true);
    }
}
