// An open dialog pane drawn on the OpenGL device (Mesa's software renderer
// on SDL's offscreen driver): the dialog backdrop's box, cut from a 32 x 32
// texture that Python writes, in the 256 x 208 view below a 32-pixel strip,
// and the typed page text and prompt in the engine font of Engine.vpk over
// it. The picture is left as vost_dialog_pane.png in the temp folder.
#include "DialogTestSupport.h"
#include "PackageBytes.h"
#include "engine/platform/TempFolder.h"
#include "engine/renderer/GlRendererRig.h"
#include "engine/renderer/GlyphCells.h"
#include "engine/renderer/PngFile.h"

#include "entities/VDialogBackdrop.h"
#include "foundation/VStreamMgr.h"
#include "foundation/VTickMgr.h"
#include "renderer/DdsReader.h"
#include "renderer/GlyphFile.h"
#include "renderer/RenderPath.h"
#include "renderer/VEffect.h"
#include "renderer/VEffectParam.h"
#include "renderer/VEngineFont.h"
#include "renderer/VMaterialInterface.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VShaderMgr.h"
#include "renderer/VTextureMgr.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#if defined(VOST_TEST_HAVE_SDL)

using namespace dialogtest;

namespace
{
namespace fs = std::filesystem;

// These sizes are repeated elsewhere: kTextEffect divides by 256.0 and 240.0, and SetUp's viewport
// fractions are taken from 240 rows, so a change here has to be carried there too.
constexpr int32_t kWidth = 256;
constexpr int32_t kHeight = 240;

// The box: 8-texel corner cells of the texture, one texel to a pixel, the
// centre stretched (repeated CenterScale times); the mask colour cut out;
// the inside see-through unless the boxes are opaque.
const char* const kBackdropEffect = R"(
float4x4 wvpMat < string Scope = "RendInst"; >;
float AspectRatio < string Scope = "RendInst"; >;
float CornerScale < string Scope = "RendInst"; >;
float CenterScale < string Scope = "RendInst"; >;
float4 MaskColor;
float BackdropOpacity;
float TexSize;
float TexSplit;
texture BackdropTexture;
technique BackdropTech
{
    pass P
    {
        CullMode = None;
        ZEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        sampler S(BackdropTexture) { MinFilter = Point; MagFilter = Point; AddressU = Clamp; AddressV = Clamp; }
        vertex """
in vec3 inPosition;
in vec2 inTexCoord0;
out vec2 uv;
void main() { gl_Position = vec4(inPosition.xy, 0.0, 1.0) * wvpMat; uv = inTexCoord0; }
"""
        fragment """
in vec2 uv;
out vec4 outColor;
float Cell(float t, float corner, out bool centre)
{
    centre = false;
    if (t < corner) { return t / corner * TexSplit; }
    if (t > 1.0 - corner) { return 1.0 - (1.0 - t) / corner * TexSplit; }
    centre = true;
    float c = fract((t - corner) / (1.0 - 2.0 * corner) * CenterScale);
    return TexSplit + c * (1.0 - 2.0 * TexSplit);
}
void main()
{
    bool cx;
    bool cy;
    vec2 corner = vec2(CornerScale / AspectRatio, CornerScale);
    vec4 texel = texture(S, vec2(Cell(uv.x, corner.x, cx), Cell(uv.y, corner.y, cy)));
    if (all(lessThan(abs(texel.rgb - MaskColor.rgb), vec3(0.01)))) { discard; }
    bool inside = texel.b > texel.r + 0.2;
    outColor = vec4(texel.rgb, inside ? mix(0.75, 1.0, BackdropOpacity) : 1.0);
}
"""
    }
}
)";

// Font quads are in pixels, y up, as the engine's interface quads take them
// (their half-pixel offset puts the edges between pixels); the sheet's
// coverage is the alpha of the text's colour.
const char* const kTextEffect = R"(
texture Sheet;
technique Text
{
    pass P
    {
        CullMode = None;
        ZEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        sampler S(Sheet) { MinFilter = Point; MagFilter = Point; }
        vertex """
in vec4 inPosition;
in vec2 inTexCoord0;
in vec4 inColor;
out vec2 uv;
out vec4 tint;
void main()
{
    gl_Position = vec4(inPosition.x * (2.0 / 256.0) - 1.0, 1.0 + inPosition.y * (2.0 / 240.0), 0.0, 1.0);
    uv = inTexCoord0;
    tint = inColor;
}
"""
        fragment """
in vec2 uv;
in vec4 tint;
out vec4 outColor;
void main() { outColor = vec4(tint.rgb, tint.a * texture(S, uv).a); }
"""
    }
}
)";

// 32 x 32, 24 bits: a white rim two texels wide, a dark blue inside, and
// magenta outside the rounded corners.
const char* const kBoxScript = R"(import struct, sys
n = 32
rows = b''
for y in reversed(range(n)):
    for x in range(n):
        cx, cy = min(x, n - 1 - x), min(y, n - 1 - y)
        if cx + cy < 2:
            rows += bytes((0xFF, 0x00, 0xFF))
        elif min(cx, cy) < 2:
            rows += bytes((0xFF, 0xFF, 0xFF))
        else:
            rows += bytes((0x80, 0x30, 0x20))
offset = 14 + 40
header = b'BM' + struct.pack('<IHHI', offset + len(rows), 0, 0, offset)
info = struct.pack('<IiiHHIIiiII', 40, n, n, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
open(sys.argv[1], 'wb').write(header + info + rows)
)";

// Colours are 0xAARRGGBB, and kClear must stay equal to the "#402000" of the clear node. kInside
// is 0.75 of the box's blue (0x20, 0x30, 0x80) plus 0.25 of the clear colour: red 24 + 16 = 0x28,
// green 36 + 8 = 0x2C, blue 96 + 0 = 0x60.
constexpr uint32_t kClear = 0xFF402000u;
constexpr uint32_t kRim = 0xFFFFFFFFu;
constexpr uint32_t kInk = 0xFFF8F8F8u;
// The inside blue at 0.75 over the clear colour.
constexpr uint32_t kInside = 0xFF282C60u;

// Binds the font's quads to the technique it is given and answers its one texture parameter. The
// technique comes from textEffect and is not owned, so the effect has to outlive this object.
class SheetMaterial : public VMaterialInterface
{
public:
    explicit SheetMaterial(VEffectTechnique* binding) { defaultBinding = binding; }
    bool Provide(VEffectParam* param, HashedString, VParamProvider*) override
    {
        if (param->name == Id("Sheet"))
        {
            // The sheet is named by id, which must be the one SetUp loads it under and TearDown
            // releases.
            param->SetTexture(Id("DialogPaneGlTestSheet"));
            return true;
        }
        return false;
    }
};

// Returns the reference that AddChild gave, not the local node, so calls can be nested:
// Add(Add(view, "draw", ...), "group", ...) puts the group under the draw.
EZNode& Add(EZNode& parent, const char* word, std::initializer_list<std::pair<const char*, const char*>> keys)
{
    EZNode node;
    node.SetName(Id(word));
    for (const auto& [key, value] : keys)
    {
        node.SetText(Id(key), value);
    }
    return parent.AddChild(node);
}

using testfiles::PackageFile;

// Compares blue, green and red and leaves out the alpha byte at bit 24. A difference of two per
// channel is allowed for rounding in the blend, so 0x28 matches 0x2A but not 0x2B.
bool Near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8)
    {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2)
        {
            return false;
        }
    }
    return true;
}

class DialogPaneGlTest : public DialogTest
{
protected:
    // The device comes before the effect and the texture, and the stream sources before what is
    // read by file name. A skip or a failed ASSERT leaves early, yet googletest still runs
    // TearDown, which then meets null pointers for whatever was not made.
    void SetUp() override
    {
        DialogTest::SetUp();
        if (!rig.Open(kWidth, kHeight))
        {
            GTEST_SKIP() << rig.error;
        }
        folder = temp.Path();
        // The stream is a temporary, closed at the end of this statement, so the whole script is
        // on disk before python3 opens it.
        std::ofstream(folder / "box.py") << kBoxScript;
        const std::string command =
            "python3 " + (folder / "box.py").string() + " " + (folder / "murl_textbox.bmp").string();
        if (std::system(command.c_str()) != 0)
        {
            GTEST_SKIP() << "python3 is not installed";
        }
        std::ofstream(folder / "__VOST_Default_HUD_Backdrop.fxo") << kBackdropEffect;
        VStreamMgr::GetInstance()->AddFolderSource(folder.string().c_str());
        VStreamMgr::GetInstance()->AddPackageSource((std::string(VOST_GAME_DIR) + "/Engine.vpk").c_str());

        // The game view's 208 rows below a 32-row strip; the text over all of it.
        ClearRenderPathHooks();
        AddRenderPathHook(&EngineRenderPathHook);
        EZNode root;
        EZNode& back = Add(root, "settarget", {{"Name", "DialogPaneToBack"}});
        Add(back, "clear", {{"Name", "DialogPaneClear"}, {"Color", "#402000"}});
        // Y and H are fractions of the 240 rows: 0.13333334 * 240 = 32 and 0.8666667 * 240 = 208.
        // A pane's top at 8 in this view is therefore row 40 of the window.
        EZNode& view = Add(back, "setviewport",
                           {{"Name", "DialogPaneView"}, {"Y", "0.13333334"}, {"W", "1"}, {"H", "0.8666667"}});
        Add(Add(view, "draw", {{"Name", "DialogPaneBoxes"}}), "group", {{"Name", "HUD Backdrop Group"}});
        // Listed after the boxes' viewport so that the text is blended over a box already drawn.
        // It covers the whole window, which is why text positions include the 32 rows that pane
        // rectangles leave out.
        EZNode& whole = Add(back, "setviewport", {{"Name", "DialogPaneWhole"}, {"W", "1"}, {"H", "1"}});
        Add(Add(whole, "draw", {{"Name", "DialogPaneText"}}), "group", {{"Name", "Dialog Text Group"}});
        LoadRenderPathFromNode(root);

        textEffect =
            std::make_unique<VEffect>(Id("DialogPaneGlTestText"), kTextEffect, std::strlen(kTextEffect), "t");
        ASSERT_NE(textEffect->GetEffectObject(), nullptr);
        ASSERT_NE(VTextureMgr::GetInstance()->GetTextureFromFile(VEngineFont::kSheetFile,
                                                                 Id("DialogPaneGlTestSheet")),
                  nullptr);
        font = std::make_unique<VEngineFont>();
        // The expected picture rests on this height: the second line starts at 56 + 8 = 64, and
        // the pane is 2 * 8 + 32 = 48 high.
        ASSERT_EQ(font->GetLineHeight(), 8);
        sheetMaterial = std::make_unique<SheetMaterial>(textEffect->FindTechnique(Id("Text")));
        // The font, the render group and the game get bare pointers while the fixture's
        // unique_ptrs stay the owners, so TearDown has to end the users before what they use.
        font->material = sheetMaterial.get();
        rig.renderer->FindRenderGroup(Id("Dialog Text Group"))->Add(font.get());
        game->font = font.get();

        backdrop = std::make_unique<VDialogBackdrop>();
        backdrop->SetupPanes(Id("HUD Backdrop Group"));
        game->GetNamedObjects().Set(Id(VDialogBackdrop::kEntityName), backdrop.get());
    }

    // Goes from users to used: the entities, whose consumer works with the font and the backdrop,
    // then those two, then the material the font points at, then the sheet and the effect behind
    // it. The managers are destroyed only after the rig is closed.
    void TearDown() override
    {
        entities.clear();
        backdrop.reset();
        font.reset();
        sheetMaterial.reset();
        if (VTextureMgr* textures = VTextureMgr::GetExisting())
        {
            textures->ReleaseTexture(Id("DialogPaneGlTestSheet"));
        }
        textEffect.reset();
        rig.Close();
        VShaderMgr::DestroyInstance();
        VTextureMgr::DestroyInstance();
        VStreamMgr::DestroyInstance();
        VTickMgr::DestroyInstance();
        DialogTest::TearDown();
        fs::remove_all(folder);
    }

    gltest::GlRendererRig rig;
    platformtest::TempFolder temp;
    fs::path folder;
    std::unique_ptr<VEffect> textEffect;
    std::unique_ptr<SheetMaterial> sheetMaterial;
    std::unique_ptr<VEngineFont> font;
    std::unique_ptr<VDialogBackdrop> backdrop;
};
} // namespace

TEST_F(DialogPaneGlTest, AnOpenPaneShowsItsBoxAndTheTypedText)
{
    game->prompt = "OK";
    VDialogProviderComponent* provider = MakeProvider(
        "<DialogProvider><Tree><Dialog NoLoc='True' Text='Hello there!\\nThe road east is closed.'/>"
        "</Tree></DialogProvider>");
    VDialogConsumerComponent* consumer = MakeConsumer();
    Start(provider, consumer);
    // Waits until the pane stands still, the text is fully typed and the cooldown is below zero
    // (exactly zero still waits). The cap of 600 ticks, ten seconds of game time, turns a dialog
    // that does not settle into failed checks instead of a hang.
    for (int i = 0; i < 600 && (consumer->TransitionRemaining > 0.0f ||
                                consumer->TypedCount < consumer->GetVisibleCharCount() ||
                                consumer->InputCooldown >= 0.0f);
         ++i)
    {
        font->ResetFrame();
        consumer->UpdateTalky(1.0f / 60.0f);
        consumer->Update();
    }
    // Update without UpdateTalky queues the finished text and prompt once more into an emptied
    // queue without passing any time, so the frame drawn next holds them once.
    font->ResetFrame();
    consumer->Update();
    // Two lines: the pane is {240, 48, 8, 8}, window rows 40 to 87.
    const VDialogBackdrop::PaneRect r = backdrop->PaneRects[Id("Dialog")];
    ASSERT_FLOAT_EQ(r.Height * 208.0f, 48.0f);

    const std::vector<uint8_t> pixels = rig.DrawFrame();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight * 4));
    pngfile::Write((fs::temp_directory_path() / "vost_dialog_pane.png").string(), pixels, kWidth, kHeight);
    gltest::DumpBmp(pixels, kWidth, kHeight, "dialog_pane.bmp");
    const auto at = [&](int x, int y) { return gltest::PixelAt(pixels, kWidth, x, y); };

    struct Probe
    {
        int x, y;
        uint32_t colour;
    };
    // The pane covers x 8 to 247 and rows 40 to 87. By the script's rule (10, 40) has cx = 2 and
    // cy = 0: the sum is not below 2, so it is not cut off, but cy is, so it is rim. (23, 58) lies
    // just left of the text, which starts at x = 24.
    const Probe probes[] = {
        // Outside the pane, and its cut-off corners.
        {4, 20, kClear},
        {4, 60, kClear},
        {250, 60, kClear},
        {120, 38, kClear},
        {120, 89, kClear},
        {8, 40, kClear},
        {247, 40, kClear},
        {8, 87, kClear},
        {247, 87, kClear},
        // The rim, two pixels wide on every side.
        {8, 60, kRim},
        {9, 60, kRim},
        {246, 60, kRim},
        {247, 60, kRim},
        {120, 40, kRim},
        {120, 41, kRim},
        {120, 86, kRim},
        {120, 87, kRim},
        {10, 40, kRim},
        // The see-through inside, around the text.
        {10, 60, kInside},
        {245, 60, kInside},
        {120, 42, kInside},
        {120, 85, kInside},
        {200, 50, kInside},
        {23, 58, kInside},
    };
    for (const Probe& p : probes)
    {
        EXPECT_TRUE(Near(at(p.x, p.y), p.colour))
            << p.x << "," << p.y << ": " << std::hex << at(p.x, p.y) << " not " << p.colour;
    }

    // The text: each glyph's cell of the sheet at its pen place from
    // (24, 56), ink where the sheet covers, the inside elsewhere.
    const std::vector<uint8_t> uv = PackageFile("Font_Tahoma_8_256.uv");
    // The expected pixels come from the package's glyph table and sheet, decoded here on the CPU,
    // and not from a stored picture.
    const std::vector<uint8_t> dds = PackageFile("Font_Tahoma_8_256.dds");
    GlyphFile file;
    DdsImage sheet;
    std::string error;
    ASSERT_TRUE(ReadGlyphFile(uv.data(), uv.size(), file, error)) << error;
    ASSERT_TRUE(ReadDds(dds.data(), dds.size(), sheet, error)) << error;
    const char* lines[2] = {"Hello there!", "The road east is closed."};
    int ink = 0;
    int wrong = 0;
    // Ink where the sheet covers, the inside elsewhere; the first ten misses told.
    const auto check = [&](int x, int y, uint8_t alpha)
    {
        // Any alpha but zero is expected to be full ink, which fits a sheet whose alpha is 0 or
        // 255; a half-covered texel would blend to a colour between kInk and kInside and count as
        // wrong.
        const bool covered = alpha != 0;
        ink += covered ? 1 : 0;
        const bool bad = !Near(at(x, y), covered ? kInk : kInside);
        if (bad && wrong < 10)
        {
            ADD_FAILURE() << x << "," << y << " covered " << covered << " got " << std::hex << at(x, y)
                          << std::dec;
        }
        wrong += bad ? 1 : 0;
    };
    for (int k = 0; k < 2; ++k)
    {
        ASSERT_TRUE(glyphcells::ForEachGlyphPixel(file, sheet, lines[k], 24.0f, 56 + 8 * k, check));
    }
    // Without this a sheet read as blank would pass, since each pixel would then be expected, and
    // found, to be the plain inside.
    EXPECT_GT(ink, 100);
    EXPECT_EQ(wrong, 0);

    // The prompt in the bottom-right corner, 4 inside the pane.
    float w = 0.0f;
    float h = 0.0f;
    font->MeasureText("OK", 2, 100, w, h);
    int promptInk = 0;
    // The prompt's line ends at x = 248 - 4 = 244 and at row 88 - 4 = 84, and being 8 high it
    // starts at row 76. The page's second line ends at row 71, so ink counted here is the
    // prompt's.
    for (int y = 76; y < 84; ++y)
    {
        for (int x = 244 - static_cast<int>(w); x < 244; ++x)
        {
            promptInk += Near(at(x, y), kInk) ? 1 : 0;
        }
    }
    EXPECT_GT(promptInk, 6);
}

#endif
