// The studio's start-up screen through the sequence manager's frame pass:
// the mark's looks by the zoom, its aspect scale, the screen fade, and the
// sting played once on the frame past 0.4375 s.
#include "FlowTestSupport.h"

#include "game/application/HolmakGameHooks.h"
#include "game/flow/StudioLogoCinematic.h"
#include "menus/VMenu.h"
#include "menus/VMenuMgr.h"
#include "shell/VIntroSplashCinematic.h"
#include "shell/VSequenceMgr.h"

using namespace flowtest;

namespace
{
class StudioLogoTest : public FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        HolmakGameHooks::Get().createTitleMenu = [] { return new VMenu(); };
    }
    void TearDown() override
    {
        VMenuMgr::DestroyInstance();
        HolmakGameHooks::Get().createTitleMenu = nullptr;
        FlowTest::TearDown();
    }
    VSequenceMgr& Sequences() { return *VSequenceMgr::GetInstance(); }
    StudioLogoCinematic* Logo()
    {
        return dynamic_cast<StudioLogoCinematic*>(Sequences().Find(VIntroSplashCinematic::GetKey()));
    }
    void Frame(float dt) { Sequences().Update(VSequence::kFrameEnd, 0.0f, dt); }
};
} // namespace

TEST_F(StudioLogoTest, TheMarksLooksFollowTheZoom)
{
    const struct
    {
        float t;
        float w1, w2, w3;
    } cases[] = {{0.0f, 0.0f, 0.0f, 1.0f},   {0.2f, 0.0f, 0.0f, 1.0f},      {1.625f, 0.0f, 1.0f, 0.0f},
                 {2.575f, 1.0f, 0.0f, 0.0f}, {2.1f, 0.5f, 0.5f, 0.0f},      {0.9125f, 0.0f, 0.5f, 0.5f},
                 {4.9f, 1.0f, 0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        const StudioLogoCinematic::Weights w = StudioLogoCinematic::WeightsAt(c.t);
        EXPECT_NEAR(w.w1, c.w1, 1e-4f) << c.t;
        EXPECT_NEAR(w.w2, c.w2, 1e-4f) << c.t;
        EXPECT_NEAR(w.w3, c.w3, 1e-4f) << c.t;
    }
}

TEST_F(StudioLogoTest, APictureKeepsItsSquareOnEveryScreenShape)
{
    const struct
    {
        float aspect;
        float sx, sy;
    } cases[] = {{16.0f / 9.0f, 0.5625f, 1.0f}, {4.0f / 3.0f, 0.75f, 1.0f}, {1.25f, 0.75f, 0.9375f},
                 {1.0f, 0.75f, 0.75f}};
    for (const auto& c : cases)
    {
        const StudioLogoCinematic::AspectScale s = StudioLogoCinematic::AspectScaleOf(c.aspect);
        EXPECT_NEAR(s.sx, c.sx, 1e-5f) << c.aspect;
        EXPECT_NEAR(s.sy, c.sy, 1e-5f) << c.aspect;
    }
}

TEST_F(StudioLogoTest, TheScreenFadesInAndOutAndTheStingPlaysOnce)
{
    const struct
    {
        float t;
        float fade;
    } fades[] = {{0.1f, 0.0f}, {0.31875f, 0.5f}, {0.4375f, 1.0f}, {3.0f, 1.0f}, {4.83125f, 0.5f}, {4.95f, 0.0f}};
    for (const auto& f : fades)
    {
        EXPECT_NEAR(StudioLogoCinematic::ScreenFadeAt(f.t), f.fade, 1e-4f) << f.t;
    }

    Sequences().Add(new StudioLogoCinematic(), HashedString(), -1);
    ASSERT_NE(Logo(), nullptr);
    EXPECT_FLOAT_EQ(game->GetScreenFade(), 0.0f);
    Frame(0.43f);
    EXPECT_FALSE(Logo()->StingPlayed());
    Frame(0.02f);
    EXPECT_TRUE(Logo()->StingPlayed());
    Frame(2.0f);
    EXPECT_FLOAT_EQ(game->GetScreenFade(), 1.0f);
    Frame(3.0f);
    EXPECT_EQ(Logo(), nullptr);
    EXPECT_FLOAT_EQ(game->GetScreenFade(), 1.0f);
}

TEST_F(StudioLogoTest, EndedOnItsFirstFrameItGivesTheScreenBackWithoutTheSting)
{
    Sequences().Add(new StudioLogoCinematic(), HashedString(), -1);
    StudioLogoCinematic* logo = Logo();
    ASSERT_NE(logo, nullptr);
    Frame(0.016f);
    EXPECT_FALSE(logo->StingPlayed());
    Sequences().Remove(VIntroSplashCinematic::GetKey());
    EXPECT_FLOAT_EQ(game->GetScreenFade(), 1.0f);
}
