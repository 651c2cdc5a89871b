// The title menu on the game object: its list and where each item stands,
// the prompt and the list in turn, the input it ignores while the screen
// fades or the list slides, the attract rotation that outlives the menu,
// the developer road with no, one or several campaigns, and what the menu
// leaves of the sounds and the chosen map.
#include "MenusTestSupport.h"

#include "audio/VAudioMgr.h"
#include "game/flow/AttractModeSequence.h"
#include "game/flow/HolmakIntroSequence.h"
#include "game/flow/ThreeSlotScreen.h"
#include "game/menus/CampaignMenu.h"
#include "game/menus/CharSelMenu.h"
#include "game/menus/FrontEndSupport.h"
#include "game/menus/HolmakTitleMenu.h"
#include "game/world/HolmakWorld.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuLabel.h"
#include "menus/VMenuMgr.h"
#include "screens/VConfirmationMenu.h"
#include "screens/VNoticeMenu.h"
#include "shell/VSequenceMgr.h"

#include <fstream>
#include <memory>

using namespace menustest;

namespace
{
// Drives a title menu directly through HandleCommand instead of through the menu manager, so each
// test decides how much time passes and which command arrives. What the menu asks for in return is
// read from the places it leaves it: the manager's operation queue, the sequence manager and the
// counters on the game object. Queued operations are inspected rather than carried out, so a
// pushed menu does not cover the title and the title stays usable after a close-all.
class TitleMenuTest : public MenusTest
{
protected:
    // Lets count * dt seconds pass: the menu takes its time step from the game, so the delta is
    // set before the Frame commands go out. The delta stays on the game afterwards.
    void Frame(HolmakTitleMenu& menu, float dt, int count = 1)
    {
        game->SetFrameDelta(dt);
        for (int i = 0; i < count; ++i)
        {
            menu.HandleCommand(VMenuCommand(MenuCommand::Frame), nullptr);
        }
    }
    static void Send(HolmakTitleMenu& menu, MenuCommand code)
    {
        menu.HandleCommand(VMenuCommand(code), nullptr);
    }
    // Gives the element ids in list order, so one comparison checks the items and their order
    // together.
    static std::vector<std::string> Ids(const VMenu& menu)
    {
        // Ids match without regard to case, and an id's text is the spelling
        // that came first in the process ("exit" after a console's command):
        // the list's own names are given as spelled here.
        std::vector<std::string> out;
        for (const VMenuElement* element : menu.elements)
        {
            std::string name = element->GetId().GetText() != nullptr ? element->GetId().GetText() : "?";
            for (const char* known : {"PressStart", "PlayGame", "Debug", "Options", "Exit"})
            {
                // The id comparison ignores case, so an "exit" registered first elsewhere still
                // comes out as "Exit" here; an id outside the list keeps its own text.
                if (element->GetId() == HashedString::FromText(known))
                {
                    name = known;
                }
            }
            out.push_back(name);
        }
        return out;
    }
    // A prompt whose first fade has run out.
    std::unique_ptr<HolmakTitleMenu> ReadyPrompt()
    {
        auto menu = std::make_unique<HolmakTitleMenu>(false);
        Frame(*menu, 0.1f, 16);
        return menu;
    }
    static VSequenceMgr& Sequences() { return *VSequenceMgr::GetInstance(); }
};

// Rows are 44.8 units apart (0.8 * 56). Without the Debug item the first row stands at 528; with
// it the list starts half a row higher, 528 - 22.4 = 505.6, so that three and four rows share the
// centre 572.8. Demo mode drops Options and Exit but leaves the remaining rows where they were.
TEST_F(TitleMenuTest, TheListHoldsItsItemsAtTheirPlaces)
{
    struct Item
    {
        const char* id;
        float y;
    };
    struct Case
    {
        bool dev;
        bool demo;
        std::vector<Item> items;
    };
    const Case cases[] = {
        {false, false, {{"PlayGame", 528.0f}, {"Options", 572.8f}, {"Exit", 617.6f}}},
        {true, false, {{"PlayGame", 505.6f}, {"Debug", 550.4f}, {"Options", 595.2f}, {"Exit", 640.0f}}},
        {false, true, {{"PlayGame", 528.0f}}},
        {true, true, {{"PlayGame", 505.6f}, {"Debug", 550.4f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("dev ") + (c.dev ? "on" : "off") + ", demo " + (c.demo ? "on" : "off"));
        // Both switches must be set before the menu is made, as the elements are read straight
        // after construction.
        SetSwitch("DevMode", c.dev);
        SetSwitch("DemoMode", c.demo);
        HolmakTitleMenu menu(true);
        // Has to stop the test on a mismatch, because the loop below indexes the expected items by
        // the menu's count.
        ASSERT_EQ(menu.elements.count, c.items.size());
        for (uint32_t i = 0; i < menu.elements.count; ++i)
        {
            const VMenuElement* element = menu.elements[i];
            EXPECT_EQ(element->GetId(), Id(c.items[i].id));
            EXPECT_NEAR(element->anchorY, c.items[i].y, 0.001f) << c.items[i].id;
            EXPECT_FLOAT_EQ(element->anchorX, 512.0f);
            EXPECT_FLOAT_EQ(element->scale, 0.8f * 56.0f / 40.0f);
        }
        EXPECT_FALSE(menu.showingPrompt);
        EXPECT_EQ(menu.pressStartCatcher, nullptr);
        EXPECT_FLOAT_EQ(menu.promptFadeTimer, 0.0f) << "no black fade for a list at once";
        ASSERT_EQ(menu.underlays.count, 1u);
    }
    // The last case leaves both switches on, so they are turned off again here.
    SetSwitch("DevMode", false);
    SetSwitch("DemoMode", false);
    // The id and the text on screen differ: the item PlayGame reads "Play".
    EXPECT_EQ(Str(frontend::MenuText("HolmakTitleMenu", "PlayGame")), "Play");
}

TEST_F(TitleMenuTest, ThePromptOpensTheListAndCancelOnTheListBringsItBack)
{
    auto menu = std::make_unique<HolmakTitleMenu>(false);
    EXPECT_EQ(Ids(*menu), std::vector<std::string>{"PressStart"});
    EXPECT_FLOAT_EQ(menu->promptFadeTimer, 1.5f);
    // rfind with position 0 is a starts-with test; what follows "Press " is left open.
    EXPECT_EQ(Str(menu->pressStartText).rfind("Press ", 0), 0u) << Str(menu->pressStartText);
    // 16 frames of 0.1 s make 1.6 s, just past the 1.5 s fade; before that the Accept below would
    // be ignored.
    Frame(*menu, 0.1f, 16);
    ASSERT_TRUE(menu->IsInputReady());

    menu->selected = 0;
    Send(*menu, MenuCommand::Accept);
    EXPECT_EQ(Ids(*menu), (std::vector<std::string>{"PlayGame", "Options", "Exit"}));
    EXPECT_FALSE(menu->showingPrompt);
    // The sign of the slide timer gives the direction: it starts at 0.5 when the list comes in and
    // at -0.5 when the prompt returns, and runs towards zero either way.
    EXPECT_FLOAT_EQ(menu->slideTimer, 0.5f);
    EXPECT_EQ(menu->selected, 0) << "the list comes up on its first item";
    float opacity = 1.0f;
    // The opacity is passed by reference and changed in place. Starting from 1 shows that the
    // beginning of the slide takes it all the way to 0.
    menu->ModifyPauseOpacity(opacity, false);
    EXPECT_FLOAT_EQ(opacity, 0.0f) << "the dim ramps in with the slide";
    EXPECT_NEAR(menu->BackdropScale(), 1.35f, 0.0001f);
    // 0.6 s overshoots the 0.5 s slide, so the timer must stop at exactly 0 and not run on below
    // it. Over the same time the backdrop goes from 1.35 to 1.15.
    Frame(*menu, 0.1f, 6);
    EXPECT_FLOAT_EQ(menu->slideTimer, 0.0f);
    EXPECT_NEAR(menu->BackdropScale(), 1.15f, 0.0001f);
    // A value that is neither 0 nor 1 tells "left alone" apart from "set to fully clear or fully
    // dark".
    opacity = 0.3f;
    menu->ModifyPauseOpacity(opacity, false);
    EXPECT_FLOAT_EQ(opacity, 0.3f) << "the list leaves the dim as it is";

    Send(*menu, MenuCommand::Cancel);
    EXPECT_EQ(Ids(*menu), std::vector<std::string>{"PressStart"});
    EXPECT_TRUE(menu->showingPrompt);
    EXPECT_FLOAT_EQ(menu->slideTimer, -0.5f);
    EXPECT_FLOAT_EQ(menu->promptFadeTimer, 0.0f) << "no second black fade";
    // The slide back has to run out as well, or the next Cancel would be ignored.
    Frame(*menu, 0.1f, 6);
    Send(*menu, MenuCommand::Cancel);
    EXPECT_EQ(Ids(*menu), (std::vector<std::string>{"PlayGame", "Options", "Exit"})) << "cancel on the prompt";
}

// Covers three moments at which the menu must swallow an Accept: 1.0 s is inside the 1.5 s fade,
// 1.6 s is past it but followed at once by the list's slide, and 20.15 s is just past the 20.1 s
// idle limit, when the title is already fading out.
TEST_F(TitleMenuTest, AcceptWhileTheScreenFadesOrTheListSlidesOrAfterTheIdleTimeDoesNothing)
{
    struct Case
    {
        const char* name;
        float promptSeconds; // frames of 0.05 s on the prompt before the accept
        bool onListSlide;    // accept the prompt first, then accept again at once
    };
    const Case cases[] = {
        {"during the first fade", 1.0f, false},
        {"during the slide", 1.6f, true},
        {"after 20.1 s idle", 20.15f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HolmakTitleMenu menu(false);
        // The added 0.5 rounds to the nearest frame, since a quotient a hair below a whole number
        // would otherwise lose one: 1.0 s gives 20 frames, 1.6 s gives 32 and 20.15 s gives 403.
        Frame(menu, 0.05f, static_cast<int>(c.promptSeconds / 0.05f + 0.5f));
        if (c.onListSlide)
        {
            menu.selected = 0;
            Send(menu, MenuCommand::Accept);
            ASSERT_FALSE(menu.showingPrompt);
        }
        // Taken after the optional first Accept, so that the comparison covers just the one that
        // should be ignored.
        const auto before = Ids(menu);
        const bool prompt = menu.showingPrompt;
        // Item 0 is PressStart on the prompt and PlayGame on the list. An Accept that got through
        // would therefore open the list or start the save slot screen, and the checks below look
        // for both.
        menu.selected = 0;
        Send(menu, MenuCommand::Accept);
        EXPECT_EQ(Ids(menu), before);
        EXPECT_EQ(menu.showingPrompt, prompt);
        EXPECT_EQ(menu.silentAccepts, 0) << "the base handling used up the silent accept";
        EXPECT_EQ(QueuedPushes().size(), 0u);
        EXPECT_FALSE(Sequences().Contains(Id("Three Slot")));
    }
}

TEST_F(TitleMenuTest, IdlingPlaysTheRecordingsInTurnThenTheIntroAndTheTurnOutlivesTheMenu)
{
    // The null entry stands for the intro. The fifth entry repeats the first to show that the
    // rotation wraps after four turns; the first one holds only if the rotation is at its start
    // when the test begins.
    const char* expected[] = {"SHIP_attr_fennel1", "SHIP_attr_vs1", "SHIP_attr_basil1", nullptr,
                              "SHIP_attr_fennel1"};
    for (const char* recording : expected)
    {
        SCOPED_TRACE(recording != nullptr ? recording : "intro");
        // A new title each time, as the attract mode's end opens one.
        auto menu = std::make_unique<HolmakTitleMenu>(false);
        Frame(*menu, 0.05f, 402); // 20.1 s
        EXPECT_FALSE(Sequences().Contains(Id(AttractModeSequence::kName)));
        // 6 more frames bring the time to about 20.4 s, past the limit and into the fade; the 8
        // after that reach about 20.8 s, by which time the sequence must have been started.
        Frame(*menu, 0.05f, 6);
        EXPECT_GT(menu->idleTime, 20.1f) << "fading to black";
        Frame(*menu, 0.05f, 8);
        // The cast relies on the name belonging to this sequence type; a null result stays null
        // and is checked in both branches.
        auto* attract = static_cast<AttractModeSequence*>(Sequences().Find(Id(AttractModeSequence::kName)));
        if (recording != nullptr)
        {
            ASSERT_NE(attract, nullptr);
            EXPECT_EQ(Str(attract->GetRecordingName()), recording);
            EXPECT_FALSE(menu->playIntroOnClose);
            // Taken out by hand so that the check after the further idling can tell whether a
            // second one was started.
            Sequences().Remove(Id(AttractModeSequence::kName));
        }
        else
        {
            EXPECT_EQ(attract, nullptr);
            // For the intro's turn, idling just sets a flag; the sequence itself waits until the
            // menu receives Closed.
            EXPECT_TRUE(menu->playIntroOnClose);
            EXPECT_FALSE(Sequences().Contains(Id(HolmakIntroSequence::kName)));
            Send(*menu, MenuCommand::Closed);
            EXPECT_TRUE(Sequences().Contains(Id(HolmakIntroSequence::kName))) << "the intro starts at Closed";
            Sequences().Remove(Id(HolmakIntroSequence::kName));
        }
        // Once started, idling goes on without starting another.
        Frame(*menu, 0.05f, 500);
        EXPECT_FALSE(Sequences().Contains(Id(AttractModeSequence::kName)));
        // The intro's end queued a title; the queue owns it.
        VMenuMgr* menus = VMenuMgr::GetInstance();
        for (const VMenuMgr::MenuOp& op : menus->opQueue)
        {
            // Freed before the queue is emptied, as the queue's entries hold the pointers; delete
            // does nothing for an operation whose menu is null.
            delete op.menu;
        }
        menus->opQueue.RemoveAll();
    }
}

TEST_F(TitleMenuTest, PlayGameOpensTheSaveSlotScreen)
{
    // A title made with its list showing has no fade or slide to wait for, so the Accept can
    // follow without any frames.
    auto menu = std::make_unique<HolmakTitleMenu>(true);
    menu->selected = 0;
    Send(*menu, MenuCommand::Accept);
    EXPECT_TRUE(Sequences().Contains(Id("Three Slot")));
    EXPECT_EQ(game->runResets, 1);
    EXPECT_EQ(game->worldResets, 1);
    EXPECT_EQ(game->playerRemovals, 0);
    const VMenuMgr* menus = VMenuMgr::GetInstance();
    ASSERT_EQ(menus->opQueue.count, 1u);
    // The open menus are closed through a queued operation and not inside the Accept, so the title
    // is not destroyed while it is still handling the command.
    EXPECT_EQ(menus->opQueue[0].kind, VMenuMgr::MenuOp::kCloseAll);
    Sequences().Remove(Id("Three Slot"));
}

TEST_F(TitleMenuTest, OptionsAndExitAskTheGame)
{
    auto menu = std::make_unique<HolmakTitleMenu>(true);
    // With the developer switch off the list is PlayGame, Options, Exit, which makes 1 Options and
    // 2 Exit.
    menu->selected = 1;
    Send(*menu, MenuCommand::Accept);
    EXPECT_EQ(game->optionsMade, 1);
    menu->selected = 2;
    Send(*menu, MenuCommand::Accept);
    const auto pushes = QueuedPushes();
    // Nothing works off the queue in between, so it holds both pushes in order: the options menu
    // first, the confirmation second.
    ASSERT_EQ(pushes.size(), 2u);
    auto* confirm = dynamic_cast<VConfirmationMenu*>(pushes[1]);
    ASSERT_NE(confirm, nullptr);
    ASSERT_NE(confirm->onYes, nullptr);
    // Answers yes by calling the callback with its own user data, as there is no open confirmation
    // to press a button on.
    confirm->onYes(confirm->userData);
    // Yes merely marks the title. The exit comes when the title is uncovered, and the mark is
    // cleared then so that a later uncovering does not ask for it again.
    EXPECT_TRUE(menu->exitOnUncover);
    Send(*menu, MenuCommand::Uncovered);
    EXPECT_EQ(game->exits, 1);
    EXPECT_FALSE(menu->exitOnUncover);
}

TEST_F(TitleMenuTest, DebugWithNoCampaignShowsANoticeAndTheTitleStays)
{
    SetSwitch("DevMode", true);
    auto menu = std::make_unique<HolmakTitleMenu>(true);
    // A marker value: finding it unchanged at the end shows that the failed search did not touch
    // the default campaign.
    game->SetDefaultCampaign(VString("Before.hdd"));
    // With the developer switch on, Debug is inserted after PlayGame and so has index 1.
    menu->selected = 1;
    Send(*menu, MenuCommand::Accept);
    const auto pushes = QueuedPushes();
    ASSERT_EQ(pushes.size(), 1u);
    auto* notice = dynamic_cast<VNoticeMenu*>(pushes[0]);
    ASSERT_NE(notice, nullptr);
    ASSERT_NE(notice->prompt, nullptr);
    EXPECT_EQ(Str(notice->prompt->GetText()), "No campaign was found.");
    EXPECT_EQ(game->runResets, 0);
    EXPECT_EQ(Str(game->GetDefaultCampaign()), "Before.hdd");
    EXPECT_EQ(Ids(*menu), (std::vector<std::string>{"PlayGame", "Debug", "Options", "Exit"}));
    SetSwitch("DevMode", false);
}

TEST_F(TitleMenuTest, DebugOpensTheCampaignSelectOrWithOneCampaignTheCharacterSelect)
{
    SetSwitch("DevMode", true);
    WriteCampaign("One.hdd", "The one", "Town", {"Town"});
    auto menu = std::make_unique<HolmakTitleMenu>(true);
    menu->selected = 1;
    // Chosen beforehand so that the empty result below proves it was cleared and not just unset.
    frontend::SetChosenMap(VString("Cave"));
    Send(*menu, MenuCommand::Accept);
    auto pushes = QueuedPushes();
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_NE(dynamic_cast<CharSelMenu*>(pushes[0]), nullptr);
    EXPECT_EQ(Str(game->GetDefaultCampaign()), "One.hdd");
    EXPECT_EQ(game->runResets, 1);
    EXPECT_EQ(Str(frontend::ChosenMap()), "") << "taking the one campaign forgets a chosen map";

    // Written after the menu was made, yet the next Accept finds it: campaigns are looked up when
    // Debug is accepted, not when the title is built.
    WriteCampaign("Two.hdd", "The other", "Town", {"Town"});
    // Clears the first push, so that the count of one below refers to the second Accept alone. The
    // title was not handed to the manager and survives this with its selection.
    VMenuMgr::GetInstance()->DestroyAll();
    Send(*menu, MenuCommand::Accept);
    pushes = QueuedPushes();
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_NE(dynamic_cast<CampaignMenu*>(pushes[0]), nullptr);
    SetSwitch("DevMode", false);
}

// Counts references from the outside: the test loads the stinger once, makes and destroys a title
// of each kind, then releases once. A title that released too much would make the first lookup
// fail, and one that kept a reference would make the second fail.
TEST_F(TitleMenuTest, ATitleMenuLeavesTheStingersReferencesAsTheyWere)
{
    {
        // The inner block ends the stream's life, which flushes and closes the file before it is
        // loaded.
        std::ofstream wav(folder.Path("sting.wav"), std::ios::binary);
        const uint32_t samples = 64;
        auto u32 = [&](uint32_t v) { wav.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { wav.write(reinterpret_cast<const char*>(&v), 2); };
        wav << "RIFF";
        // The RIFF size leaves out its own 8-byte header: 36 bytes of remaining headers plus 64 *
        // 2 bytes of samples give 164. The format fields below describe 16-bit mono PCM, hence
        // 22050 * 2 = 44100 bytes a second.
        u32(36 + samples * 2);
        wav << "WAVEfmt ";
        u32(16);
        u16(1);
        u16(1);
        u32(22050);
        u32(44100);
        u16(2);
        u16(16);
        wav << "data";
        u32(samples * 2);
        for (uint32_t i = 0; i < samples; ++i)
        {
            u16(static_cast<uint16_t>(i * 100));
        }
    }
    VAudioMgr* audio = VAudioMgr::GetInstance();
    // Has to be set before InitDevice to have a say in what that starts.
    audio->startMusicThread = false;
    ASSERT_TRUE(audio->InitDevice(nullptr));
    const HashedString sting = Id("FTS Stinger");
    ASSERT_NE(audio->LoadSound("sting.wav", sting, HashedString::None(), false), nullptr);
    for (bool list : {false, true})
    {
        auto menu = std::make_unique<HolmakTitleMenu>(list);
        menu.reset();
    }
    EXPECT_NE(audio->FindSound(sting), nullptr) << "its one reference is still there";
    audio->ReleaseSound(sting);
    EXPECT_EQ(audio->FindSound(sting), nullptr) << "and it was the only one";
    VAudioMgr::DestroyInstance();
}

TEST_F(TitleMenuTest, TheTitleForgetsAMapChosenForAnEarlierRun)
{
    for (MenuCommand event : {MenuCommand::Opened, MenuCommand::Uncovered})
    {
        // Set anew on each pass, since the pass before cleared it. The assertion below shows that
        // the choice also reaches the world as its start map override, so both places must be
        // empty afterwards.
        frontend::SetChosenMap(VString("Cave"));
        ASSERT_EQ(Str(HolmakWorld::Get()->GetStartMapOverride()), "Cave");
        auto menu = std::make_unique<HolmakTitleMenu>(false);
        EXPECT_EQ(Str(frontend::ChosenMap()), "Cave") << "making a title keeps it";
        Send(*menu, event);
        EXPECT_EQ(Str(frontend::ChosenMap()), "");
        EXPECT_EQ(Str(HolmakWorld::Get()->GetStartMapOverride()), "");
    }
}

// Opening the title takes the picture over: the screen takes the CRT mode,
// without which the scene reaches no screen.
TEST_F(TitleMenuTest, OpeningTheTitleSetsTheCrtMode)
{
    // Switched off first, so that the check cannot pass on a mode that was already on.
    game->SetCrtMode(false);
    auto menu = std::make_unique<HolmakTitleMenu>(false);
    Send(*menu, MenuCommand::Opened);
    EXPECT_TRUE(game->IsCrtMode());
}
} // namespace
