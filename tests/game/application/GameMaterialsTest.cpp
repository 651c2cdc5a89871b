// The game's materials: which effect, technique and textures each takes, the
// parameters each answers, and the HUD icon atlas's cells.
#include "engine/renderer/BuiltInMaterialFixture.h"
#include "game/application/CrtReferenceMaterial.h"
#include "game/application/GameFontMaterial.h"
#include "game/application/GameUnderlayMaterial.h"
#include "game/application/GenGlyphMaterial.h"
#include "game/application/HolmakGame.h"
#include "game/application/HudGlyphMaterial.h"
#include "game/application/HudIconAtlas.h"
#include "game/application/MenuFontMaterial.h"
#include "game/application/PlainFontMaterial.h"
#include "game/application/PsGlyphMaterial.h"
#include "game/application/SpritesMaterial.h"
#include "game/application/SpritesNoDepthMaterial.h"
#include "game/application/WipeMaterial.h"
#include "game/application/WorldMaterial.h"
#include "game/application/XboxGlyphMaterial.h"
#include "foundation/VStreamMgr.h"
#include "renderer/VImage.h"
#include "renderer/VTexture.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace
{
// A parameter that keeps what a provider sets instead of setting an effect.
class ProbeParam : public VEffectParam
{
public:
    // Built with no effect handle, since the overridden setters only record and never reach an
    // effect. The name is what a provider chooses its answer by.
    explicit ProbeParam(const char* paramName)
        : VEffectParam(platform::kNoEffectHandle, HashedString::FromText(paramName), 0, 1, nullptr)
    {
    }
    // Fills only the first number. The others keep their -9, which tells them from a real zero.
    void SetFloat(float value) override
    {
        what = "float";
        f[0] = value;
    }
    void SetVector(const platform::Vector4& value) override
    {
        what = "vector";
        f[0] = value.x;
        f[1] = value.y;
        f[2] = value.z;
        f[3] = value.w;
    }
    void SetTexture(HashedString textureName) override
    {
        what = "texture";
        texture = textureName;
    }

    // Stays empty when the provider calls no setter, and otherwise names the last one called.
    std::string what;
    float f[4] = {-9, -9, -9, -9};
    HashedString texture;
};

// What the provider answers for the name, and whether it answered.
struct Answer
{
    bool answered;
    std::string what;
    float f[4];
    HashedString texture;
};

// Asks with a new probe each time, so no value from an earlier question can be mistaken for an
// answer. The provider is passed to itself as the last argument as well.
Answer Ask(VParamProvider& provider, const char* name)
{
    ProbeParam p(name);
    const bool answered = provider.Provide(&p, HashedString(), &provider);
    return {answered, p.what, {p.f[0], p.f[1], p.f[2], p.f[3]}, p.texture};
}

// The setter used is checked along with the numbers, so a float given where a vector is due fails
// even if the first number agrees. The label tells the calls apart in a failure.
void ExpectVector(const Answer& a, float x, float y, float z, float w, const char* what)
{
    EXPECT_TRUE(a.answered) << what;
    EXPECT_EQ(a.what, "vector") << what;
    EXPECT_NEAR(a.f[0], x, 1e-5f) << what;
    EXPECT_NEAR(a.f[1], y, 1e-5f) << what;
    EXPECT_NEAR(a.f[2], z, 1e-5f) << what;
    EXPECT_NEAR(a.f[3], w, 1e-5f) << what;
}

void ExpectFloat(const Answer& a, float value, const char* what)
{
    EXPECT_TRUE(a.answered) << what;
    EXPECT_EQ(a.what, "float") << what;
    EXPECT_NEAR(a.f[0], value, 1e-7f) << what;
}

class GameMaterialsTest : public BuiltInMaterialFixture
{
};
} // namespace

// Both materials read sprites.fxo, but effects are counted by shader name, and the names differ.
// That makes two effects with one user each, not one with two.
TEST_F(GameMaterialsTest, TheTwoSpriteMaterialsHoldOneEffectEachFromTheSameFile)
{
    // Written before the materials are made, because their constructors load the effect.
    WriteFile("sprites.fxo", WrapperEffect("float4 MaskColor;", {"SpriteTech", "SpriteTechNoDepthTest"}));
    VShaderMgr* shaders = VShaderMgr::GetInstance();
    const uint32_t before = shaders->GetEffectCount();
    auto depth = std::make_unique<SpritesMaterial>();
    auto noDepth = std::make_unique<SpritesNoDepthMaterial>();
    EXPECT_EQ(shaders->GetEffectCount(), before + 2);
    EXPECT_EQ(shaders->GetCount(WId("Sprites Shader")), 1);
    EXPECT_EQ(shaders->GetCount(WId("Sprites Shader No Depth Test")), 1);
    EXPECT_STREQ(TechniqueOf(*depth), "SpriteTech");
    EXPECT_STREQ(TechniqueOf(*noDepth), "SpriteTechNoDepthTest");
    ExpectVector(Ask(*depth, "MaskColor"), 1, 0, 1, 1, "depth");
    ExpectVector(Ask(*noDepth, "MaskColor"), 1, 0, 1, 1, "no depth");
    // A parameter that the material does not know must be left unanswered, not filled with a
    // default.
    EXPECT_FALSE(Ask(*depth, "Offset").answered);
    // The effect object sees the same colour.
    platform::Effect* fx = Apply(*depth);
    EXPECT_EQ(Read(fx, "MaskColor", 4), (std::vector<float>{1, 0, 1, 1}));

    // Letting one material go gives back its own effect and leaves the other's count at 1.
    depth.reset();
    EXPECT_EQ(shaders->GetCount(WId("Sprites Shader")), 0);
    EXPECT_EQ(shaders->GetCount(WId("Sprites Shader No Depth Test")), 1);
}

TEST_F(GameMaterialsTest, AnEffectWithoutTheTechniqueLeavesNoneButParametersAreAnswered)
{
    // The file loads, but the only technique in it is not the one the material wants. The binding
    // is therefore null while Provide goes on working, as it does not depend on it.
    WriteFile("wipe.fxo", WrapperEffect("float4 Offset;", {"SomethingElse"}));
    WipeMaterial wipe;
    EXPECT_EQ(wipe.defaultBinding, nullptr);
    // All four are real zeros, set by the provider; a value never written would show as -9.
    ExpectVector(Ask(wipe, "Offset"), 0, 0, 0, 0, "never set");
    wipe.Offset = VVec4(0.5f, -1.0f, 2.0f, 0.25f);
    ExpectVector(Ask(wipe, "Offset"), 0.5f, -1.0f, 2.0f, 0.25f, "set");
    EXPECT_FALSE(Ask(wipe, "MaskColor").answered);
}

// The atlas width comes from the running game, so the stored application is changed midway to ask
// under three conditions: no game, a game without a table, and a game with one.
TEST_F(GameMaterialsTest, TheWorldMaterialAnswersItsTexturesAndTheAtlasWidth)
{
    WriteFile("world.fxo", WrapperEffect("float4 MaskColor;", {"WorldTech"}));
    WorldMaterial world;
    EXPECT_STREQ(TechniqueOf(world), "WorldTech");
    ExpectVector(Ask(world, "MaskColor"), 1, 0, 1, 1, "mask");
    const Answer diffuse = Ask(world, "DiffuseMap");
    EXPECT_EQ(diffuse.what, "texture");
    EXPECT_EQ(diffuse.texture, WId("Texture_WorldTiles"));
    EXPECT_EQ(Ask(world, "SubpaletteAtlasMap").texture, WId("Texture_Subpalette_Atlas"));
    // Before any subpalette table (and without a game) the width is 0.
    ExpectFloat(Ask(world, "RcpSubPalAtlasDims"), 0.0f, "no game");
    HolmakGame game;
    VCoreApp::SetStored(&game);
    ExpectFloat(Ask(world, "RcpSubPalAtlasDims"), 0.0f, "no table yet");
    // Two different values, so a mix-up shows: the material must give the first, 1/96, and not the
    // 1/8 beside it.
    game.SetRcpSubpaletteSize(1.0f / 96.0f, 1.0f / 8.0f);
    ExpectFloat(Ask(world, "RcpSubPalAtlasDims"), 1.0f / 96.0f, "table read");
    // The fixture's application goes back before the local game leaves scope, or the stored
    // pointer would dangle.
    VCoreApp::SetStored(&wapp);
    EXPECT_FALSE(Ask(world, "Offset").answered);
}

// "ntsc.pal" stands in for the reference picture only when the BMP reader
// takes it: missing or damaged, the loaded picture stays.
TEST_F(GameMaterialsTest, TheReferencePictureGivesWayOnlyToAnNtscFileTheReaderTakes)
{
    // The pictures differ in size, 8 x 4 against 2 x 6, so the texture's width and height alone
    // tell which one was used.
    VImage reference;
    ASSERT_TRUE(reference.Create(8, 4, 3, 24));
    const std::vector<uint8_t> referenceBytes = reference.SaveBMPToMemory();
    VImage palette;
    ASSERT_TRUE(palette.Create(2, 6, 3, 24));
    const std::vector<uint8_t> paletteBytes = palette.SaveBMPToMemory();
    // A BMP has a 14-byte file header and at least a 40-byte information header here, so 30 bytes
    // end inside the second one.
    std::string damaged(paletteBytes.begin(), paletteBytes.begin() + 30);
    struct Case
    {
        const char* what;
        bool write;
        std::string ntsc;
        int32_t width;
        int32_t height;
    };
    const Case cases[] = {
        {"no ntsc.pal", false, "", 8, 4},
        {"a picture", true, std::string(paletteBytes.begin(), paletteBytes.end()), 2, 6},
        {"a cut header", true, damaged, 8, 4},
        {"no picture at all", true, "not a picture", 8, 4},
    };
    WriteFile("crtref.bmp", std::string(referenceBytes.begin(), referenceBytes.end()));
    for (const Case& c : cases)
    {
        // The folder is shared by all the cases, so the file from the one before must go, or "no
        // ntsc.pal" would depend on the order of the rows.
        std::filesystem::remove(folder / "ntsc.pal");
        if (c.write)
        {
            WriteFile("ntsc.pal", c.ntsc);
        }
        {
            // Lives only in this inner block, so that it has been destroyed by the time the
            // texture is looked up again below.
            CrtReferenceMaterial material;
            const VTexture* texture = VTextureMgr::GetInstance()->FindTexture(WId("CRT Reference Texture"));
            ASSERT_NE(texture, nullptr) << c.what;
            EXPECT_EQ(texture->width, c.width) << c.what;
            EXPECT_EQ(texture->height, c.height) << c.what;
        }
        EXPECT_EQ(VTextureMgr::GetInstance()->FindTexture(WId("CRT Reference Texture")), nullptr)
            << c.what << ": the material gives its texture back";
        // The file is optional: its absence is no missing asset.
        const std::vector<std::string>& missed = VStreamMgr::GetInstance()->GetMissedPaths();
        // Holds for every row, including the first, where the file really is absent.
        EXPECT_EQ(std::find(missed.begin(), missed.end(), "ntsc.pal"), missed.end()) << c.what;
    }
}

// Runs without the fixture, so no effect or texture file is written for it. It reads only the
// names that the constructors set.
TEST(GameGuiMaterials, EachDeclaresItsEffectTechniqueAndTextures)
{
    struct Case
    {
        std::unique_ptr<VGuiMaterial> material;
        bool menuAnchored;
        const char* effectName;
        const char* effectFile;
        const char* textureName;
        const char* textureFile;
        const char* modName;
        const char* modFile;
    };
    // The menu font and the plain font share effect and font sheet. They differ in the second
    // texture and in whether they are menu materials, so a slip between the two shows only in
    // those columns.
    Case cases[] = {
        {std::make_unique<GameUnderlayMaterial>(), true, "__Default_Menu_Underlay Shader",
         "__VOST_Default_Menu_Underlay.fxo", "MENU_UNDERLAY_TEXTURE", "hol_underlay.dds", "__Default_Mod", "mod_white.dds"},
        {std::make_unique<MenuFontMaterial>(), true, "__Default_Font Shader", "__VOST_Default_HUD.fxo",
         "FONT_Structia_40_1024", "Structia_40_1024.dds", "HOL_FONT_MOD_TEX", "hol_font_overlay.dds"},
        {std::make_unique<PlainFontMaterial>(), false, "__Default_Font Shader", "__VOST_Default_HUD.fxo",
         "FONT_Structia_40_1024", "Structia_40_1024.dds", "__Default_Mod", "mod_white.dds"},
        {std::make_unique<GameFontMaterial>(), false, "__Default_Font Shader", "__VOST_Default_HUD.fxo",
         "Game Font Texture", "PressStart2P_6_Var.dds", "__Default_Mod", "mod_white.dds"},
        {std::make_unique<XboxGlyphMaterial>(), false, "__Default_Glyph Shader", "__VOST_Default_Glyph.fxo",
         "XBOX_BUTTONS_GLYPHS_PIXEL", "xbox_pixel.dds", "__Default_Mod", "mod_white.dds"},
        {std::make_unique<PsGlyphMaterial>(), false, "__Default_Glyph Shader", "__VOST_Default_Glyph.fxo",
         "PS_BUTTONS_GLYPHS_PIXEL", "ps_pixel.dds", "__Default_Mod", "mod_white.dds"},
        {std::make_unique<GenGlyphMaterial>(), false, "__Default_Glyph Shader", "__VOST_Default_Glyph.fxo",
         "GEN_BUTTONS_GLYPHS_PIXEL", "gen_pixel.dds", "__Default_Mod", "mod_white.dds"},
        {std::make_unique<HudGlyphMaterial>(), false, "__Default_Glyph Shader", "__VOST_Default_Glyph.fxo",
         "HUD_GLYPHS", "hud_glyphs.dds", "__Default_Mod", "mod_white.dds"},
    };
    for (const Case& c : cases)
    {
        const VGuiMaterial& m = *c.material;
        // Tells the materials that derive from the menus' own material, and so move with the menu,
        // from those that do not.
        EXPECT_EQ(m.IsA(VMenuGuiMaterial::StaticTypeId()), c.menuAnchored) << c.textureFile;
        // Shader, technique and texture names are compared as hashes, file names as text. The
        // label is the sheet's file, which the two Structia rows have in common.
        EXPECT_EQ(m.effectName, WId(c.effectName)) << c.textureFile;
        EXPECT_EQ(m.effectFile, c.effectFile) << c.textureFile;
        EXPECT_EQ(m.techniqueName, WId("HUD")) << c.textureFile;
        EXPECT_EQ(m.texture1Name, WId(c.textureName)) << c.textureFile;
        EXPECT_EQ(m.texture1File, c.textureFile) << c.textureFile;
        EXPECT_EQ(m.texture2Name, WId(c.modName)) << c.textureFile;
        EXPECT_EQ(m.texture2File, c.modFile) << c.textureFile;
    }
}

TEST_F(GameMaterialsTest, TheUnderlayUnpacksTheMenuTintAndFollowsTheMenu)
{
    WriteFile("__VOST_Default_Menu_Underlay.fxo", WrapperEffect("float4 OpacityColor;", {"HUD"}));
    WriteTexture("hol_underlay.dds", 8, 8);
    WriteTexture("mod_white.dds", 4, 4);
    // Create hands over a plain pointer, which the unique_ptr takes so that the material ends with
    // the test.
    std::unique_ptr<GameUnderlayMaterial> underlay(GameUnderlayMaterial::Create());
    EXPECT_STREQ(TechniqueOf(*underlay), "HUD");
    EXPECT_NE(VTextureMgr::GetInstance()->FindTexture(WId("MENU_UNDERLAY_TEXTURE")), nullptr);

    // The tint is packed as alpha, red, green, blue from the top byte down, and each byte is
    // divided by 255. So 0x4000FF80 gives red 0, green 1, blue 128/255 = 0.50196 and alpha 64/255
    // = 0.25098.
    struct Case
    {
        uint32_t tint;
        float r, g, b, a;
    };
    const Case cases[] = {{0x80FF0000u, 1.0f, 0.0f, 0.0f, 0.50196f},
                          {0xFFFFFFFFu, 1.0f, 1.0f, 1.0f, 1.0f},
                          {0x00000000u, 0.0f, 0.0f, 0.0f, 0.0f},
                          {0x4000FF80u, 0.0f, 1.0f, 0.50196f, 0.25098f}};
    for (const Case& c : cases)
    {
        // Changed on the application while the material stays the same, so the tint must be read
        // at each question and not kept from construction.
        wapp.tint = c.tint;
        ExpectVector(Ask(*underlay, "OpacityColor"), c.r, c.g, c.b, c.a, "tint");
    }
    // These three are fixed numbers of the underlay and do not depend on the tint or on the menu.
    ExpectFloat(Ask(*underlay, "TexSize"), 256.0f, "TexSize");
    ExpectFloat(Ask(*underlay, "TexSplit"), 0.25f, "TexSplit");
    ExpectFloat(Ask(*underlay, "CenterScale"), 3.0f, "CenterScale");
    // The offsets come from the menu's place, as the menus' own material has them.
    wapp.menuOpen = true;
    wapp.slide = 0.125f;
    wapp.menuY = -0.5f;
    // Asked under the same menu state to get the expected offset, so the test need not repeat how
    // the slide becomes an x value.
    VMenuGuiMaterial menus;
    const float x = Ask(menus, "xOffset").f[0];
    // If the offset were 0, the comparison below would also pass for an underlay that ignores the
    // slide.
    EXPECT_NE(x, 0.0f);
    ExpectFloat(Ask(*underlay, "xOffset"), x, "xOffset");
    ExpectFloat(Ask(*underlay, "yOffset"), -0.5f, "yOffset");
    EXPECT_EQ(Ask(*underlay, "elemTex").texture, WId("MENU_UNDERLAY_TEXTURE"));
    EXPECT_FALSE(Ask(*underlay, "Unknown").answered);
}

// The menu is opened and moved on purpose: with everything at rest, an offset of 0 would prove
// nothing.
TEST_F(GameMaterialsTest, LowResolutionTextStaysOnTheGameScreenWhereverTheMenuIs)
{
    wapp.menuOpen = true;
    wapp.slide = 0.3f;
    wapp.menuY = 0.2f;
    wapp.offsetX = 11.0f;
    std::unique_ptr<VGuiMaterial> materials[] = {
        std::make_unique<GameFontMaterial>(), std::make_unique<XboxGlyphMaterial>(),
        std::make_unique<PsGlyphMaterial>(), std::make_unique<GenGlyphMaterial>(),
        std::make_unique<HudGlyphMaterial>()};
    for (auto& m : materials)
    {
        const char* file = m->texture1File.c_str();
        // The numbers are 1/128 and 1/120, the inverse halves of a screen of 256 x 240.
        ExpectFloat(Ask(*m, "invHalfScreenWidth"), 0.0078125f, file);
        ExpectFloat(Ask(*m, "invHalfScreenHeight"), 0.008333334f, file);
        ExpectFloat(Ask(*m, "xOffset"), 0.0f, file);
        ExpectFloat(Ask(*m, "yOffset"), 0.0f, file);
        EXPECT_EQ(Ask(*m, "elemTex").texture, m->texture1Name) << file;
        EXPECT_EQ(Ask(*m, "modTex").texture, WId("__Default_Mod")) << file;
    }
    // The menus' own font follows the menu.
    MenuFontMaterial menuFont;
    // The counter-check under the same state: the menu really is displaced, so the zeros above
    // come from the materials.
    EXPECT_NE(Ask(menuFont, "xOffset").f[0], 0.0f);
    EXPECT_EQ(Ask(menuFont, "modTex").texture, WId("HOL_FONT_MOD_TEX"));
}

TEST(HudIconAtlasTest, ThirtyFourCellsAndTheFirstOfANameStays)
{
    HudIconAtlas atlas;
    EXPECT_EQ(atlas.GetRectCount(), 34);
    std::set<std::string> names;
    // A set drops repeats, so 34 names in it mean that no cell's name is used twice. A repeat
    // would be lost quietly, as AddRect keeps the first.
    for (int32_t i = 0; i < HudIconAtlas::kCellCount; ++i)
    {
        names.insert(HudIconAtlas::GetCells()[i].name);
    }
    EXPECT_EQ(names.size(), 34u);
    struct Case
    {
        const char* name;
        VSpriteRect rect;
    };
    // Each row holds u, v, width and height as parts of the sheet, then the size in cells of 1/8.
    // The axe is 0.25 wide and high, which is 2 x 2 cells; lives is 0.25 x 0.125, which is 2 x 1.
    const Case cases[] = {
        {"empty", {0, 0, 0.125f, 0.125f, 1, 1, 0, 0}},       {"heart_half", {0.375f, 0, 0.125f, 0.125f, 1, 1, 0, 0}},
        {"bar_0", {0.625f, 0.25f, 0.125f, 0.125f, 1, 1, 0, 0}}, {"axe", {0, 0.5f, 0.25f, 0.25f, 2, 2, 0, 0}},
        {"dual", {0.75f, 0.75f, 0.25f, 0.25f, 2, 2, 0, 0}},   {"lives", {0, 0.375f, 0.25f, 0.125f, 2, 1, 0, 0}},
        {"deco", {0.375f, 0.375f, 0.25f, 0.125f, 2, 1, 0, 0}}, {"speedrun", {0.75f, 0, 0.125f, 0.125f, 1, 1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const VSpriteRect r = atlas.GetRect(HashedString::FromText(c.name));
        // Compares all the fields at once, byte for byte. That works without a tolerance because
        // multiples of 1/8 are exact in a float.
        EXPECT_EQ(std::memcmp(&r, &c.rect, sizeof r), 0) << c.name << " " << r.u << "," << r.v << " " << r.du;
    }
    // Registering a name again keeps the first rectangle.
    const VSpriteRect before = atlas.GetRect(HashedString::FromText("coin"));
    // Differs from every field that a cell of the table could hold for position, so a replacement
    // could not go unseen. The count below must not grow either.
    atlas.AddRect(VSpriteRect{0.9f, 0.9f, 0.1f, 0.1f, 3, 3, 0, 0}, HashedString::FromText("coin"));
    const VSpriteRect after = atlas.GetRect(HashedString::FromText("coin"));
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_EQ(atlas.GetRectCount(), 34);
    // No two cells overlap on the 8 x 8 sheet.
    bool used[8][8] = {};
    for (int32_t i = 0; i < HudIconAtlas::kCellCount; ++i)
    {
        const VSpriteRect& r = HudIconAtlas::GetCells()[i].rect;
        // Times 8 turns a part of the sheet into whole cells. The axe has v 0.5 and height 0.25,
        // so it covers rows 4 and 5, and with u 0 and width 0.25 columns 0 and 1. The products are
        // exact, so the casts lose nothing.
        for (int y = static_cast<int>(r.v * 8); y < static_cast<int>((r.v + r.dv) * 8); ++y)
        {
            for (int x = static_cast<int>(r.u * 8); x < static_cast<int>((r.u + r.du) * 8); ++x)
            {
                // Checked before it is marked, or every cell would seem taken. The name printed is
                // that of the later of the two icons.
                EXPECT_FALSE(used[y][x]) << HudIconAtlas::GetCells()[i].name;
                used[y][x] = true;
            }
        }
    }
}
