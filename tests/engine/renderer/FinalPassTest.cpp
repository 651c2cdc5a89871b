// The colour-vision tables and the final pass material on the null device:
// stored matrices, screen turns, brightness, the fast technique and a frame
// of a small path ending in the final pass.
#include "BuiltInMaterialFixture.h"
#include "FinalPassScene.h"

#include "renderer/ColorMatrices.h"
#include "renderer/VRenderTarget.h"

#include <cstdio>
#include <map>

namespace
{
using finalscene::RegisterSettings;

struct Rows3
{
    float r[3][3];
};

// Entry (r, c) of the stored matrix is row c, column r of the row form.
void ExpectStoredTransposed(const VMatrix& stored, const Rows3& rows, const char* what, int type)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            const float expected = (r < 3 && c < 3) ? rows.r[c][r] : (r == c ? 1.0f : 0.0f);
            EXPECT_NEAR(stored.m[r][c], expected, 1e-7f) << what << " " << type << " at " << r << "," << c;
        }
    }
}

class FinalPassTest : public BuiltInMaterialFixture
{
protected:
    void SetUp() override
    {
        BuiltInMaterialFixture::SetUp();
        WriteFile("__VOST_Final_Pass.fxo", finalscene::kFinalPassEffect);
        InitColorMatrices();
    }
    void SetInt(const char* section, const char* key, int32_t value)
    {
        VConfigVarMgr::GetInstance()->GetVar(WId(section), WId(key))->value.i = value;
    }
};
} // namespace

TEST(ColorMatrices, BothTablesAreStoredTransposed)
{
    InitColorMatrices();
    const Rows3 identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const Rows3 simulation[5] = {
        identity,
        {{{0.567f, 0.433f, 0}, {0.558f, 0.442f, 0}, {0, 0.242f, 0.758f}}},
        {{{0.625f, 0.375f, 0}, {0.7f, 0.3f, 0}, {0, 0.3f, 0.7f}}},
        {{{0.95f, 0.05f, 0}, {0, 0.433f, 0.567f}, {0, 0.475f, 0.525f}}},
        {{{0.299f, 0.587f, 0.114f}, {0.299f, 0.587f, 0.114f}, {0.299f, 0.587f, 0.114f}}},
    };
    const Rows3 redGreen = {{{1, 0, 0}, {1, 0, 0}, {0, 0.8373752f, 0.1626248f}}};
    const Rows3 correction[5] = {
        identity, redGreen, redGreen, {{{0.7239709f, 0, 0.2760291f}, {0, 1, 0}, {0, 1, 0}}}, identity,
    };
    for (int type = 0; type < 5; ++type)
    {
        ExpectStoredTransposed(GetSimulationMatrix(type), simulation[type], "simulation", type);
        ExpectStoredTransposed(GetCorrectionMatrix(type), correction[type], "correction", type);
    }
    // The stored first row of protanopia is the table's first column.
    EXPECT_EQ(GetSimulationMatrix(1).m[0][0], 0.567f);
    EXPECT_EQ(GetSimulationMatrix(1).m[0][1], 0.558f);
    EXPECT_EQ(GetSimulationMatrix(1).m[0][2], 0.0f);
}

TEST(ColorMatrices, TheCorrectionRuleCoversEveryBranch)
{
    struct Case
    {
        const char* name;
        Rows3 simulation;
        Rows3 expected;
    };
    const Case cases[] = {
        // Red stands apart from green and blue.
        {"first apart", {{{0.95f, 0.05f, 0}, {0, 0.433f, 0.567f}, {0, 0.475f, 0.525f}}},
         {{{0.7239709f, 0, 0.2760291f}, {0, 1, 0}, {0, 1, 0}}}},
        // Green stands apart: red and blue overlap.
        {"second apart", {{{1, 0, 0}, {0, 1, 0}, {1, 0, 0}}}, {{{0, 0, 1}, {0.3374718f, 0.6625282f, 0}, {0, 0, 1}}}},
        {"third apart", {{{0.567f, 0.433f, 0}, {0.558f, 0.442f, 0}, {0, 0.242f, 0.758f}}},
         {{{1, 0, 0}, {1, 0, 0}, {0, 0.8373752f, 0.1626248f}}}},
        {"tie", {{{0.299f, 0.587f, 0.114f}, {0.299f, 0.587f, 0.114f}, {0.299f, 0.587f, 0.114f}}},
         {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    };
    for (const Case& c : cases)
    {
        VMatrix s;
        VMatrix::Identity(s);
        for (int r = 0; r < 3; ++r)
        {
            for (int k = 0; k < 3; ++k)
            {
                s.m[r][k] = c.simulation.r[r][k];
            }
        }
        VMatrix out;
        BuildCorrectionMatrix(out, s);
        VMatrix stored;
        VMatrix::Transpose(stored, out);
        ExpectStoredTransposed(stored, c.expected, c.name, 0);
    }
}

TEST_F(FinalPassTest, TheTurnFollowsVideoTate)
{
    RegisterSettings(0, 0, 0.0f, 0.0f);
    VFinalPass material;
    EXPECT_STREQ(TechniqueOf(material), "FinalPassTechnique");
    EXPECT_EQ(material.effect, material.GetLoadedEffect());
    struct Case
    {
        int32_t tate;
        std::vector<float> matrix;
    };
    const Case cases[] = {
        {0, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {1, {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {2, {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {3, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {7, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}, // set by hand: no turn
        {-1, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        SetInt("Video", "Tate", c.tate);
        EXPECT_EQ(Read(Apply(material), "tateMat", 16), c.matrix) << c.tate;
    }
}

TEST_F(FinalPassTest, TheFiltersFollowTheColourBlindTypeAndItsStrengths)
{
    RegisterSettings(0, 0, 0.75f, 0.25f);
    wapp.brightness = 2.0f;
    VFinalPass material;
    for (int32_t type : {0, 1, 3, 4, 9})
    {
        SCOPED_TRACE(type);
        SetInt("Accessibility", "ColorBlindType", type);
        platform::Effect* fx = Apply(material);
        const int32_t expectedType = type < 5 ? type : 0;
        std::vector<float> simulation(16);
        std::vector<float> correction(16);
        std::memcpy(simulation.data(), GetSimulationMatrix(expectedType).m, sizeof(float) * 16);
        std::memcpy(correction.data(), GetCorrectionMatrix(expectedType).m, sizeof(float) * 16);
        EXPECT_EQ(Read(fx, "SimulationMatrix", 16), simulation);
        EXPECT_EQ(Read(fx, "CorrectionMatrix", 16), correction);
        EXPECT_EQ(Read(fx, "SimulationIntensity", 1)[0], 0.75f);
        EXPECT_EQ(Read(fx, "CorrectionIntensity", 1)[0], 0.25f);
        EXPECT_EQ(Read(fx, "Brightness", 1)[0], 2.0f);
    }
}

TEST_F(FinalPassTest, HighPerformanceSwitchesToTheFastTechniqueAndBack)
{
    RegisterSettings(0, 0, 0.0f, 0.0f);
    VFinalPass material;
    const std::pair<bool, const char*> steps[] = {
        {true, "FinalPassTechnique_Fast"}, {true, "FinalPassTechnique_Fast"}, {false, "FinalPassTechnique"},
        {true, "FinalPassTechnique_Fast"}};
    for (const auto& [fast, technique] : steps)
    {
        material.SetFastTechnique(fast);
        EXPECT_STREQ(TechniqueOf(material), technique) << fast;
    }
}

TEST_F(FinalPassTest, AnEffectWithoutTheFastTechniqueKeepsItsBinding)
{
    WriteFile("__VOST_Final_Pass.fxo", WrapperEffect("float Brightness;", {"FinalPassTechnique"}));
    VFinalPass material;
    material.SetFastTechnique(true);
    EXPECT_STREQ(TechniqueOf(material), "FinalPassTechnique");
    EXPECT_EQ(VShaderMgr::GetInstance()->GetCount(WId("__Final_Pass Shader")), 1);
}

TEST_F(FinalPassTest, TheFinalPassIsGivenBackWhenDestroyed)
{
    {
        VFinalPass material;
        EXPECT_EQ(VShaderMgr::GetInstance()->GetCount(WId("__Final_Pass Shader")), 1);
    }
    EXPECT_EQ(VShaderMgr::GetInstance()->GetCount(WId("__Final_Pass Shader")), 0);
}

// The path's frame on the null device: each target bound when first drawn
// or cleared, the final pass drawn over the back buffer from the final
// texture, then the inset.
TEST_F(FinalPassTest, ASmallPathEndingInTheFinalPassGivesTheExpectedCalls)
{
    RegisterSettings(1, 4, 1.0f, 0.0f);
    ClearRenderPathHooks();
    AddRenderPathHook(&EngineRenderPathHook);
    finalscene::Scene scene;
    scene.Build(renderer);
    VRenderTarget* finalTarget = nullptr;
    VRenderTarget* small = nullptr;
    for (VRenderTarget* t : renderer->renderTargets)
    {
        (t->GetName() == WId("FpSmall") ? small : finalTarget) = t;
    }
    ASSERT_NE(finalTarget, nullptr);
    ASSERT_NE(small, nullptr);
    auto ptr = [](const void* p) {
        char text[32];
        std::snprintf(text, sizeof(text), "%p", p);
        return std::string(text);
    };
    const std::map<std::string, std::string> names = {
        {ptr(finalTarget->GetSurface()), "final"},
        {ptr(small->GetSurface()), "small"},
        {ptr(renderer->pBackBuffer), "back"},
        {ptr(finalTarget->GetTexture()), "final texture"},
        {ptr(small->GetTexture()), "small texture"},
    };

    device->ClearCalls();
    ASSERT_TRUE(renderer->BeginScene());
    renderer->RenderFrame();
    renderer->EndScene();
    std::vector<std::string> calls;
    for (const std::string& call : device->GetCalls())
    {
        const bool target = call.rfind("SetRenderTarget 0 ", 0) == 0;
        const bool texture = call.rfind("SetTexture ", 0) == 0 && call.find(" null") == std::string::npos;
        if (target || texture)
        {
            const size_t space = call.rfind(' ');
            auto found = names.find(call.substr(space + 1));
            calls.push_back(call.substr(0, space + 1) + (found != names.end() ? found->second : "?"));
        }
        else if (call.rfind("Clear ", 0) == 0 || call.rfind("SetViewport ", 0) == 0 ||
                 call.rfind("DrawIndexedPrimitive", 0) == 0)
        {
            calls.push_back(call.substr(0, call.rfind("SetViewport", 0) == 0 ? call.size() : call.find(' ', 6)));
        }
    }
    const std::vector<std::string> expected = {
        "SetRenderTarget 0 final",
        "SetViewport 0 0 16 16 0 1",
        "Clear 7",
        "SetViewport 8 0 8 8 0 1",
        "DrawIndexedPrimitive",
        "SetRenderTarget 0 small",
        "SetViewport 0 0 8 8 0 1",
        "Clear 1",
        "SetRenderTarget 0 back",
        "SetViewport 0 0 64 32 0 1",
        "Clear 1",
        "SetTexture 0 final texture",
        "DrawIndexedPrimitive",
        "SetViewport 0 16 16 16 0 1",
        "SetTexture 0 small texture",
        "DrawIndexedPrimitive",
    };
    EXPECT_EQ(calls, expected);
    // What the final pass answered for this frame.
    platform::Effect* fx = scene.finalPass->GetLoadedEffect()->GetEffectObject();
    EXPECT_EQ(Read(fx, "tateMat", 16), (std::vector<float>{0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(Read(fx, "SimulationMatrix", 4), (std::vector<float>{0.299f, 0.299f, 0.299f, 0}));
    EXPECT_EQ(Read(fx, "SimulationIntensity", 1)[0], 1.0f);
    renderer->present();
    scene.Release();
}
