// The HUD as the player sees it: drawn on the OpenGL device (Mesa's software
// renderer on SDL's offscreen driver) in the game's pixel font, with the
// icons cut from the HUD sheet the build packs into HolFore.vpk, over a
// plain sky colour (no tiles are drawn): hearts for 5 of 8 health, the coin counter at 12 of
// 999 and the secondary item's icon ("hud_frame.bmp" beside this file); and
// with the real combat component's target, a titled foe at half health, its
// name and bar ("hud_frame_target.bmp"). Each frame is read back and compared
// with its reference. Tolerance: at most 1% of the pixels
// may differ by more than 8 in a channel and 0.25% by more than 48 (another
// GL build rounds a little differently). VOST_UPDATE_REFERENCES=1 writes the
// reference anew (look at it before checking it in); VOST_RENDER_DUMP=<folder>
// keeps what was read.
#include "FrameReadback.h"
#include "engine/platform/TempFolder.h"
#include "engine/renderer/GlRendererRig.h"
#include "engine/renderer/PictureMaterial.h"
#include "engine/renderer/RenderPathTree.h"
#include "game/player/PlayerTestSupport.h"

#include "behaviours/VHealthComponent.h"
#include "entities/EntitySpawning.h"
#include "entities/VDataComponent.h"
#include "entities/VDatum.h"
#include "foundation/VStreamMgr.h"
#include "game/application/GameFont.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/application/HudIconAtlas.h"
#include "game/items/HUDComponent.h"
#include "game/player/CombatComponent.h"
#include "game/player/PlayerRegistration.h"
#include "game/player/TitleComponent.h"
#include "game/player/HolmakEntity.h"
#include "renderer/RenderPath.h"
#include "renderer/VEffect.h"
#include "renderer/VGlyphSetMgr.h"
#include "renderer/VImage.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderer.h"
#include "renderer/VTextureMgr.h"
#include "shell/VLocMgr.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#if defined(VOST_TEST_HAVE_SDL)

namespace
{
constexpr int32_t kWidth = 256;
constexpr int32_t kHeight = 40;

// Pixel positions as fonts and sheets write them (y up, half a pixel off)
// back to clip space of the 256 x 40 target. Text takes its coverage from
// the sheet's alpha; icons keep their own colours where they are opaque.
const char* const kEffect = R"(
texture Sheet;
technique Text
{
    pass P
    {
        CullMode = None;
        ZEnable = false;
        sampler S(Sheet) { MinFilter = Point; MagFilter = Point; }
        vertex """
in vec4 inPosition;
in vec2 inTexCoord0;
in vec4 inColor;
out vec2 uv;
out vec4 tint;
void main()
{
    gl_Position = vec4((inPosition.x + 0.5) * (2.0 / 256.0) - 1.0, 1.0 + (inPosition.y - 0.5) * (2.0 / 40.0), 0.0, 1.0);
    uv = inTexCoord0;
    tint = inColor;
}
"""
        fragment """
in vec2 uv;
in vec4 tint;
out vec4 outColor;
void main()
{
    if (texture(S, uv).a < 0.5) discard;
    outColor = vec4(tint.rgb, 1.0);
}
"""
    }
}
technique Icons
{
    pass P
    {
        CullMode = None;
        ZEnable = false;
        sampler S(Sheet) { MinFilter = Point; MagFilter = Point; }
        vertex """
in vec4 inPosition;
in vec2 inTexCoord0;
in vec4 inColor;
out vec2 uv;
out vec4 tint;
void main()
{
    gl_Position = vec4((inPosition.x + 0.5) * (2.0 / 256.0) - 1.0, 1.0 + (inPosition.y - 0.5) * (2.0 / 40.0), 0.0, 1.0);
    uv = inTexCoord0;
    tint = inColor;
}
"""
        fragment """
in vec2 uv;
in vec4 tint;
out vec4 outColor;
void main()
{
    vec4 c = texture(S, uv);
    if (c.a < 0.5) discard;
    outColor = vec4(c.rgb * tint.rgb, 1.0);
}
"""
    }
}
)";

using pathtree::Add;
using pathtree::Id;

class HUDGlTest : public playertest::PlayerTest
{
protected:
    void SetUp() override
    {
        playertest::PlayerTest::SetUp();
        if (!rig.Open(kWidth, kHeight))
        {
            GTEST_SKIP() << rig.error;
        }
        VStreamMgr::GetInstance()->AddPackageSource(VOST_GAME_DIR "/Engine.vpk");
        VStreamMgr::GetInstance()->AddPackageSource(VOST_GAME_DIR "/HolFore.vpk");
        effect = std::make_unique<VEffect>(Id("HudGlTestEffect"), kEffect, std::strlen(kEffect), "t");
        ASSERT_NE(effect->GetEffectObject(), nullptr);
        ClearRenderPathHooks();
        AddRenderPathHook(&EngineRenderPathHook);
        VTextureMgr* textures = VTextureMgr::GetInstance();
        ASSERT_NE(textures->GetTextureFromFile("PressStart2P_6_Var.dds", Id("HudGlTestFont")), nullptr);
        ASSERT_NE(textures->GetTextureFromFile("hud_glyphs.dds", Id("HudGlTestIcons")), nullptr);
        opened = true;
    }

    void TearDown() override
    {
        if (opened)
        {
            if (VGlyphSetMgr* sets = VGlyphSetMgr::GetExisting())
            {
                sets->RemoveSheet(icons.get());
            }
            game->SetHudFont(nullptr);
            rig.renderer->RemoveFromAllRenderGroups(font.get());
            rig.renderer->RemoveFromAllRenderGroups(icons.get());
            font.reset();
            icons.reset();
            textMaterial.reset();
            iconMaterial.reset();
            effect.reset();
            VTextureMgr::GetInstance()->ReleaseTexture(Id("HudGlTestFont"));
            VTextureMgr::GetInstance()->ReleaseTexture(Id("HudGlTestIcons"));
            rig.Close();
        }
        HolmakComponentHooks::Reset();
        playertest::PlayerTest::TearDown();
    }

    // The room's sky behind the HUD, then the text, then the icons it queued.
    void BuildScene()
    {
        EZNode root;
        EZNode& back = Add(root, "settarget", {{"Name", "HudToBack"}});
        Add(back, "clear", {{"Name", "HudClear"}, {"Color", "#3C64A0"}});
        Add(Add(back, "draw", {{"Name", "HudDrawText"}}), "group", {{"Name", "HudTextGroup"}});
        Add(Add(back, "draw", {{"Name", "HudDrawIcons"}}), "group", {{"Name", "HudIconGroup"}});
        LoadRenderPathFromNode(root);

        font = std::make_unique<GameFont>();
        ASSERT_GT(font->GetGlyphCount(), 90);
        textMaterial =
            std::make_unique<picture::SheetMaterial>(effect->FindTechnique(Id("Text")), Id("HudGlTestFont"));
        font->material = textMaterial.get();
        rig.renderer->FindRenderGroup(Id("HudTextGroup"))->Add(font.get());
        icons = std::make_unique<HudIconAtlas>();
        iconMaterial =
            std::make_unique<picture::SheetMaterial>(effect->FindTechnique(Id("Icons")), Id("HudGlTestIcons"));
        icons->material = iconMaterial.get();
        rig.renderer->FindRenderGroup(Id("HudIconGroup"))->Add(icons.get());
        VGlyphSetMgr::GetInstance()->SetGlyphSet(Id("hud"), HashedString(), icons.get());
        game->SetHudFont(font.get());
    }

    // 5 of 8 health; 12 of 999 coins, 1 of 9 keys, no ammo, 3 of 3 bombs.
    VEntity* Player()
    {
        VEntity* player = SpawnEntity<HolmakEntity>(HashedString());
        VHealthComponent* health = player->GetOrAddComponent<VHealthComponent>();
        health->MaxHealth = 8.0f;
        health->Health = 5.0f;
        VDataComponent* data = player->GetOrAddComponent<VDataComponent>();
        for (const auto& [name, value] :
             {std::pair{"Coins", 12}, std::pair{"CoinsCap", 999}, std::pair{"Keys", 1}, std::pair{"KeysCap", 9},
              std::pair{"Ammo", 0}, std::pair{"AmmoCap", 99}, std::pair{"Bombs", 3}, std::pair{"BombsCap", 3}})
        {
            data->AddDatum(Id(name));
            data->SetDatum(Id(name), VDatum(value));
        }
        return player;
    }

    void DrawAndCompare(const char* reference)
    {
        VRenderer* renderer = rig.renderer;
        ASSERT_TRUE(renderer->BeginScene());
        renderer->RenderFrame();
        renderer->EndScene();
        VImage picture;
        ASSERT_TRUE(framecheck::ReadBackBuffer(picture, kWidth, kHeight, 1));
        renderer->present();
        framecheck::CompareWithReference(picture, VOST_TEST_SOURCE_DIR, reference);
    }

    gltest::GlRendererRig rig;
    std::unique_ptr<VEffect> effect;
    std::unique_ptr<picture::SheetMaterial> textMaterial;
    std::unique_ptr<picture::SheetMaterial> iconMaterial;
    std::unique_ptr<GameFont> font;
    std::unique_ptr<HudIconAtlas> icons;
    bool opened = false;
};

TEST_F(HUDGlTest, HeartsCoinsAndTheSecondaryItemOverTheRoomSky)
{
    BuildScene();
    HolmakComponentHooks& hooks = HolmakComponentHooks::Get();
    hooks.combatTarget = [](VEntity&, Handle& target) { return target = Handle(), true; };
    hooks.locationItems = [](VEntity&, HashedString, VArray<VString>& out)
    {
        out.Add(VString("Axe"));
        return true;
    };
    VEntity* player = Player();
    HUDComponent* hud = player->GetOrAddComponent<HUDComponent>();
    VArray<VString> strings;
    hud->Load(EZNode::Null(), strings, false);
    hud->PostTick(1.0f / 60.0f, 4);
    ASSERT_GT(font->GetEntries().count, 10u);
    DrawAndCompare("hud_frame.bmp");
}

TEST_F(HUDGlTest, TheTargetOfTheRealCombatComponentShowsItsNameAndHalfABar)
{
    BuildScene();
    // The player library's own combat target read; only the item list is a stand-in.
    InstallPlayerClasses();
    HolmakComponentHooks::Get().locationItems = [](VEntity&, HashedString, VArray<VString>& out)
    {
        out.Add(VString("Knife"));
        return true;
    };
    VEntity* player = Player();
    VEntity* boss = SpawnEntity<HolmakEntity>(HashedString());
    VHealthComponent* bossHealth = boss->GetOrAddComponent<VHealthComponent>();
    bossHealth->MaxHealth = 100.0f;
    bossHealth->Health = 50.0f;
    TitleComponent* title = boss->GetOrAddComponent<TitleComponent>();
    title->Section = Id("Foes");
    title->Text = Id("Warden");
    platformtest::TempFolder strings;
    std::ofstream(strings.Path("HG_Strings.txt"), std::ios::binary) << "[Foes]\nWarden: WARDEN\n";
    VStreamMgr::GetInstance()->AddFolderSource(strings.Path().c_str());
    game->SetCampaignPrefixes(VString("HG_"), VString("_"));
    VLocMgr::GetInstance()->AddFile(VString("HG_Strings.txt"));
    VLocMgr::GetInstance()->SetDefaultPath(false);
    ASSERT_EQ(std::string(title->GetTitleText().GetText()), "WARDEN");
    player->GetOrAddComponent<CombatComponent>()->SetTarget(boss->GetHandle());
    HUDComponent* hud = player->GetOrAddComponent<HUDComponent>();
    VArray<VString> saved;
    hud->Load(EZNode::Null(), saved, false);
    hud->PostTick(1.0f / 60.0f, 4);
    DrawAndCompare("hud_frame_target.bmp");
}
} // namespace

#endif
