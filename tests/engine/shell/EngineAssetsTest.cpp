// The engine's default assets and its logo intro, started with the package
// the build made: what start-up makes, where it puts it, what the console
// queues with its font, how the start-up chain runs and what a skip leaves.
#include "ShellTestSupport.h"

#include "audio/VAudioMgr.h"
#include "entities/EntitySpawning.h"
#include "entities/LiveEntityMap.h"
#include "entities/VDepthBackdrop.h"
#include "foundation/VConfigVar.h"
#include "foundation/VStreamMgr.h"
#include "input/VInputActionMgr.h"
#include "menus/VMenu.h"
#include "platform/null/NullSystem.h"
#include "renderer/VBackdropMaterial.h"
#include "renderer/VBackdropQuad.h"
#include "renderer/VCamera.h"
#include "renderer/VDepthBackdropMaterial.h"
#include "renderer/VFinalPass.h"
#include "renderer/VFont.h"
#include "renderer/VGlyphAtlas.h"
#include "renderer/VGlyphSetMgr.h"
#include "renderer/VGuiMaterial.h"
#include "renderer/VMeshRenderable.h"
#include "renderer/VPreHudPassMaterial.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderPass_SetViewport.h"
#include "renderer/VRenderer.h"
#include "renderer/VScreenQuad.h"
#include "renderer/VUiGlyphSheet.h"
#include "renderer/VXboxGlyphAtlas.h"
#include "shell/ConfigLookup.h"
#include "shell/VIntroSplashCinematic.h"
#include "shell/VLogoIntro.h"
#include "shell/VSequenceMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// The engine's start with the built package, a skip press on demand and a
// counted title menu.
class AssetGame : public shelltest::CountingGame
{
public:
    // The directory macro and the file name are string literals joined at compile time, so the
    // package is found wherever the tests are started from, as far as the macro holds a full path.
    // Without a stream manager no source is added.
    void addStreamSources() override
    {
        if (VStreamMgr* streams = VStreamMgr::GetInstance())
        {
            streams->AddPackageSource(VOST_GAME_DIR "/Engine.vpk");
        }
    }
    // While skipping is set, a query about any action answers yes, whatever the set, the action or
    // the threshold. Otherwise the engine's own input decides, so the logo runs its full length
    // unless a test asks for the skip.
    bool IsPressed(HashedString set, HashedString action, float threshold) override
    {
        return skipping || VBaseGame::IsPressed(set, action, threshold);
    }
    // The count lets a test tell that the start-up chain reached its end, and that it did so once.
    // The menu itself is a plain one with no content of its own.
    VMenu* CreateTitleMenu() override
    {
        ++titleMenus;
        return new VMenu();
    }
    // The answer comes from a field, so a test has to change it before start-up for the change to
    // matter there.
    bool WantsDepthBackdrop() const override { return wantsDepthBackdrop; }
    bool skipping = false;
    bool wantsDepthBackdrop = true;
    int32_t titleMenus = 0;
};

class EngineAssetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (platform::NullSystem* system = platform::NullSystem::GetNull())
        {
            // Message boxes recorded by an earlier test would break the check that start-up showed
            // none, so the shared null system starts afresh.
            system->Reset();
        }
        game = new AssetGame();
        // The new game is stored before the environment's own is deleted, so an application object
        // is stored while the old one goes. env.game must then follow, or it would point to freed
        // memory.
        VCoreApp::SetStored(game);
        delete env.game;
        env.game = game;
    }

    // Compares addresses and never reads through the pointer it is given, so a test may ask about
    // a renderable that has been destroyed since. A missing renderer or group also answers false,
    // so a false result does not prove that the group exists.
    bool InGroup(const VRenderableInterface* renderable, HashedString group) const
    {
        const VRenderer* renderer = VRenderer::GetExisting();
        const VRenderGroup* found = renderer != nullptr ? renderer->FindRenderGroup(group) : nullptr;
        if (found == nullptr)
        {
            return false;
        }
        for (const VRenderableInterface* item : found->renderables)
        {
            if (item == renderable)
            {
                return true;
            }
        }
        return false;
    }

    // The environment is built before the body of SetUp runs, which replaces the game it made. The
    // game pointer below is a plain second reference to env.game and has to be kept in step with
    // it.
    shelltest::ShellEnvironment env;
    AssetGame* game = nullptr;
};

TEST_F(EngineAssetsTest, StartupMakesEveryAssetInItsGroupAndShutdownReleasesThem)
{
    game->preinit();
    game->init();
    ASSERT_FALSE(game->IsStartupFailed());

    struct Sheet
    {
        const char* family;
        const char* sheet;
        const char* group;
        const char* texture;
        bool menuMaterial;
    };
    // A row's position is the index handed to GetGlyphSheet, so the order matters: three families
    // with a HUD, a menu and a console sheet each, then the interface sheet, which makes ten. A
    // family's three sheets share one texture and differ in group and, for the menu, in material.
    const Sheet sheets[VBaseGame::kGlyphSheetCount] = {
        {"xbox", "xbox_hud", "__VOST_HUD_Glyph_Group", "XBOX_BUTTONS_GLYPHS", false},
        {"xbox", "xbox_menu", "__VOST_Menu_Glyph_Group", "XBOX_BUTTONS_GLYPHS", true},
        {"xbox", "xbox_console", "__VOST_Console_Glyph_Group", "XBOX_BUTTONS_GLYPHS", false},
        {"ps", "ps_hud", "__VOST_HUD_Glyph_Group", "PS_BUTTONS_GLYPHS", false},
        {"ps", "ps_menu", "__VOST_Menu_Glyph_Group", "PS_BUTTONS_GLYPHS", true},
        {"ps", "ps_console", "__VOST_Console_Glyph_Group", "PS_BUTTONS_GLYPHS", false},
        {"gen", "gen_hud", "__VOST_HUD_Glyph_Group", "GEN_BUTTONS_GLYPHS", false},
        {"gen", "gen_menu", "__VOST_Menu_Glyph_Group", "GEN_BUTTONS_GLYPHS", true},
        {"gen", "gen_console", "__VOST_Console_Glyph_Group", "GEN_BUTTONS_GLYPHS", false},
        {"ui", "ui_menu", "__VOST_Menu_Glyph_Group", "UI_GLYPHS", true},
    };
    const VGlyphSetMgr* sets = VGlyphSetMgr::GetExisting();
    ASSERT_NE(sets, nullptr);
    for (int32_t i = 0; i < VBaseGame::kGlyphSheetCount; ++i)
    {
        const Sheet& row = sheets[i];
        VSpriteBatch* sheet = game->GetGlyphSheet(i);
        ASSERT_NE(sheet, nullptr) << row.sheet;
        // The ps sheets have the touch pad; the interface sheet is the menus' own.
        const std::string family = row.family;
        // Each cast is compared with what the family calls for instead of just having to succeed,
        // so a sheet that is of a wrong class fails too. The gen sheets share their class with the
        // xbox ones.
        EXPECT_EQ(dynamic_cast<VGlyphAtlas*>(sheet) != nullptr, family == "ps") << row.sheet;
        EXPECT_EQ(dynamic_cast<VUiGlyphSheet*>(sheet) != nullptr, family == "ui") << row.sheet;
        EXPECT_EQ(dynamic_cast<VXboxGlyphAtlas*>(sheet) != nullptr, family == "xbox" || family == "gen")
            << row.sheet;
        EXPECT_TRUE(InGroup(sheet, Id(row.group))) << row.sheet;
        // The glyph manager must hand out the very object that the game holds under its index, not
        // a second sheet with the same content.
        EXPECT_EQ(sets->FindGlyph(Id(row.family), Id(row.sheet)), sheet) << row.sheet;
        const auto* material = dynamic_cast<VGuiMaterial*>(sheet->GetMaterial());
        ASSERT_NE(material, nullptr) << row.sheet;
        EXPECT_EQ(material->texture1Name, Id(row.texture)) << row.sheet;
        EXPECT_EQ(material->texture2Name, Id("__Default_Mod"));
        // A menu sheet has to pass this cast as well as the one to VGuiMaterial above; the other
        // sheets must fail it, since the first cast alone cannot tell the two materials apart.
        EXPECT_EQ(dynamic_cast<const VMenuGuiMaterial*>(material) != nullptr, row.menuMaterial) << row.sheet;
    }

    struct Font
    {
        VFont* font;
        const char* group;
        const char* suffix;
        bool menuMaterial;
    };
    for (const Font& f : {Font{game->GetHudFont(), "__VOST_HUD_Group", "_hud", false},
                          Font{game->GetMenuFont(), "__VOST_Menu_Group", "_menu", true},
                          Font{game->GetConsoleFont(), "__VOST_Console_Group", "_console", false}})
    {
        ASSERT_NE(f.font, nullptr) << f.group;
        EXPECT_GT(f.font->GetLineHeight(), 0) << f.group;
        EXPECT_TRUE(InGroup(f.font, Id(f.group))) << f.group;
        for (const char* family : {"xbox", "gen", "ps"})
        {
            // The expected variant is the family joined with the font's suffix: "xbox" and "_hud"
            // give "xbox_hud", the id of a sheet in the table above. This is what ties glyphs
            // inside text to the sheet of the same layer.
            EXPECT_EQ(f.font->glyphSetVariants.GetOrEmpty(Id(family)), Id((std::string(family) + f.suffix).c_str()))
                << f.group << " " << family;
        }
        const auto* material = dynamic_cast<VGuiMaterial*>(f.font->GetMaterial());
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->texture1Name, Id("__Default_Font_Tahoma_8"));
        EXPECT_EQ(dynamic_cast<const VMenuGuiMaterial*>(material) != nullptr, f.menuMaterial);
    }
    // The HUD and the console fonts have the same texture and the same kind of material, so the
    // checks above would pass if one object served both.
    EXPECT_NE(game->GetHudFont(), game->GetConsoleFont());

    VBackdropQuad* backdrop = game->GetConsoleBackdrop();
    ASSERT_NE(backdrop, nullptr);
    // The backdrop exists from start-up but stays hidden until the console opens.
    EXPECT_FALSE(backdrop->visible);
    EXPECT_TRUE(InGroup(backdrop, Id("__VOST_Console_Backdrop_Group")));
    EXPECT_NE(dynamic_cast<VBackdropMaterial*>(backdrop->GetMaterial()), nullptr);

    ASSERT_NE(game->GetCamera(), nullptr);
    EXPECT_TRUE(game->GetCamera()->IsListening());
    EXPECT_FLOAT_EQ(game->GetCamera()->nearZ, 0.01f);
    EXPECT_FLOAT_EQ(game->GetCamera()->farZ, 1000.0f);

    ASSERT_NE(game->GetPreHudQuad(), nullptr);
    // The two full-screen quads differ here: the one before the HUD does not follow the back
    // buffer, the final one does.
    EXPECT_FALSE(game->GetPreHudQuad()->FollowsBackBuffer());
    EXPECT_TRUE(InGroup(game->GetPreHudQuad(), Id("__VOST_PreHUD_Group")));
    EXPECT_NE(dynamic_cast<VPreHudPassMaterial*>(game->GetPreHudQuad()->GetMaterial()), nullptr);
    ASSERT_NE(game->GetFinalQuad(), nullptr);
    EXPECT_TRUE(game->GetFinalQuad()->FollowsBackBuffer());
    EXPECT_TRUE(InGroup(game->GetFinalQuad(), Id("__VOST_Final_Group")));
    EXPECT_NE(dynamic_cast<VFinalPass*>(game->GetFinalQuad()->GetMaterial()), nullptr);

    // The lookup is by name and returns a general object, so the cast also proves that the entry
    // has the right type.
    auto* depth = dynamic_cast<VDepthBackdrop*>(game->FindNamedObject(Id("Depth Backdrop")));
    ASSERT_NE(depth, nullptr);
    EXPECT_TRUE(LiveEntityMap::Contains(depth));
    ASSERT_NE(depth->GetQuad(), nullptr);
    EXPECT_TRUE(InGroup(depth->GetQuad(), Id("__VOST_Default_Backdrop_Group")));
    EXPECT_NE(dynamic_cast<VDepthBackdropMaterial*>(depth->GetQuad()->GetMaterial()), nullptr);

    // Every file the assets name is in the package: no loader complained.
    EXPECT_TRUE(platform::NullSystem::GetNull()->GetMessageBoxes().empty());

    // The count is taken before shutdown and compared afterwards because the entity is gone by
    // then and cannot be asked. One less means that the depth backdrop was the one live entity to
    // go.
    const int32_t liveBefore = LiveEntityMap::GetCount();
    game->Exiting();
    game->Shutdown();
    EXPECT_EQ(game->FindNamedObject(Id("Depth Backdrop")), nullptr);
    EXPECT_EQ(LiveEntityMap::GetCount(), liveBefore - 1);
    EXPECT_EQ(game->GetHudFont(), nullptr);
    EXPECT_EQ(game->GetMenuFont(), nullptr);
    EXPECT_EQ(game->GetConsoleFont(), nullptr);
    EXPECT_EQ(game->GetConsoleBackdrop(), nullptr);
    EXPECT_EQ(game->GetCamera(), nullptr);
    EXPECT_EQ(game->GetPreHudQuad(), nullptr);
    EXPECT_EQ(game->GetFinalQuad(), nullptr);
    for (int32_t i = 0; i < VBaseGame::kGlyphSheetCount; ++i)
    {
        EXPECT_EQ(game->GetGlyphSheet(i), nullptr);
    }
    // GetExisting reports the manager without making one, so null shows that shutdown destroyed
    // it.
    EXPECT_EQ(VGlyphSetMgr::GetExisting(), nullptr);
}

TEST_F(EngineAssetsTest, NamedEntitiesGoWithTheGameAndOtherNamedObjectsStay)
{
    // A game that wants no depth backdrop gets none.
    game->wantsDepthBackdrop = false;
    game->preinit();
    game->init();
    EXPECT_EQ(game->FindNamedObject(Id("Depth Backdrop")), nullptr);

    // A named object that is no entity belongs to whoever registered it.
    VRTTIBase notAnEntity;
    // The map is given the address of a local object, so this entry must be erased before the test
    // ends. It also sits there during the visibility and destroy calls below, which have to pass
    // over an object that is no entity.
    game->GetNamedObjects().Set(Id("Light Manager"), &notAnEntity);
    // The switch governs start-up alone: a direct call still makes a backdrop. The test then
    // enters it under its name itself.
    VEntity* backdrop = game->CreateDepthBackdrop();
    ASSERT_NE(backdrop, nullptr);
    game->GetNamedObjects().Set(Id("Depth Backdrop"), backdrop);
    game->SetNamedEntitiesVisible(false);
    EXPECT_FALSE(static_cast<VDepthBackdrop*>(backdrop)->GetQuad()->visible);
    game->SetNamedEntitiesVisible(true);
    EXPECT_TRUE(static_cast<VDepthBackdrop*>(backdrop)->GetQuad()->visible);

    game->DestroyNamedEntities(false);
    EXPECT_FALSE(LiveEntityMap::Contains(backdrop));
    EXPECT_EQ(game->FindNamedObject(Id("Depth Backdrop")), nullptr);
    EXPECT_EQ(game->FindNamedObject(Id("Light Manager")), &notAnEntity);
    // The local object is taken out by hand, since the call that destroys the named entities left
    // it in place.
    game->GetNamedObjects().Erase(Id("Light Manager"));

    // Without Shutdown the game's destructor still destroys the backdrop.
    backdrop = game->CreateDepthBackdrop();
    game->GetNamedObjects().Set(Id("Depth Backdrop"), backdrop);
    // Counted after the backdrop was made, so the drop by one below stands for that backdrop.
    const int32_t liveBefore = LiveEntityMap::GetCount();
    VCoreApp::DestroyInstance();
    EXPECT_EQ(LiveEntityMap::GetCount(), liveBefore - 1);
    // A backdrop destroyed by another owner first is left alone by the
    // destructor (it would read the freed entity).
    game = new AssetGame();
    VCoreApp::SetStored(game);
    env.game = game;
    backdrop = game->CreateDepthBackdrop();
    game->GetNamedObjects().Set(Id("Depth Backdrop"), backdrop);
    // Destroying the entity directly goes round the game, which is given no notice through its own
    // methods. The destructor below therefore has to find out for itself that the entity is dead.
    DestroyEntity(backdrop);
    ASSERT_FALSE(LiveEntityMap::Contains(backdrop));
    VCoreApp::DestroyInstance();
    // The renderer's last log lines want an application object.
    game = new AssetGame();
    VCoreApp::SetStored(game);
    env.game = game;
}

TEST_F(EngineAssetsTest, OpenConsoleQueuesItsTextOnTheConsoleFontOverTheBackdrop)
{
    game->preinit();
    game->init();
    VConsole& console = game->GetConsole();
    console.Print("first line\nsecond line");
    VFont* font = game->GetConsoleFont();
    ASSERT_NE(font, nullptr);
    // Text queued during start-up is dropped here, so the buffer and the run count below describe
    // this one Draw.
    font->ResetFrame();
    game->ToggleConsole();
    ASSERT_TRUE(console.IsOpen());
    EXPECT_TRUE(game->GetConsoleBackdrop()->visible);
    console.SetInput("vers");
    console.Draw();

    // Output, prompt, input, ghost text and cursor: the non-empty runs.
    std::string queued(font->GetTextBuffer(), static_cast<size_t>(font->GetTextUsed()));
    EXPECT_NE(queued.find("second line"), std::string::npos);
    EXPECT_NE(queued.find("> "), std::string::npos);
    EXPECT_NE(queued.find("vers"), std::string::npos);
    EXPECT_NE(queued.find("ion"), std::string::npos); // the ghost of "version"
    // A lower bound is enough, because the number of output runs depends on how many lines hold
    // text.
    EXPECT_GE(font->GetEntries().count, 5u);
    // The banner's four lines and the two printed ones, plus three.
    const float h = static_cast<float>(font->GetLineHeight());
    // The offset is the text height with a minus sign: 4 + 2 + 3 = 9 lines, so a line height of 10
    // would give -90. It changes with the number of printed lines, so another Print above would
    // break the figure.
    EXPECT_FLOAT_EQ(game->GetConsoleBackdrop()->GetOffset().m[1][1], -9.0f * h);

    game->ToggleConsole();
    EXPECT_FALSE(game->GetConsoleBackdrop()->visible);
    game->Exiting();
    game->Shutdown();
}

TEST(FinalViewportTest, FitsTheTargetAspectWithBars)
{
    struct Case
    {
        float width;
        float height;
        float aspect;
        int32_t tate;
        VFinalViewport expected;
    };
    // The expected values are fractions of the target. At 4:3 in 1920 x 1080 the picture is 1080 x
    // 4/3 = 1440 wide, which is 0.75 of the width and leaves a bar of 0.125 on either side. Tate 1
    // turns the aspect to 3:4, so 810 / 1920 = 0.421875, while 2 and -1 act like 0. In the square
    // target 16:9 limits the height instead: 576 / 1024 = 0.5625, with bars of 0.21875 above and
    // below.
    const Case cases[] = {
        {1920, 1080, 4.0f / 3.0f, 0, {0.125f, 0.0f, 0.75f, 1.0f}},
        {1920, 1080, 16.0f / 9.0f, 0, {0.0f, 0.0f, 1.0f, 1.0f}},
        {1920, 1080, 4.0f / 3.0f, 1, {0.2890625f, 0.0f, 0.421875f, 1.0f}},
        {1920, 1080, 4.0f / 3.0f, 2, {0.125f, 0.0f, 0.75f, 1.0f}},
        {1920, 1080, 4.0f / 3.0f, -1, {0.125f, 0.0f, 0.75f, 1.0f}},
        {1024, 1024, 16.0f / 9.0f, 0, {0.0f, 0.21875f, 1.0f, 0.5625f}},
    };
    for (const Case& c : cases)
    {
        const VFinalViewport fit = VBaseGame::FitFinalViewport(c.width, c.height, c.aspect, c.tate);
        EXPECT_NEAR(fit.x, c.expected.x, 1e-6f) << c.width << "x" << c.height << " tate " << c.tate;
        EXPECT_NEAR(fit.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(fit.width, c.expected.width, 1e-6f);
        EXPECT_NEAR(fit.height, c.expected.height, 1e-6f);
    }
}

TEST_F(EngineAssetsTest, StartupFitsTheFinalViewportToTheFixedAspect)
{
    game->preinit();
    VConfigVar* fixed = FindConfigVar(Id("Video"), Id("FixedAspectRatio"));
    ASSERT_NE(fixed, nullptr);
    // The variable exists once preinit has run, and init reads it, so the value has to be written
    // between the two.
    fixed->value.f = 1.0f; // square
    game->init();
    const VRenderer* renderer = VRenderer::GetExisting();
    auto* pass = renderer->FindPass<VRenderPass_SetViewport>(Id("__VOST_Final_Pass_Viewport"));
    ASSERT_NE(pass, nullptr);
    const float w = static_cast<float>(renderer->GetBackBufferWidth());
    const float h = static_cast<float>(renderer->GetBackBufferHeight());
    // The figures below hold for a buffer that is wider than tall, where the bars stand at the
    // sides. For 1000 x 800 a square picture would give a width of 0.8 and an x of 0.1.
    ASSERT_GT(w, h);
    EXPECT_NEAR(pass->x, (w - h) * 0.5f / w, 1e-6f);
    EXPECT_NEAR(pass->width, h / w, 1e-6f);
    EXPECT_FLOAT_EQ(pass->y, 0.0f);
    EXPECT_FLOAT_EQ(pass->height, 1.0f);
    game->Exiting();
    game->Shutdown();
}

// Frames of the loop's fixed step until the predicate holds; false when it never did.
template <typename Predicate>
bool RunUntil(VBaseGame& game, Predicate done, int32_t maxFrames)
{
    // The predicate is asked before each frame, so one that already holds costs no frame.
    for (int32_t frame = 0; frame < maxFrames; ++frame)
    {
        if (done())
        {
            return true;
        }
        // Each frame is 1/60 s long and is followed by exactly one fixed step, whatever step count
        // the frame worked out. A limit of 600 frames thus stands for 10 seconds.
        shelltest::Frame(game, 1.0 / 60.0);
        game.FixedTick();
    }
    // Asked once more after the loop, so a change made by the last allowed frame still counts.
    return done();
}

// The logo and the gaps around it are found under the same key, so a caller has to tell them apart
// by type. The pointer should be fetched anew after each frame, because the sequence may have
// ended and been replaced.
const VSequence* Current()
{
    return VSequenceMgr::GetInstance()->Find(VIntroSplashCinematic::GetKey());
}

// A gap is recognised by what it is not: something is running under the key and it is no logo.
// Null is not a gap; it means that the chain has finished.
bool IsGap(const VSequence* sequence)
{
    return sequence != nullptr && dynamic_cast<const VLogoIntro*>(sequence) == nullptr;
}

TEST_F(EngineAssetsTest, EngineQueueRunsGapLogoGapThenTheTitleMenu)
{
    game->preinit();
    game->init();
    VInputActionMgr* actions = VInputActionMgr::GetInstance();
    // The group is added before postinit so that it is there when the first sequence starts, and
    // is made blockable so that the block can be observed on it.
    actions->AddGroup(Id("Gameplay"), false, true, false, false);
    actions->SetBlockable(Id("Gameplay"), true);
    game->postinit();
    // The first gap is already running at this point and no longer counts as waiting, so a chain
    // of three leaves two.
    ASSERT_EQ(game->GetStartupSequenceCount(), 2u); // the logo and the last gap

    ASSERT_TRUE(IsGap(Current()));
    EXPECT_TRUE(actions->IsBlocked(Id("Gameplay")));
    // A fade of 1 shows the picture in full and 0 is black, so the gap itself does not darken the
    // screen.
    EXPECT_FLOAT_EQ(game->GetScreenFade(), 1.0f);

    ASSERT_TRUE(RunUntil(*game, [] { return dynamic_cast<const VLogoIntro*>(Current()) != nullptr; }, 600));
    const auto* logo = dynamic_cast<const VLogoIntro*>(Current());
    EXPECT_NE(logo->GetMesh(), nullptr);
    EXPECT_TRUE(InGroup(logo->GetMesh(), Id("__VOST_Default_Group")));
    EXPECT_TRUE(InGroup(logo->GetBackground(), Id("__VOST_Default_Title_Screen_Group")));
    EXPECT_NE(logo->GetMesh()->vertexBufferSet, nullptr); // "fts.m3d" was read
    // The logo starts from black, and the loop stopped as soon as it appeared, so the fade has had
    // hardly any time to rise.
    EXPECT_LT(game->GetScreenFade(), 0.5f);
    EXPECT_NE(VAudioMgr::GetExisting()->FindSound(VLogoIntro::GetStingerId()), nullptr);

    // The logo's end gives back the fade and the sound, but input stays blocked and the title menu
    // has to wait until the last gap is over.
    ASSERT_TRUE(RunUntil(*game, [] { return IsGap(Current()); }, 600));
    EXPECT_FLOAT_EQ(game->GetScreenFade(), 1.0f);
    EXPECT_EQ(VAudioMgr::GetExisting()->FindSound(VLogoIntro::GetStingerId()), nullptr);
    EXPECT_TRUE(actions->IsBlocked(Id("Gameplay")));
    EXPECT_EQ(game->titleMenus, 0);

    // The last gap has to end within 60 frames, one second. After that the menu has been made once
    // and the block is lifted.
    ASSERT_TRUE(RunUntil(*game, [] { return Current() == nullptr; }, 60));
    EXPECT_EQ(game->titleMenus, 1);
    EXPECT_FALSE(actions->IsBlocked(Id("Gameplay")));
    game->Exiting();
    game->Shutdown();
}

TEST_F(EngineAssetsTest, SkippingTheLogoInItsFirstFrameGivesEverythingBack)
{
    game->preinit();
    game->init();
    VSequenceMgr* sequences = VSequenceMgr::GetInstance();
    auto* logo = new VLogoIntro();
    // Adding starts the sequence at once: it is the current one, its renderables are in their
    // groups and its sound exists before a single update has run.
    sequences->Add(logo, HashedString::None(), -1);
    ASSERT_EQ(Current(), logo);
    // The addresses are noted now, because after the skip the logo cannot be asked for them. From
    // then on they serve for comparison alone.
    const VRenderableInterface* mesh = logo->GetMesh();
    const VRenderableInterface* background = logo->GetBackground();
    ASSERT_TRUE(InGroup(mesh, Id("__VOST_Default_Group")));
    ASSERT_TRUE(InGroup(background, Id("__VOST_Default_Title_Screen_Group")));
    ASSERT_NE(VAudioMgr::GetExisting()->FindSound(VLogoIntro::GetStingerId()), nullptr);
    // No time has passed, so the fade is that of the pose at 0, which is black. A skip that failed
    // to restore it would leave the screen dark.
    EXPECT_FLOAT_EQ(game->GetScreenFade(), 0.0f);

    game->skipping = true;
    // A single update with the skip pressed must end the logo and undo what its start did: the
    // fade, the sound and both group entries.
    sequences->Update(VSequence::kFixedStep, 0.0f, 1.0f / 60.0f);
    EXPECT_NE(Current(), logo);
    EXPECT_FLOAT_EQ(game->GetScreenFade(), 1.0f);
    EXPECT_EQ(VAudioMgr::GetExisting()->FindSound(VLogoIntro::GetStingerId()), nullptr);
    EXPECT_FALSE(InGroup(mesh, Id("__VOST_Default_Group")));
    EXPECT_FALSE(InGroup(background, Id("__VOST_Default_Title_Screen_Group")));
    game->skipping = false;
    game->Exiting();
    game->Shutdown();
}

TEST_F(EngineAssetsTest, QuickStartRunsTheWholeChainInsidePostinit)
{
    // Set ahead of the start-up calls, so the chain is already under quick start when postinit
    // begins it.
    game->SetForcedQuickStart(true);
    game->preinit();
    game->init();
    game->postinit();
    // No frame has been run since postinit, so nothing but that call can have ended the sequences.
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(game->GetStartupSequenceCount(), 0u);
    EXPECT_EQ(game->titleMenus, 0); // forced quick start shows the world instead
    EXPECT_FLOAT_EQ(game->GetScreenFade(), 1.0f);
    EXPECT_EQ(VAudioMgr::GetExisting()->FindSound(VLogoIntro::GetStingerId()), nullptr);
    game->Exiting();
    game->Shutdown();
}

TEST(LogoIntroPoseTest, FollowsTheIntroTimeline)
{
    const float d = VLogoIntro::kDuration;
    struct Case
    {
        float at;
        float fade;
        float mesh;
        float background;
        float fov;
    };
    // A value of -1 marks a quantity that the row leaves unchecked; the poses listed have none
    // below 0, so the two cannot be confused.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 120.0f},   // black, the widest view
        {1.475f, -1.0f, 1.0f, -1.0f, -1.0f}, // the mark fully lit
        {1.9f, 1.0f, -1.0f, -1.0f, 5.0f},    // zoom and fade-in done
        {2.431f, 1.0f, -1.0f, 1.0f, 5.0f},   // the picture fully lit
        {2.75f, 1.0f, 0.0f, 1.0f, 5.0f},     // the mark gone again
        {3.175f, 1.0f, 0.0f, 1.0f, 5.0f},    // the fade-out starts
        {4.45f, 0.0f, 0.0f, 0.0f, 5.0f},     // black
    };
    for (const Case& c : cases)
    {
        const VLogoIntro::Pose pose = VLogoIntro::PoseAt(c.at, d);
        if (c.fade >= 0.0f)
        {
            EXPECT_NEAR(pose.screenFade, c.fade, 1e-4f) << c.at;
        }
        if (c.mesh >= 0.0f)
        {
            EXPECT_NEAR(pose.meshShade, c.mesh, 1e-4f) << c.at;
        }
        if (c.background >= 0.0f)
        {
            EXPECT_NEAR(pose.backgroundShade, c.background, 1e-4f) << c.at;
        }
        if (c.fov >= 0.0f)
        {
            // The view is in degrees and reaches 120, so it gets a wider tolerance than the fades
            // and shades, which stay near 0 to 1.
            EXPECT_NEAR(pose.fieldOfView, c.fov, 1e-3f) << c.at;
        }
    }
    // The dolly zoom: the framed width, distance x tan(fov / 2), scales only
    // with the approach factor, and the camera swings from -Z to +Z.
    const VLogoIntro::Pose start = VLogoIntro::PoseAt(0.0f, d);
    const VLogoIntro::Pose end = VLogoIntro::PoseAt(d, d);
    EXPECT_LT(start.eye.z, 0.0f);
    EXPECT_GT(end.eye.z, 0.0f);
    EXPECT_NEAR(end.eye.x, -0.425f, 1e-5f);
    EXPECT_NEAR(end.eye.y, -0.0875f, 1e-4f);
    // The end view is 5 degrees, so half of it is 2.5, and k is half the framed width at a
    // distance of 54, about 2.36. The next line therefore expects an end z of 54.
    const float k = std::tan(2.5f * VCamera::kDegreesToRadians) * 54.0f;
    EXPECT_NEAR(end.eye.z, k / std::tan(2.5f * VCamera::kDegreesToRadians), 1e-2f);
    // At the start half of 120 degrees is 60, with a tangent of about 1.73. The framed half-width
    // is 0.31 x k, about 0.73, so the eye stands at a z of about -0.42.
    EXPECT_NEAR(-start.eye.z * std::tan(60.0f * VCamera::kDegreesToRadians), k * 0.31f, 1e-3f);
}
} // namespace
