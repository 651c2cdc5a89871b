// The video, language (with the string export), audio, game options and
// title menus on a started game: their layout, what their switches and
// buttons do, what they write and when.
#include "ScreensFixture.h"

#include "foundation/PathUtils.h"
#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuLabel.h"
#include "menus/VMenuUnderlay.h"
#include "platform/Files.h"
#include "renderer/VMeshRenderable.h"
#include "screens/ScreenRegistration.h"
#include "screens/ScreenSupport.h"
#include "screens/VAudioMenu.h"
#include "screens/VConfirmationMenu.h"
#include "screens/VGameOptionsMenu.h"
#include "screens/VLanguageExportMenu.h"
#include "screens/VLanguageMenu.h"
#include "screens/VNoticeMenu.h"
#include "screens/VTitleMenu.h"
#include "screens/VVideoMenu.h"
#include "shell/ConfigLookup.h"
#include "shell/VGlobalList.h"
#include "shell/VGlobalListMember.h"
#include "shell/VLocMgr.h"

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace screentest;
namespace fs = std::filesystem;

namespace
{
// Finds a config variable by the hashes of its section and key; a null section stands for
// HashedString::None(), as for "Language" and "DemoMode". Callers dereference the result at once,
// so a name must already be registered with the manager when this is called.
VConfigVar* Var(const char* section, const char* key)
{
    return VConfigVarMgr::GetInstance()->GetVar(section != nullptr ? HashedString::FromText(section)
                                                                    : HashedString::None(),
                                                HashedString::FromText(key));
}

class SettingsScreensTest : public ScreensFixture
{
protected:
    // Open, also over another menu (whose out-transition comes first).
    void OpenOver(VMenu* menu)
    {
        // A failed ASSERT returns from this helper alone; the calling test goes on with its next
        // line.
        ASSERT_TRUE(mgr->OpenMenu(menu));
        // Settle runs 48 frames, twice the 24 that Open allows, which leaves time for the covered
        // menu to go out before the new one comes in.
        Settle();
        ASSERT_EQ(mgr->GetTopMenu(), menu);
        ASSERT_EQ(mgr->transition, VMenuMgr::kIdle);
    }
    void SetUp() override
    {
        // The base SetUp destroys the earlier app instance and starts a new game, so the screens
        // are registered with that game already running.
        ScreensFixture::SetUp();
        RegisterEngineScreens();
    }
    void SetModes(std::initializer_list<VDisplaySize> modes)
    {
        // A reference to the game's own list, so the change is seen by the next video menu. Call
        // this before making a VVideoMenu, which picks its modeIndex while it is constructed.
        VArray<VDisplaySize>& list = game->GetDisplayModeList();
        list.RemoveAll();
        for (const VDisplaySize& m : modes)
        {
            list.Add(m);
        }
    }
    // The real folder of the user's "Localization\" folder.
    fs::path LocalizationFolder() const
    {
        // The path is looked up in the engine's form and then mapped, because std::filesystem
        // needs the real one. EXPECT is used since ASSERT cannot stand in a function that returns
        // a value.
        VString folder;
        EXPECT_TRUE(GetUserDataPath("Localization\\", folder, game->GetGameFolderName(), true));
        return fs::path(platform::MapPath(folder.GetText()));
    }
    void AddLanguageFolder(const std::string& name, const std::string& startup)
    {
        // The name is appended unchanged. Where a backslash is an ordinary character in file
        // names, "a\\b" becomes one folder with that odd name, not two nested ones.
        const fs::path dir = LocalizationFolder() / name;
        fs::create_directories(dir);
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // menu looks for it.
        std::ofstream(dir / "Startup.txt") << startup;
    }
    // Null both when no menu is open and when the top menu is of another type, so a test can use
    // it to ask which screen is showing.
    template <typename T> T* Top() const { return dynamic_cast<T*>(mgr->GetTopMenu()); }
};

// --- video ---

TEST_F(SettingsScreensTest, TheResolutionTextShowsTheReducedRatio)
{
    struct Case
    {
        uint32_t w, h;
        const char* text;
    };
    // The ratio comes from dividing by the greatest common divisor: 1920x1080 by 120 gives 16:9.
    // 1280x800 reduces to 8:5 but is shown as 16:10. 1366x768 reduces to 683:384 and 1360x768 to
    // 85:48; both are merely near 16:9, hence the tilde.
    const Case cases[] = {
        {1920, 1080, "< R: 1920x1080 (16:9) >"}, {1280, 800, "< R: 1280x800 (16:10) >"},
        {1366, 768, "< R: 1366x768 (~16:9) >"},  {1360, 768, "< R: 1360x768 (~16:9) >"},
        {1280, 1024, "< R: 1280x1024 (5:4) >"},  {1024, 768, "< R: 1024x768 (4:3) >"},
        {640, 480, "< R: 640x480 (4:3) >"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(VVideoMenu::FormatModeText(VString("R"), c.w, c.h), c.text);
    }
    // The second argument is already a remainder: 1920 % 1080 = 840, and the chain 1080, 840, 240,
    // 120 ends at 120. A zero second argument ends the chain and gives back the first.
    EXPECT_EQ(GreatestCommonDivisor(1080, 1920 % 1080), 120u);
    EXPECT_EQ(GreatestCommonDivisor(7, 0), 7u);
}

TEST_F(SettingsScreensTest, TheCurrentModeOrTheLargestBelowItIsPreselected)
{
    // The game runs at 320 x 240.
    struct Case
    {
        const char* name;
        std::initializer_list<VDisplaySize> modes;
        int32_t index;
    };
    // Width decides first and height breaks the tie. In the second case 320x200 beats 300x400
    // despite being lower; in the third 320x480 is above 320x240, so 320x100 is taken.
    const Case cases[] = {
        {"listed", {{256, 240}, {320, 240}, {640, 480}}, 1},
        {"not listed: largest below by width", {{300, 400}, {320, 200}, {640, 480}}, 1},
        {"same width, taller ones are above", {{256, 480}, {320, 100}, {320, 480}}, 1},
        {"below every mode: the first", {{400, 300}, {640, 480}}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetModes(c.modes);
        // Made on the stack and not handed to the manager: the index is settled by construction,
        // so no frame has to run.
        VVideoMenu menu;
        EXPECT_EQ(menu.modeIndex, c.index);
    }
}

TEST_F(SettingsScreensTest, TheResolutionSwitchWrapsBothWays)
{
    SetModes({{320, 240}, {640, 480}, {800, 600}});
    auto* menu = new VVideoMenu();
    OpenOver(menu);
    EXPECT_EQ(menu->selected, 0) << "opens on Back";
    menu->selected = 1;
    // A known start at the first of three modes: Left must wrap to index 2, and Right from there
    // back to 0.
    menu->modeIndex = 0;
    Tap(kKeyLeft);
    EXPECT_EQ(menu->modeIndex, 2);
    EXPECT_EQ(menu->elements[1]->GetText(), menu->GetModeText());
    Tap(kKeyRight);
    EXPECT_EQ(menu->modeIndex, 0);
    Tap(kKeyEnter);
    EXPECT_EQ(menu->modeIndex, 0) << "Accept on the resolution does nothing";
    menu->selected = 2;
    const int32_t windowing = menu->windowing;
    Tap(kKeyEnter);
    // The windowing switch has the two values 0 and 1, so one step is 1 minus the old value.
    EXPECT_EQ(menu->windowing, 1 - windowing) << "Accept steps the windowing switch";
}

TEST_F(SettingsScreensTest, LeavingAfterAStepAsksAndYesAppliesWhatWasReadAtOpen)
{
    SetModes({{320, 240}, {640, 480}});
    // Set before the menus open, because 2 is the value each menu should remember from its
    // opening.
    Var("Video", "FXAA")->value.i = 2;
    Var("Video", "Tate")->value.i = 2;
    struct Case
    {
        const char* name;
        std::vector<int> answer; // keys on the confirmation
        bool applied;
        bool backInVideo;
    };
    // The three-button question opens on Cancel, its last button. One Left reaches No and two
    // reach Yes.
    const Case cases[] = {
        {"Yes", {kKeyLeft, kKeyLeft, kKeyEnter}, true, false},
        {"No", {kKeyLeft, kKeyEnter}, false, false},
        {"Cancel", {kKeyEnter}, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Var("Video", "WidthWindowed")->value.i = 320;
        auto* menu = new VVideoMenu();
        OpenOver(menu);
        // With 0 stored now and 2 read at open, the result after Yes tells which of the two the
        // menu applied.
        Var("Video", "FXAA")->value.i = 0; // changed behind the open menu
        Var("Video", "Tate")->value.i = 0;
        menu->selected = 1;
        Tap(kKeyRight); // 640 x 480
        Tap(kKeyEscape);
        Settle();
        auto* confirm = Top<VConfirmationMenu>();
        ASSERT_NE(confirm, nullptr);
        EXPECT_TRUE(confirm->threeButtons);
        for (int key : c.answer)
        {
            Tap(key);
        }
        Settle();
        EXPECT_EQ(Var("Video", "WidthWindowed")->value.i, c.applied ? 640 : 320);
        if (c.applied)
        {
            EXPECT_EQ(Var("Video", "FXAA")->value.i, 2) << "the level read at open";
            EXPECT_EQ(Var("Video", "Tate")->value.i, 2) << "the rotation read at open";
        }
        // Yes and No take the video menu away together with the question; Cancel takes away the
        // question alone and uncovers the same menu object.
        EXPECT_EQ(mgr->GetTopMenu(), c.backInVideo ? static_cast<VMenu*>(menu) : nullptr);
        if (c.backInVideo)
        {
            mgr->CloseAll(0);
            Settle();
        }
        Var("Video", "FXAA")->value.i = 2;
        Var("Video", "Tate")->value.i = 2;
        // Brings the game back to 320 x 240 for the next pass, since a new menu preselects the
        // current mode. Starting from 640 x 480, the Right above would wrap to 320 x 240 instead.
        game->SetAllVideoOptions(320, 240, false, false, 2, 2);
    }
}

TEST_F(SettingsScreensTest, AStepOnBackStillCountsAsAChange)
{
    SetModes({{320, 240}});
    struct Case
    {
        const char* name;
        int key;
        bool asks;
    };
    // A key of -1 means that no key is tapped. The menu opens on Back, so Right there changes no
    // setting, yet leaving must still ask.
    const Case cases[] = {{"untouched", -1, false}, {"Right on Back", kKeyRight, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* menu = new VVideoMenu();
        OpenOver(menu);
        if (c.key >= 0)
        {
            Tap(c.key);
        }
        Tap(kKeyEnter); // Back
        Settle();
        EXPECT_EQ(Top<VConfirmationMenu>() != nullptr, c.asks);
        // Clears the question and the video menu under it in the second case; in the first the
        // menu has already closed by itself.
        mgr->CloseAll(0);
        Settle();
    }
}

TEST_F(SettingsScreensTest, BrightnessCannotBeChosenInHighPerformanceMode)
{
    for (bool high : {false, true})
    {
        // Set before the menu is made, because the element is checked straight after construction.
        Var(nullptr, "HighPerfMode")->value.b = high;
        VVideoMenu menu;
        EXPECT_EQ(menu.elements[4]->IsSelectable(), !high);
    }
    Var(nullptr, "HighPerfMode")->value.b = false;
}

// --- language ---

TEST_F(SettingsScreensTest, WithoutOtherLanguagesTheColumnIsCentred)
{
    auto* menu = new VLanguageMenu();
    OpenOver(menu);
    ASSERT_EQ(menu->elements.count, 4u);
    // The first and last anchors average (229 + 539) / 2 = 384, the middle of the 768-unit height.
    // The steps between are 136.8, 136.8 and 36.4.
    const float expected[] = {229.0f, 365.8f, 502.6f, 539.0f};
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(menu->elements[i]->anchorY, expected[i], 0.01f) << i;
    }
    EXPECT_EQ(menu->elements[0]->GetText(), "English");
    // The cursor starts on English, which has no splash text here, so the panel behind the text is
    // hidden as well.
    EXPECT_EQ(menu->splashLabel->GetText(), "");
    EXPECT_FALSE(menu->splashUnderlay->IsQuadVisible());
}

TEST_F(SettingsScreensTest, OnlyPlainFolderNamesAreOfferedAndChosen)
{
    // Autoglottonym gives the text of the menu's row and SplashText the preview. The file holds a
    // backslash and an n, which the preview turns into a line break.
    AddLanguageFolder("Tlhngan", "Autoglottonym: tlhIngan Hol\nSplashText: one\\ntwo\n");
    // Folders whose names the loader would read as paths.
    AddLanguageFolder("up\\..\\..", "Autoglottonym: Sneaky\n");
    AddLanguageFolder("a\\b", "Autoglottonym: Sneaky\n");
    auto* menu = new VLanguageMenu();
    OpenOver(menu);
    std::vector<std::string> texts;
    for (VMenuElement* e : menu->elements)
    {
        texts.push_back(e->GetText().GetText());
    }
    // The four elements of the plain menu plus one for Tlhngan; the oddly named folders add no
    // row.
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[1], "tlhIngan Hol");

    // The preview follows the cursor.
    Tap(kKeyDown);
    EXPECT_EQ(menu->splashLabel->GetText(), "one\ntwo");
    EXPECT_TRUE(menu->splashUnderlay->IsQuadVisible());
    Tap(kKeyUp);
    EXPECT_EQ(menu->splashLabel->GetText(), "");
    EXPECT_FALSE(menu->splashUnderlay->IsQuadVisible());

    // Names that are no plain folder never become the language.
    for (const char* name : {"..", "a\\b", "a/b", "up\\..\\.."})
    {
        // Called directly, without a row in the menu, so the name check inside ApplyLanguage
        // itself is tested.
        VLanguageMenu::ApplyLanguage(VString(name));
        EXPECT_EQ(VLocMgr::GetInstance()->GetLanguage(), "") << name;
    }
}

// Counts cache resets. The object is handed to nobody, so a reset can reach it only through its
// VGlobalListMember base.
struct CacheCounter : VGlobalListMember
{
    void ResetCache() override { ++resets; }
    int resets = 0;
};

TEST_F(SettingsScreensTest, ChoosingALanguageReloadsTablesAndDropsCachedTexts)
{
    AddLanguageFolder("Tlhngan", "Autoglottonym: tlhIngan Hol\n");
    CacheCounter counter;
    // Switched on first, so that finding it off afterwards shows that the choice cleared it.
    VLocMgr::GetInstance()->SetXOut(true);
    auto* below = new MarkerMenu("Pause");
    OpenOver(below);
    auto* menu = new VLanguageMenu();
    OpenOver(menu);
    Tap(kKeyDown);
    Tap(kKeyEnter);
    Settle();
    EXPECT_EQ(mgr->GetTopMenu(), nullptr) << "from a game the menus just close";
    EXPECT_EQ(mgr->stack.count, 0u);
    // The variable and the manager both hold the folder's name, not the "tlhIngan Hol" shown in
    // the row.
    EXPECT_EQ(std::string(Var(nullptr, "Language")->GetString().GetText()), "Tlhngan");
    EXPECT_EQ(VLocMgr::GetInstance()->GetLanguage(), "Tlhngan");
    EXPECT_EQ(VLocMgr::GetInstance()->GetString(HashedString::FromText("Startup"), HashedString::None(),
                                                 HashedString::FromText("Autoglottonym")),
              "tlhIngan Hol");
    EXPECT_FALSE(VLocMgr::GetInstance()->GetXOut());
    EXPECT_EQ(counter.resets, 1);

    // English from the title menu: the default tables, and a new title menu.
    OpenOver(new VTitleMenu());
    OpenOver(new VLanguageMenu());
    // Cleared so that a non-null pointer afterwards proves that CreateTitleMenu ran during the
    // choice.
    game->lastTitle = nullptr;
    Tap(kKeyEnter);
    Settle();
    EXPECT_EQ(VLocMgr::GetInstance()->GetLanguage(), "");
    ASSERT_NE(game->lastTitle, nullptr) << "the game's title menu is made anew";
    EXPECT_EQ(mgr->GetTopMenu(), game->lastTitle);
    // A count of one shows that the old title and the language menu are gone and were not just
    // covered.
    EXPECT_EQ(mgr->stack.count, 1u);
    EXPECT_EQ(counter.resets, 2);
}

TEST_F(SettingsScreensTest, TheExportWritesTheTablesAndSaysWhenItCouldNot)
{
    const fs::path english = LocalizationFolder() / "English";
    // Removes what an earlier run may have left, so that Menus.txt can come only from this export.
    fs::remove_all(english);
    OpenOver(new VLanguageMenu());
    auto* exporter = new VLanguageExportMenu();
    OpenOver(exporter);
    Tap(kKeyEnter); // Export
    Settle();
    auto* notice = Top<VNoticeMenu>();
    ASSERT_NE(notice, nullptr);
    // The counters are read while the exporter still lies under the notice; dismissing the notice
    // takes the exporter away too, which is why later rounds make a new one.
    EXPECT_GT(exporter->lastWritten, 0);
    EXPECT_EQ(exporter->lastFailed, 0);
    EXPECT_TRUE(fs::exists(english / "Menus.txt"));
    VString folder;
    ASSERT_TRUE(GetUserDataPath("Localization\\English\\", folder, game->GetGameFolderName(), false));
    // The newlines are unescaped before the path goes in. The other way round, a path with a
    // folder such as "\new" would have its "\n" turned into a line break.
    EXPECT_EQ(notice->prompt->GetText(),
              screens::MenuText("LanguageMenu", "Exported")
                  .UnescapeNewlines()
                  .Replace(VString("%s"), VString(platform::MapPath(folder.GetText()).c_str())));
    // Dismissing the notice leaves the export menu too.
    Tap(kKeyEnter);
    Settle();
    auto* language = Top<VLanguageMenu>();
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->selected, 0) << "back on English";

    // A second export overwrites the first.
    const auto exported = fs::file_size(english / "Menus.txt");
    // Leaves six bytes in the file. A skipped file would keep that size and an appended one would
    // exceed the first export by six, so an equal size means it was replaced.
    std::ofstream(english / "Menus.txt") << "edited";
    exporter = new VLanguageExportMenu();
    OpenOver(exporter);
    Tap(kKeyEnter);
    Settle();
    EXPECT_EQ(fs::file_size(english / "Menus.txt"), exported);
    Tap(kKeyEnter);
    Settle();

    // A file where the folder should be: nothing can be written.
    fs::remove_all(english);
    // A plain file now holds the folder's name, so no table can be created beneath it and the
    // count of written ones stays zero.
    std::ofstream(english) << "in the way";
    exporter = new VLanguageExportMenu();
    OpenOver(exporter);
    Tap(kKeyEnter);
    Settle();
    notice = Top<VNoticeMenu>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(exporter->lastWritten, 0);
    EXPECT_GT(exporter->lastFailed, 0);
    const std::string failed = screens::MenuText("LanguageMenu", "ExportFailed").UnescapeNewlines().GetText();
    const std::string shown = notice->prompt->GetText().GetText();
    // Compares the text up to the placeholder, leaving the inserted path open. If the text had no
    // "%s", find would give npos and the whole strings would be compared.
    EXPECT_EQ(shown.substr(0, failed.find("%s")), failed.substr(0, failed.find("%s"))) << shown;
    // Takes the blocking file away so that a later export can make the folder again.
    fs::remove(english);
}

// --- audio, game options, title ---

TEST_F(SettingsScreensTest, NewGameClosesEveryMenu)
{
    auto* menu = new VTitleMenu();
    OpenOver(menu);
    EXPECT_EQ(menu->selected, 0);
    Tap(kKeyEnter);
    Settle();
    EXPECT_EQ(mgr->stack.count, 0u);
}

TEST_F(SettingsScreensTest, CancelClosesTheAudioAndGameOptionsMenusButNotTheTitle)
{
    struct Case
    {
        const char* name;
        VMenu* (*make)();
        bool closes;
    };
    // A lambda without captures converts to a function pointer only if the return type matches
    // exactly, hence the casts to VMenu*. Each pass needs a menu of its own, as the manager takes
    // the one it opens.
    const Case cases[] = {
        {"audio", [] { return static_cast<VMenu*>(new VAudioMenu()); }, true},
        {"game options", [] { return static_cast<VMenu*>(new VGameOptionsMenu()); }, true},
        {"title", [] { return static_cast<VMenu*>(new VTitleMenu()); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VMenu* menu = c.make();
        OpenOver(menu);
        EXPECT_EQ(menu->selected, 0);
        Tap(kKeyEscape);
        Settle();
        EXPECT_EQ(mgr->GetTopMenu() == nullptr, c.closes);
        // The title ignores Cancel and is still open here, so it has to be closed from outside.
        mgr->CloseAll(0);
        Settle();
    }
}

TEST_F(SettingsScreensTest, TheAudioSlidersWriteTheirVariables)
{
    auto* menu = new VAudioMenu();
    OpenOver(menu);
    // Back, then label, value and slider per row.
    ASSERT_EQ(menu->elements.count, 10u);
    Var("Audio", "MusicVolume")->value.f = 0.5f;
    // With three elements per row after Back, the sliders are at 3, 6 and 9; 6 belongs to the
    // second row, the music volume.
    menu->selected = 6;
    const float before = Var("Audio", "MusicVolume")->value.f;
    Tap(kKeyRight);
    EXPECT_NE(Var("Audio", "MusicVolume")->value.f, before);
}

TEST_F(SettingsScreensTest, TheTitleOffersOnlyNewGameInDemoMode)
{
    for (bool demo : {false, true})
    {
        // The constructor reads the flag when it builds the list, so it is set before the menu is
        // made.
        Var(nullptr, "DemoMode")->value.b = demo;
        VTitleMenu menu;
        EXPECT_EQ(menu.elements.count, demo ? 1u : 3u);
        EXPECT_EQ(menu.elements[0]->GetId(), HashedString::FromText("NewGame"));
    }
    Var(nullptr, "DemoMode")->value.b = false;
}

TEST_F(SettingsScreensTest, TheTitleFadesInAlongTheSmootherstep)
{
    // The argument counts down from 1.5 to 0. With t = 1 - x / 1.5, the curve is 6t^5 - 15t^4 +
    // 10t^3: x = 0.375 gives t = 0.75 and 1.423828 - 4.746094 + 4.21875 = 0.896484. Below zero the
    // level stays at 1.
    const float cases[][2] = {{1.5f, 0.0f}, {0.75f, 0.5f}, {0.375f, 0.896484f}, {0.0f, 1.0f}, {-0.1f, 1.0f}};
    for (const auto& c : cases)
    {
        EXPECT_NEAR(VTitleMenu::FadeLevel(c[0]), c[1], 1e-5f) << c[0];
    }
    auto* menu = new VTitleMenu();
    OpenOver(menu);
    // 120 frames of 1/64 s make 1.875 s, more than the 1.5 from which the fade counts down.
    RunFrames(120);
    EXPECT_FLOAT_EQ(game->GetScreenFade(), 1.0f);
}

TEST_F(SettingsScreensTest, ExitAsksAndOnlyYesEndsTheProgram)
{
    auto* menu = new VTitleMenu();
    OpenOver(menu);
    menu->selected = 2; // Exit
    Tap(kKeyEnter);
    Settle();
    ASSERT_NE(Top<VConfirmationMenu>(), nullptr);
    ASSERT_NE(menu->titlePicture, nullptr);
    EXPECT_FALSE(menu->titlePicture->visible) << "hidden while covered";
    Tap(kKeyEnter); // No (the safe choice)
    Settle();
    EXPECT_EQ(mgr->GetTopMenu(), menu);
    EXPECT_TRUE(menu->titlePicture->visible);
    EXPECT_FALSE(VCoreApp::IsExiting());

    // The title kept its cursor on Exit while it was covered, so Accept asks again without another
    // move.
    Tap(kKeyEnter);
    Settle();
    // The question opens on No, and Yes is the button to its left.
    Tap(kKeyLeft);
    Tap(kKeyEnter); // Yes
    Settle();
    EXPECT_TRUE(VCoreApp::IsExiting());
}
} // namespace
