// The engine's own effect wrappers: their files, techniques, references and
// parameter formulas, on the null device.
#include "BuiltInMaterialFixture.h"

#include "foundation/VMatrix.h"
#include "renderer/VBackdropMaterial.h"
#include "renderer/VCalibrationMaterial.h"
#include "renderer/VDefaultMeshMaterial.h"
#include "renderer/VDepthBackdropMaterial.h"
#include "renderer/VDialogBackdropMaterial.h"
#include "renderer/VLogoMaterial.h"
#include "renderer/VPopupBackdropMaterial.h"
#include "renderer/VPreHudPassMaterial.h"
#include "renderer/VTitleMaterial.h"

#include <cmath>
#include <memory>

namespace
{
// One set of declarations serves the logo, title and calibration effects. Each test reads back
// only the parameters its own material answers.
const char* const kScreenDecls = "float4x4 wvpMat;\nfloat4 OpacityColor;\ntexture CalibrationTex;\ntexture TitleTex;\n"
                                 "texture FTSTexture;\n";
} // namespace

class BuiltInMaterialTest : public BuiltInMaterialFixture
{
};

TEST(PreHudPassMaterialFiles, TheFxaaLevelPicksTheEffect)
{
    struct Case
    {
        int32_t level;
        const char* resource;
        const char* file;
    };
    // The rows -1 and 7 lie outside the named levels and fall to the nearest end: -1 gives None
    // like 0, and 7 gives Ultra like 4.
    const Case cases[] = {
        {-1, "__PreHUD_Pass Shader (FXAA: None)", "__VOST_FXAA_None.fxo"},
        {0, "__PreHUD_Pass Shader (FXAA: None)", "__VOST_FXAA_None.fxo"},
        {1, "__PreHUD_Pass Shader (FXAA: Low)", "__VOST_FXAA_Low.fxo"},
        {2, "__PreHUD_Pass Shader (FXAA: Medium)", "__VOST_FXAA_Medium.fxo"},
        {3, "__PreHUD_Pass Shader (FXAA: High)", "__VOST_FXAA_High.fxo"},
        {4, "__PreHUD_Pass Shader (FXAA: Ultra)", "__VOST_FXAA_Ultra.fxo"},
        {7, "__PreHUD_Pass Shader (FXAA: Ultra)", "__VOST_FXAA_Ultra.fxo"},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(VPreHudPassMaterial::ResourceNameForLevel(c.level), c.resource) << c.level;
        EXPECT_STREQ(VPreHudPassMaterial::FileNameForLevel(c.level), c.file) << c.level;
    }
}

TEST_F(BuiltInMaterialTest, ThePreHudPassAnswersItsFourParameters)
{
    WriteFile("__VOST_FXAA_Medium.fxo",
              WrapperEffect("texture PreHUDPassBackbuffer;\nfloat2 rcpFrame;\nbool bUseFXAA;\nfloat FadeOut;",
                            {"PreHUDPassTechnique"}));
    wapp.fade = 0.25f;
    {
        VPreHudPassMaterial material(2);
        const HashedString name = WId("__PreHUD_Pass Shader (FXAA: Medium)");
        EXPECT_EQ(material.GetEffectResourceName(), name);
        EXPECT_EQ(VShaderMgr::GetInstance()->GetCount(name), 1);
        EXPECT_STREQ(TechniqueOf(material), "PreHUDPassTechnique");
        platform::Effect* fx = Apply(material);
        // One over the width and height of the 64 by 32 target.
        EXPECT_EQ(Read(fx, "rcpFrame", 2), (std::vector<float>{1.0f / 64, 1.0f / 32}));
        // The bool is read back through the float call, so true shows up as 1.0.
        EXPECT_EQ(Read(fx, "bUseFXAA", 1)[0], 1.0f);
        EXPECT_EQ(Read(fx, "FadeOut", 1)[0], 0.25f);
    }
    // The material went out of scope above, and its hold on the effect must have gone with it.
    EXPECT_EQ(VShaderMgr::GetInstance()->GetCount(WId("__PreHUD_Pass Shader (FXAA: Medium)")), 0);
}

TEST_F(BuiltInMaterialTest, AMissingTechniqueLeavesTheDefaultBindingEmpty)
{
    // The file loads, but its only technique has a name the material doesn't look for. The binding
    // then stays null, while parameters are still answered, since Apply walks the effect's table
    // and needs no technique.
    WriteFile("__VOST_Depth_Backdrop.fxo", WrapperEffect("float4 BackdropColor;", {"SomethingElse"}));
    VDepthBackdropMaterial material;
    EXPECT_EQ(material.defaultBinding, nullptr);
    EXPECT_EQ(Read(Apply(material), "BackdropColor", 4), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
}

// x and y of the logo before the 0.618 factor, by screen and picture shape.
TEST_F(BuiltInMaterialTest, TheLogoFitsItsPictureToTheScreen)
{
    WriteFile("__VOST_FTS.fxo", WrapperEffect(kScreenDecls, {"FTSTech"}));
    WriteTexture("fts.dds", 8, 4);
    struct Case
    {
        int32_t width, height;
        float x, y;
    };
    // The picture is 8 by 4, so its aspect is 2. On 16:9, x is 2 / 1.7778 = 1.125. On 4:3 it is 2
    // / 1.3333 = 1.5. On 5:4 both axes also shrink by 1.25 / 1.3333 = 0.9375, so x is 2 / 1.25 *
    // 0.9375 = 1.5 and y is 0.9375.
    const Case cases[] = {
        {1280, 720, 1.125f, 1.0f},  // 16:9
        {1280, 1024, 1.5f, 0.9375f}, // 5:4: narrower than 4:3
        {800, 600, 1.5f, 1.0f},     // 4:3 exactly is not narrower
    };
    // The cosine of this float is not exactly 0 but about -4e-8. It stays in the expected matrix
    // to follow the formula, though the tolerance of 1e-6 would hide it.
    const float c = std::cos(-1.5707964f);
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.width);
        // Only the size the application reports changes; the device keeps its own. That lets one
        // small target stand for each screen shape.
        wapp.screenWidth = k.width;
        wapp.screenHeight = k.height;
        VLogoMaterial material;
        EXPECT_STREQ(TechniqueOf(material), "FTSTech");
        const std::vector<float> m = Read(Apply(material), "wvpMat", 16);
        // A quarter turn followed by the scale. As the scale comes last, x scales column 0 and y
        // scales column 1: the point (1, 0) moves onto the y axis at 0.618 * y, and (0, 1) moves
        // to -0.618 * x on the x axis.
        const float expected[16] = {0.618f * k.x * c, 0.618f * k.y, 0, 0, -0.618f * k.x, 0.618f * k.y * c, 0, 0,
                                    0, 0, 0.618f, 0, 0, 0, 0, 1};
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_NEAR(m[i], expected[i], 1e-6f) << i;
        }
    }
    // One call for each of the three materials made in the loop.
    EXPECT_EQ(wapp.logoHooks, 3);
    EXPECT_EQ(VTextureMgr::GetInstance()->GetCount(WId("__Default_FTS Texture")), 0);
}

TEST_F(BuiltInMaterialTest, TheMeshMaskSlidesWithItsProgressAndOtherNamesGoOn)
{
    WriteFile("__VOST_FTS_Mesh.fxo",
              WrapperEffect("texture FTSMeshTexture;\ntexture FTSMeshMaskTexture;\nfloat2 MaskOffset;\nfloat4 ModColor;",
                            {"FTSMeshTech"}));
    WriteTexture("fts_grid.dds", 4, 4);
    WriteTexture("fts_grid_mask.dds", 4, 4);
    VDefaultMeshMaterial material;
    EXPECT_NE(material.texture, nullptr);
    EXPECT_NE(material.maskTexture, nullptr);
    // The mask is held under a resource name of its own, apart from the grid texture.
    EXPECT_EQ(VTextureMgr::GetInstance()->GetCount(WId("__Default_FTS_Mesh_Mask Texture")), 1);
    // Progress is held to 0..1 and the offset is 0.75 - 1.4 * progress. So 0.5 gives 0.75 - 0.7 =
    // 0.05 and 1 gives -0.65, while -0.5 and 3 give the same as 0 and 1.
    const std::pair<float, float> cases[] = {{-0.5f, 0.75f}, {0.0f, 0.75f}, {0.5f, 0.05f}, {1.0f, -0.65f}, {3.0f, -0.65f}};
    for (const auto& [progress, offset] : cases)
    {
        // One material serves all the rows, so the offset has to be worked out anew at each Apply
        // and not once at construction.
        material.maskProgress = progress;
        const std::vector<float> v = Read(Apply(material), "MaskOffset", 2);
        EXPECT_NEAR(v[0], offset, 1e-6f) << progress;
        EXPECT_NEAR(v[1], offset, 1e-6f) << progress;
    }
    EXPECT_EQ(Read(Apply(material), "ModColor", 1)[0], 0.0f); // not answered: stays as loaded
}

TEST_F(BuiltInMaterialTest, TheTitleIsPlacedScaledAndKeptWithinTheScreen)
{
    WriteFile("__VOST_Default_Title.fxo", WrapperEffect(kScreenDecls, {"TitleTech"}));
    WriteTexture("wide_title.dds", 16, 4); // 4:1
    WriteTexture("square_title.dds", 4, 4);
    struct Case
    {
        const char* name;
        int32_t width, height;
        const char* file;
        float sx, sy, tx, ty;
    };
    // Title scale 0.5, y offset 0.35; the menus slide 0.2 and the top menu adds 0.05.
    const float wide = 1280.0f / 720.0f;
    // The wide title would be 4 * 0.5 = 2 across, so both axes shrink by 0.9 / 2: sy is 0.225 and
    // sx is 0.9 / 1.7778 = 0.506. The square one is 0.5 across and keeps its size, with sx = 0.5 /
    // 1.3333 = 0.375. On 5:4 the factor 0.9375 applies to both scales and to y, so ty is 0.4 *
    // 0.9375 = 0.375.
    const Case cases[] = {
        // l = A * xs = 4; u = 4 * 0.5 / 0.9 shrinks both so l * s is 0.9.
        {"wide on 16:9", 1280, 720, "wide_title.dds", 0.9f / wide, 0.5f * 0.9f / 2.0f, 0.2f * 1.3333334f / wide,
         0.4f},
        {"square on 4:3", 800, 600, "square_title.dds", 0.5f * 0.75f, 0.5f, 0.2f * 1.3333334f / (800.0f / 600.0f),
         0.4f},
        {"square on 5:4", 1280, 1024, "square_title.dds", 0.5f * 0.8f * 0.9375f, 0.5f * 0.9375f, 0.2f,
         0.4f * 0.9375f},
    };
    // Lets each row choose its picture. The file has to be set before the material is made, as the
    // name is asked for through the stored application.
    struct TitleApp : WrapperApp
    {
        const char* GetTitleTextureName() const override { return file; }
        const char* file = nullptr;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TitleApp app2;
        app2.window = window.get();
        app2.slide = 0.2f;
        app2.titleMenuY = 0.05f;
        app2.screenWidth = c.width;
        app2.screenHeight = c.height;
        app2.file = c.file;
        // The application is only pointed to, and app2 dies at the end of each round. The inner
        // block destroys the material while app2 is still stored, and wapp is put back before app2
        // goes. Otherwise the stored pointer would dangle.
        VCoreApp::SetStored(&app2);
        {
            VTitleMaterial material;
            EXPECT_STREQ(TechniqueOf(material), "TitleTech");
            const std::vector<float> m = Read(Apply(material), "wvpMat", 16);
            EXPECT_NEAR(m[0], c.sx, 1e-5f);
            EXPECT_NEAR(m[5], c.sy, 1e-5f);
            // The z scale keeps the plain title scale of 0.5, even in the wide row where x and y
            // were shrunk.
            EXPECT_NEAR(m[10], 0.5f, 1e-6f);
            EXPECT_NEAR(m[12], c.tx, 1e-5f);
            EXPECT_NEAR(m[13], c.ty, 1e-5f);
            // Multiplying by the screen's aspect turns the x scale back into units of the screen's
            // height. The wide title then sits right at the 0.9 limit, hence the small allowance
            // for rounding.
            EXPECT_LE(m[0] * static_cast<float>(c.width) / static_cast<float>(c.height), 0.9f + 1e-5f);
        }
        VCoreApp::SetStored(&wapp);
    }
}

// The title's opacity over a menu fade: dark until alpha 0.382, opaque at 0.618.
TEST(TitleOpacity, FollowsTheTintAlpha)
{
    struct Case
    {
        uint32_t alpha;
        float e, a;
    };
    // Colour is (alpha - 0.382) * 1.618 and opacity is alpha * 1.618, both held to 0..1. Alpha 97
    // is 0.380, just under the threshold, so colour is 0 while opacity is already 0.615. Alpha 158
    // is 0.620, just past the point where opacity reaches 1, with colour at about 0.384.
    const Case cases[] = {
        {0, 0.0f, 0.0f},
        {97, 0.0f, 97 / 255.0f * 1.618034f},
        {128, (128 / 255.0f - 0.38196602f) * 1.618034f, 128 / 255.0f * 1.618034f},
        {158, (158 / 255.0f - 0.38196602f) * 1.618034f, 1.0f},
        {255, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        const VVec4 v = VTitleMaterial::OpacityForAlpha(c.alpha);
        EXPECT_NEAR(v.x, c.e, 1e-6f) << c.alpha;
        // Exact comparison, because the three colour channels must carry the same value and not
        // merely close ones.
        EXPECT_EQ(v.x, v.y);
        EXPECT_EQ(v.x, v.z);
        EXPECT_NEAR(v.w, c.a, 1e-6f) << c.alpha;
    }
}

TEST_F(BuiltInMaterialTest, TheTitleOpacityComesFromTheMenuTint)
{
    WriteFile("__VOST_Default_Title.fxo", WrapperEffect(kScreenDecls, {"TitleTech"}));
    WriteTexture("default_title.dds", 4, 4);
    // The top byte is the alpha, here 0x80, the same value that is passed to OpacityForAlpha
    // below.
    wapp.tint = 0x80FFFFFFu;
    VTitleMaterial material;
    const VVec4 expected = VTitleMaterial::OpacityForAlpha(0x80);
    EXPECT_EQ(Read(Apply(material), "OpacityColor", 4),
              (std::vector<float>{expected.x, expected.y, expected.z, expected.w}));
}

TEST_F(BuiltInMaterialTest, TheCalibrationPictureFollowsTheScreenAndTheTint)
{
    WriteFile("__VOST_Default_Calibration.fxo", WrapperEffect(kScreenDecls, {"CalibrationTech"}));
    WriteTexture("default_calibration.dds", 8, 4);
    struct Case
    {
        int32_t width, height;
        float sx, sy, tx, ty;
    };
    const float wide = 1280.0f / 720.0f;
    // The picture's aspect is 2 and its scale 0.4. On 16:9, sx is 0.4 * 2 / 1.7778 = 0.45 and the
    // slide of 0.3 becomes 0.3 * 1.3333 / 1.7778 = 0.225. On 5:4 the factor 0.9375 makes sx 0.6,
    // sy 0.375 and ty about 0.328, while the slide stays 0.3.
    const Case cases[] = {
        {1280, 720, 0.4f * 2.0f / wide, 0.4f, 0.3f * 1.3333334f / wide, 0.35f},
        {1280, 1024, 0.4f * 2.0f / 1.25f * 0.9375f, 0.4f * 0.9375f, 0.3f, 0.35f * 0.9375f},
    };
    wapp.slide = 0.3f;
    wapp.tint = 0x80FF4000u;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        wapp.screenWidth = c.width;
        wapp.screenHeight = c.height;
        VCalibrationMaterial material;
        EXPECT_FLOAT_EQ(material.GetTextureAspect(), 2.0f);
        platform::Effect* fx = Apply(material);
        const std::vector<float> m = Read(fx, "wvpMat", 16);
        EXPECT_NEAR(m[0], c.sx, 1e-5f);
        EXPECT_NEAR(m[5], c.sy, 1e-5f);
        EXPECT_NEAR(m[10], 0.4f, 1e-6f);
        EXPECT_NEAR(m[12], c.tx, 1e-5f);
        EXPECT_NEAR(m[13], c.ty, 1e-5f);
        // The tint 0x80FF4000 is unpacked from alpha, red, green, blue into red, green, blue,
        // alpha: 0xFF is 1, 0x40 is 64 / 255, and 0x80 ends up last. Unlike the title's opacity,
        // no curve is applied.
        EXPECT_EQ(Read(fx, "OpacityColor", 4), (std::vector<float>{1.0f, 64 / 255.0f, 0.0f, 128 / 255.0f}));
    }
}

TEST_F(BuiltInMaterialTest, ACalibrationPictureThatFailsToLoadHasNoAspect)
{
    WriteFile("__VOST_Default_Calibration.fxo", WrapperEffect(kScreenDecls, {"CalibrationTech"}));
    // No picture was written, so the texture can't load. The aspect must then be exactly 0, and
    // code that divides by it has to expect that.
    VCalibrationMaterial material;
    EXPECT_EQ(material.GetTextureAspect(), 0.0f);
}

TEST_F(BuiltInMaterialTest, BackdropsShareTheirEffectAndFadeWithTheMenus)
{
    WriteFile("__VOST_Console_Backdrop.fxo",
              WrapperEffect("float invHalfScreenHeight;\nfloat BackdropOpacity;", {"Backdrop"}));
    const HashedString name = WId("__Console_Backdrop Shader");
    wapp.pauseOpacity = 0.4f;
    // The flag decides whether the pause opacity counts: with false the backdrop stays at 1.0,
    // with true it follows the 0.4 set above. Both are held by pointer so that they can be
    // released one at a time.
    auto console = std::make_unique<VBackdropMaterial>(false);
    auto menus = std::make_unique<VBackdropMaterial>(true);
    EXPECT_EQ(VShaderMgr::GetInstance()->GetCount(name), 2);
    EXPECT_STREQ(TechniqueOf(*menus), "Backdrop");
    EXPECT_EQ(Read(Apply(*console), "BackdropOpacity", 1)[0], 1.0f);
    // Two over the target's height of 32, which is 0.0625.
    EXPECT_EQ(Read(Apply(*console), "invHalfScreenHeight", 1)[0], 2.0f / 32);
    EXPECT_EQ(Read(Apply(*menus), "BackdropOpacity", 1)[0], 0.4f);
    console.reset();
    EXPECT_EQ(VShaderMgr::GetInstance()->GetCount(name), 1);
    // Releasing one holder must not unload the effect under the other. Only the last release
    // brings the count to 0.
    EXPECT_NE(menus->GetLoadedEffect()->GetEffectObject(), nullptr);
    menus.reset();
    EXPECT_EQ(VShaderMgr::GetInstance()->GetCount(name), 0);
}

TEST_F(BuiltInMaterialTest, ThePopupBackdropSpansItsSizeAndGivesBackItsTexture)
{
    WriteFile("popupbackdrop.fxo", WrapperEffect("float4x4 wvpMat;\ntexture BackdropTexture;", {"BackdropTech"}));
    WriteTexture("dialog_backdrop.dds", 4, 4);
    const HashedString texture = WId("Popup Backdrop Texture");
    {
        VPopupBackdropMaterial material;
        EXPECT_EQ(VTextureMgr::GetInstance()->GetCount(texture), 1);
        // Set after construction, so the matrix has to be built from the current size when the
        // parameter is asked for.
        material.width = 0.5f;
        material.height = 0.25f;
        const std::vector<float> m = Read(Apply(material), "wvpMat", 16);
        // The y translation is the height minus 1, here 0.25 - 1 = -0.75. A y of -1 therefore
        // stays at -1 and a y of 1 comes to -0.5, which keeps the backdrop on the lower edge.
        EXPECT_EQ(m, (std::vector<float>{0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1, 0, 0, -0.75f, 0, 1}));
    }
    EXPECT_EQ(VTextureMgr::GetInstance()->GetCount(texture), 0);
}

TEST_F(BuiltInMaterialTest, TheDialogBackdropReadsOpaqueDialogBoxesAtEveryDraw)
{
    WriteFile("__VOST_Default_HUD_Backdrop.fxo",
              WrapperEffect("float4 MaskColor;\nfloat BackdropOpacity;\nfloat TexSize;\nfloat TexSplit;\n"
                            "texture BackdropTexture;",
                            {"BackdropTech"}));
    // The name ends in .bmp, but WriteTexture puts DDS bytes in it. The test checks only how often
    // the texture is held, not its pixels.
    WriteTexture("murl_textbox.bmp", 4, 4);
    const HashedString texture = WId(VDialogBackdropMaterial::kTextureName);
    const HashedString effect = WId(VDialogBackdropMaterial::kEffectName);
    // Registered as false, which is why the first opacity read below is 0. TearDown destroys the
    // variable manager, so the change made later doesn't reach the next test.
    VConfigVarMgr::GetInstance()->RegisterBool(HashedString::None(), WId("OpaqueDialogBoxes"), false);
    {
        VDialogBackdropMaterial material;
        EXPECT_STREQ(TechniqueOf(material), "BackdropTech");
        EXPECT_EQ(VShaderMgr::GetInstance()->GetCount(effect), 1);
        EXPECT_EQ(VTextureMgr::GetInstance()->GetCount(texture), 1);
        platform::Effect* fx = Apply(material);
        EXPECT_EQ(Read(fx, "MaskColor", 4), (std::vector<float>{1, 0, 1, 1}));
        EXPECT_EQ(Read(fx, "TexSize", 1)[0], 32.0f);
        EXPECT_EQ(Read(fx, "TexSplit", 1)[0], 0.25f);
        EXPECT_EQ(Read(fx, "BackdropOpacity", 1)[0], 0.0f);
        // Changed while the material is alive. A value remembered from construction or from the
        // first Apply would still give 0 on the next line.
        VConfigVarMgr::GetInstance()->GetVar(HashedString::None(), WId("OpaqueDialogBoxes"))->SetBool(true);
        EXPECT_EQ(Read(Apply(material), "BackdropOpacity", 1)[0], 1.0f);
    }
    EXPECT_EQ(VShaderMgr::GetInstance()->GetCount(effect), 0);
    EXPECT_EQ(VTextureMgr::GetInstance()->GetCount(texture), 0);
}
