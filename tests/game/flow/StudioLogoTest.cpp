// The studio's start-up screen through the sequence manager's frame pass:
// the mark's looks by the zoom, its aspect scale, the screen fade, the
// sting played once on the frame past 0.4375 s, its six layers in their
// render groups and what they read through their chains.
#include "FlowTestSupport.h"

#include "game/application/HolmakGameHooks.h"
#include "game/flow/LgiBackdropMaterial.h"
#include "game/flow/LgiGlowMaterial.h"
#include "game/flow/LgiGridMaterial.h"
#include "game/flow/LgiHorizonMaterial.h"
#include "game/flow/LgiLogoMaterial.h"
#include "game/flow/StudioLogoCinematic.h"
#include "menus/VMenu.h"
#include "menus/VMenuMgr.h"
#include "platform/GraphicsTypes.h"
#include "renderer/VEffectParam.h"
#include "renderer/VLogoMaterial.h"
#include "renderer/VMaterialInterface.h"
#include "renderer/VMeshRenderable.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderer.h"
#include "shell/VIntroSplashCinematic.h"
#include "shell/VSequenceMgr.h"

#include <cmath>
#include <string>

using namespace flowtest;

namespace
{
// A parameter that keeps what a provider sets instead of setting an effect.
class LayerProbe : public VEffectParam
{
public:
    // With no effect handle behind it, the probe depends on its four overridden setters, which
    // only store what they are handed.
    explicit LayerProbe(const char* paramName)
        : VEffectParam(platform::kNoEffectHandle, HashedString::FromText(paramName), 0, 1, nullptr)
    {
    }
    void SetFloat(float value) override { f[0] = value; }
    void SetVector(const platform::Vector4& value) override
    {
        f[0] = value.x;
        f[1] = value.y;
        f[2] = value.z;
        f[3] = value.w;
    }
    void SetMatrix(const platform::Matrix4& value) override { matrix = value; }
    void SetTexture(HashedString textureName) override { texture = textureName; }

    // Starts at -9, a value no check here expects, so a component the provider left alone cannot
    // pass. SetFloat fills f[0] only; the other three keep -9.
    float f[4] = {-9, -9, -9, -9};
    platform::Matrix4 matrix;
    HashedString texture;
};

// Holds copies of the probe's values, since the probe itself ends with AskLayer.
struct LayerAnswer
{
    float f[4];
    platform::Matrix4 matrix;
    HashedString texture;
};

// What the first provider of a chain (and those behind it) answers for the name.
LayerAnswer AskLayer(VParamProvider* provider, const char* name)
{
    LayerProbe p(name);
    // The provider goes in twice: as the object asked and as the head of the chain. EXPECT rather
    // than ASSERT, because a fatal assertion cannot be used in a function that returns a value;
    // after a failure the caller gets the probe's starting values.
    EXPECT_TRUE(provider->Provide(&p, HashedString(), provider)) << name;
    return {{p.f[0], p.f[1], p.f[2], p.f[3]}, p.matrix, p.texture};
}

// A row vector through a row-major matrix, divided by w.
void ProjectPoint(const platform::Matrix4& m, float x, float y, float z, float& outX, float& outY)
{
    // r[12] and r[13] are the translation, as the vector stands on the left. Depth is not worked
    // out. The point must not give a w of zero, since nothing guards the division.
    const float* r = m.m;
    const float cx = x * r[0] + y * r[4] + z * r[8] + r[12];
    const float cy = x * r[1] + y * r[5] + z * r[9] + r[13];
    const float cw = x * r[3] + y * r[7] + z * r[11] + r[15];
    outX = cx / cw;
    outY = cy / cw;
}
// Adds a title menu hook to the flow fixture, and short ways to run the sequence manager and find
// the logo in it.
class StudioLogoTest : public FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        // A bare VMenu is enough wherever the title menu is asked for through this hook. The hooks
        // are shared by the whole program, so TearDown has to clear this one again.
        HolmakGameHooks::Get().createTitleMenu = [] { return new VMenu(); };
    }
    void TearDown() override
    {
        VMenuMgr::DestroyInstance();
        HolmakGameHooks::Get().createTitleMenu = nullptr;
        FlowTest::TearDown();
    }
    VSequenceMgr& Sequences() { return *VSequenceMgr::GetInstance(); }
    // The key is the one all start-up screens here are found by, so the cast matters: null means
    // either that nothing runs under the key or that another screen, such as a gap, has taken it.
    StudioLogoCinematic* Logo()
    {
        return dynamic_cast<StudioLogoCinematic*>(Sequences().Find(VIntroSplashCinematic::GetKey()));
    }
    // Runs a single frame-end pass of dt seconds. Successive calls add up, so the tests below
    // reckon the screen's time as the sum of their frames.
    void Frame(float dt) { Sequences().Update(VSequence::kFrameEnd, 0.0f, dt); }
};
} // namespace

TEST_F(StudioLogoTest, TheMarksLooksFollowTheZoom)
{
    // The weights of each row sum to 1. The third look is full at 0.2 s, the second at 1.625 s and
    // the first from 2.575 s on. The half-and-half rows sit midway between those times: (0.2 +
    // 1.625) / 2 = 0.9125 and (1.625 + 2.575) / 2 = 2.1.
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
    // In each row sy = sx * aspect, which is what keeps the picture square. At 4:3 and wider the
    // height is full and sx = 1 / aspect, so 16:9 gives 0.5625. On narrower screens sx stays at
    // 0.75 and the height shrinks instead: 0.75 * 1.25 = 0.9375.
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
    // The halves are taken midway along each ramp: 0.31875 lies between 0.2 and 0.4375, and
    // 4.83125 between 4.7125 and 4.95.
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
    // The screen is already dark once the sequence is added, before any frame has run.
    EXPECT_FLOAT_EQ(game->GetScreenFade(), 0.0f);
    Frame(0.43f);
    EXPECT_FALSE(Logo()->StingPlayed());
    // Brings the time to 0.45 s, just over the 0.4375 s mark that the 0.43 s frame stopped short
    // of.
    Frame(0.02f);
    EXPECT_TRUE(Logo()->StingPlayed());
    Frame(2.0f);
    EXPECT_FLOAT_EQ(game->GetScreenFade(), 1.0f);
    // Brings the time to 5.45 s, beyond the screen's end. The fade must then read 1, not the 0
    // that the fade-out reached, or whatever follows would stay dark.
    Frame(3.0f);
    EXPECT_EQ(Logo(), nullptr);
    EXPECT_FLOAT_EQ(game->GetScreenFade(), 1.0f);
}

TEST_F(StudioLogoTest, EndedOnItsFirstFrameItGivesTheScreenBackWithoutTheSting)
{
    // Something has to be waiting for the logo's end to start it. The count is read back rather
    // than taken to be one, and before the logo is added.
    game->QueueStartupSequence(new VIntroSplashCinematic(VIntroSplashCinematic::Gap{}));
    const uint32_t queued = game->GetStartupSequenceCount();
    Sequences().Add(new StudioLogoCinematic(), HashedString(), -1);
    StudioLogoCinematic* logo = Logo();
    ASSERT_NE(logo, nullptr);
    Frame(0.016f);
    EXPECT_FALSE(logo->StingPlayed());
    Sequences().Remove(VIntroSplashCinematic::GetKey());
    // At 0.016 s the logo's own fade is still 0, so a 1 here can only come from its ending.
    EXPECT_FLOAT_EQ(game->GetScreenFade(), 1.0f);
    // The next start-up screen begins.
    EXPECT_EQ(game->GetStartupSequenceCount(), queued - 1);
    // Uses Find and not Logo(), because the gap that now holds the key is no StudioLogoCinematic
    // and would fail the cast.
    EXPECT_NE(Sequences().Find(VIntroSplashCinematic::GetKey()), nullptr);
}

TEST_F(StudioLogoTest, ItsSixLayersLiveInTheirGroupsFromBeginToEnd)
{
    VRenderer* renderer = VRenderer::GetInstance();
    // The render path here lacks the horizon's group: that layer is drawn nowhere.
    for (const char* group : StudioLogoCinematic::kGroups)
    {
        // The std::string makes this compare the text; two char pointers would compare addresses.
        // The groups are made before the logo is added, because its quads join them as it begins.
        if (std::string(group) != "LGI Horizon")
        {
            renderer->GetOrCreateRenderGroup(Id(group));
        }
    }
    Sequences().Add(new StudioLogoCinematic(), HashedString(), -1);
    StudioLogoCinematic* logo = Logo();
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(logo->GetCamera(), nullptr);
    // Each layer has its own material class, so the casts are written out one by one, in the order
    // of kGroups, and the loop checks them by index.
    const bool kinds[] = {dynamic_cast<LgiBackdropMaterial*>(logo->GetLayer(0).GetMaterial()) != nullptr,
                          dynamic_cast<LgiGridMaterial*>(logo->GetLayer(1).GetMaterial()) != nullptr,
                          dynamic_cast<LgiHorizonMaterial*>(logo->GetLayer(2).GetMaterial()) != nullptr,
                          dynamic_cast<LgiGlowMaterial*>(logo->GetLayer(3).GetMaterial()) != nullptr,
                          dynamic_cast<LgiLogoMaterial*>(logo->GetLayer(4).GetMaterial()) != nullptr,
                          dynamic_cast<VLogoMaterial*>(logo->GetLayer(5).GetMaterial()) != nullptr};
    for (int i = 0; i < StudioLogoCinematic::kLayerCount; ++i)
    {
        SCOPED_TRACE(StudioLogoCinematic::kGroups[i]);
        EXPECT_TRUE(kinds[i]);
        VMeshRenderable* quad = logo->GetLayer(i).GetQuad();
        ASSERT_NE(quad, nullptr);
        EXPECT_EQ(quad->material, logo->GetLayer(i).GetMaterial());
        // The material and the quad each pass on to the screen itself, so a value can be asked for
        // starting from either one. The static_cast brings both sides to the same base pointer
        // type.
        EXPECT_EQ(logo->GetLayer(i).GetMaterial()->GetNext(), static_cast<VParamProvider*>(logo));
        EXPECT_EQ(quad->GetNext(), static_cast<VParamProvider*>(logo));
        const VRenderGroup* group = renderer->FindRenderGroup(Id(StudioLogoCinematic::kGroups[i]));
        // Null for the horizon's group, which was not made above; its quad and material are still
        // checked.
        if (group != nullptr)
        {
            // Exactly one also rules out a quad added twice, and the fatal assertion guards the
            // index on the next line.
            ASSERT_EQ(group->renderables.count, 1u);
            EXPECT_EQ(group->renderables[0], quad);
        }
    }

    Frame(0.5f);
    // From here on the logo pointer is not used; the group names are static and outlast the
    // sequence.
    Sequences().Remove(VIntroSplashCinematic::GetKey());
    for (int i = 0; i < StudioLogoCinematic::kLayerCount; ++i)
    {
        SCOPED_TRACE(StudioLogoCinematic::kGroups[i]);
        if (const VRenderGroup* group = renderer->FindRenderGroup(Id(StudioLogoCinematic::kGroups[i])))
        {
            EXPECT_EQ(group->renderables.count, 0u);
        }
    }
    // Drops the groups made above, so none is left in the renderer for a later test.
    renderer->DestroyRenderGroups();
}

TEST_F(StudioLogoTest, TheLayersReadTheScreensFadesAndPlacementsThroughTheirChains)
{
    Sequences().Add(new StudioLogoCinematic(), HashedString(), -1);
    StudioLogoCinematic* logo = Logo();
    ASSERT_NE(logo, nullptr);
    VParamProvider* floor = logo->GetLayer(1).GetMaterial();
    VParamProvider* glow = logo->GetLayer(3).GetMaterial();
    VParamProvider* sun = logo->GetLayer(4).GetMaterial();
    // The maker picture's effect asks its fade of the drawn quad.
    VParamProvider* makerQuad = logo->GetLayer(5).GetQuad();

    // A sunScale of zero or less marks a row whose placement is not checked, as at 1.15 s. The
    // zoom runs evenly from 0.2 s to 2.575 s: (1.15 - 0.2) / 2.375 = 0.4. The logoShade of 0.2099
    // is the smoother step a third of the way along: 10/27 - 15/81 + 6/243.
    struct Case
    {
        float t;
        float meshShade, logoShade, zoom, sunScale, sunRaise;
    };
    // Midway through each ramp the smoother step gives one half.
    const Case cases[] = {{0.2f, 0.0f, 0.0f, 0.0f, 4.0f, 0.0f},        {1.15f, 0.5f, 0.0f, 0.4f, -1.0f, -1.0f},
                          {2.575f, 1.0f, 0.2099f, 1.0f, 0.615f, 0.22f}, {2.69375f, 1.0f, 0.5f, 1.0f, 0.615f, 0.22f},
                          {3.525f, 0.5f, 1.0f, 1.0f, 0.615f, 0.22f},    {4.7125f, 0.0f, 0.5f, 1.0f, 0.615f, 0.22f},
                          {4.95f, 0.0f, 0.0f, 1.0f, 0.615f, 0.22f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.t);
        // Sets the time directly and runs no frame, as the providers work out their answers from
        // elapsed when asked. The cases can thus jump about in time without the screen ending.
        logo->elapsed = c.t;
        EXPECT_NEAR(AskLayer(floor, "MeshModColor").f[0], c.meshShade, 1e-3f);
        EXPECT_NEAR(AskLayer(sun, "MeshModColor").f[3], 1.0f, 1e-6f);
        EXPECT_NEAR(AskLayer(makerQuad, "ModColor").f[0], c.logoShade, 2e-3f);
        EXPECT_NEAR(AskLayer(glow, "ExtraOpacity").f[0], c.zoom, 1e-4f);
        if (c.sunScale > 0.0f)
        {
            // In the row-vector layout m[0] is the sideways scale and m[13] the upward shift.
            const LayerAnswer deferred = AskLayer(sun, "DeferMat_Logo");
            EXPECT_NEAR(deferred.matrix.m[0], c.sunScale, 1e-4f);
            EXPECT_NEAR(deferred.matrix.m[13], c.sunRaise, 1e-4f);
        }
    }

    // The same times and weights as in the zoom test, here to show that they arrive under the
    // names the effect asks for.
    const struct
    {
        float t;
        float w1, w2, w3;
    } looks[] = {{1.625f, 0.0f, 1.0f, 0.0f}, {2.575f, 1.0f, 0.0f, 0.0f}};
    for (const auto& c : looks)
    {
        SCOPED_TRACE(c.t);
        logo->elapsed = c.t;
        EXPECT_NEAR(AskLayer(sun, "Weight1").f[0], c.w1, 1e-4f);
        EXPECT_NEAR(AskLayer(sun, "Weight2").f[0], c.w2, 1e-4f);
        EXPECT_NEAR(AskLayer(sun, "Weight3").f[0], c.w3, 1e-4f);
    }
    EXPECT_EQ(AskLayer(sun, "Texture_CRT2").texture, Id("Opaque Logo - CRT 2"));
    EXPECT_EQ(AskLayer(logo->GetLayer(0).GetMaterial(), "DiffuseMap2").texture, Id("Starfield Texture"));
    // Asked directly because AskLayer expects an answer. A name that nothing in the chain knows
    // must come back false.
    LayerProbe unknown("NoSuchValue");
    EXPECT_FALSE(sun->Provide(&unknown, HashedString(), sun));
}

TEST_F(StudioLogoTest, TheLaserFloorRunsOutOnTheHorizonLine)
{
    Sequences().Add(new StudioLogoCinematic(), HashedString(), -1);
    StudioLogoCinematic* logo = Logo();
    ASSERT_NE(logo, nullptr);
    const platform::Matrix4 floor = AskLayer(logo->GetLayer(1).GetMaterial(), "wvpMat").matrix;
    // The quad's far edge is its x = -1 side; its middle lies straight ahead.
    float x = 0.0f;
    float y = 0.0f;
    // The inputs are passed by value, so x and y can serve again as outputs.
    ProjectPoint(floor, -1.0f, 0.0f, 0.0f, x, y);
    EXPECT_NEAR(x, 0.0f, 1e-4f);
    EXPECT_NEAR(y, 0.23606798f, 3e-3f);
    // Nearer parts of the floor lie lower on the screen.
    float nearX = 0.0f;
    float nearY = 0.0f;
    ProjectPoint(floor, -0.1f, 0.0f, 0.0f, nearX, nearY);
    // Up is positive, and the margin of 0.05 asks for a clear drop, not a rounding difference.
    EXPECT_LT(nearY, y - 0.05f);
    const platform::Matrix4 horizon = AskLayer(logo->GetLayer(2).GetMaterial(), "wvpMat").matrix;
    // Overwrites x and y with the middle of the horizon's quad. Its height is held to 1e-5, while
    // the floor's far edge above need only come within 3e-3 of the same line.
    ProjectPoint(horizon, 0.0f, 0.0f, 0.0f, x, y);
    EXPECT_NEAR(y, 0.23606798f, 1e-5f);
}
