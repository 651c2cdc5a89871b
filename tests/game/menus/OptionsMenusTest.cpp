// The game's options list, audio menu and game options menu, and their
// places in the game object's menu slots.
#include "MenusFixture.h"

#include "game/application/HolmakGameHooks.h"
#include "game/flow/CreditsMenu.h"
#include "game/menus/HolmakAudioMenu.h"
#include "game/menus/HolmakCRTMenu.h"
#include "game/menus/HolmakGameOptionsMenu.h"
#include "game/menus/HolmakOptionsMenu.h"
#include "game/menus/OptionsMenusRegistration.h"
#include "engine/foundation/UserFolder.h"
#include "foundation/VStreamMgr.h"
#include "shell/VLocMgr.h"

#include <memory>

using namespace menustest;

namespace
{
// Drives the options, audio and game options menus by direct commands and checks the configuration
// variables, the shown texts and the menu manager's queue. The queue is never updated here, so
// opening or closing a menu shows up as a waiting push or pop that a test can count. Most tests
// run without string tables, where a text is the marker naming its file and key. The base fixture
// makes the game and its variables anew for each test, so a value set in one does not reach the
// next.
class OptionsMenusTest : public MenusFixture
{
protected:
    // Runs before the base fixture's destructor and clears the hooks after each test, whether or
    // not it installed the options menus.
    ~OptionsMenusTest() override { HolmakGameHooks::Reset(); }
    VMenuMgr& Menus() { return *VMenuMgr::GetInstance(); }
    uint32_t Queued() { return Menus().opQueue.count; }
};

TEST_F(OptionsMenusTest, TheSlotsMakeTheGamesMenus)
{
    // Needed before the three calls below, which are expected to give the game's own menu classes.
    InstallOptionsMenus();
    std::unique_ptr<VMenu> options(game->CreateOptionsMenu());
    std::unique_ptr<VMenu> audio(game->CreateAudioMenu());
    std::unique_ptr<VMenu> gameOptions(game->CreateGameOptionsMenu());
    EXPECT_NE(dynamic_cast<HolmakOptionsMenu*>(options.get()), nullptr);
    EXPECT_NE(dynamic_cast<HolmakAudioMenu*>(audio.get()), nullptr);
    EXPECT_NE(dynamic_cast<HolmakGameOptionsMenu*>(gameOptions.get()), nullptr);
    // The list is already filled when the slot returns it: seven items and Back, with no Build
    // call here.
    EXPECT_EQ(options->elements.count, 8u) << "built";
}

TEST_F(OptionsMenusTest, TheOptionsListHoldsSevenItemsThenBack)
{
    HolmakOptionsMenu menu;
    menu.Build();
    struct Row
    {
        // Each row pairs an item's id with the string file its text is looked up in. With no
        // tables loaded, the marker text spells out both, so a lookup in the wrong file fails the
        // test.
        const char* id;
        const char* file;
    };
    const Row rows[] = {{"Game", "Menus"},     {"CRT", "HolmakMenus"},     {"Video", "Menus"},
                        {"Audio", "Menus"},    {"Controls", "Menus"},      {"Language", "Menus"},
                        {"Credits", "HolmakMenus"}, {"Back", "Menus"}};
    ASSERT_EQ(menu.elements.count, 8u);
    for (uint32_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(menu.elements[i]->GetId(), Id(rows[i].id)) << i;
        const std::string text(menu.elements[i]->GetText().GetText());
        EXPECT_NE(text.find(std::string("File ") + rows[i].file + " for string OptionsMenu." + rows[i].id), std::string::npos)
            << text;
    }
}

TEST_F(OptionsMenusTest, CRTAndCreditsOpenOverTheOptionsList)
{
    HolmakOptionsMenu menu;
    menu.Build();
    // False means the list itself stays open. The unknown id also gives false but queues nothing,
    // which is why three calls leave two entries.
    EXPECT_FALSE(menu.OnItemChosen(Id("CRT")));
    EXPECT_FALSE(menu.OnItemChosen(Id("Credits")));
    EXPECT_FALSE(menu.OnItemChosen(Id("Nothing")));
    ASSERT_EQ(Queued(), 2u) << "two pushes and no pop";
    EXPECT_NE(dynamic_cast<HolmakCRTMenu*>(Menus().opQueue[0].menu), nullptr);
    EXPECT_NE(dynamic_cast<CreditsMenu*>(Menus().opQueue[1].menu), nullptr);
    // Empties the queue, so that the pop from Back is its first entry.
    Menus().DestroyAll();
    EXPECT_TRUE(menu.OnItemChosen(Id("Back")));
    ASSERT_EQ(Queued(), 1u);
    EXPECT_EQ(Menus().opQueue[0].kind, VMenuMgr::MenuOp::kPop);
}

TEST_F(OptionsMenusTest, TheSampleRateStepsByRange)
{
    struct Case
    {
        int32_t rate;
        int32_t right;
        int32_t left;
    };
    // The three standard rates form a ring, and other values step like the standard rate of their
    // range. 16000 moves as 11025 does, 16500 and 32000 as 22050, and 33000 as 44100. So the range
    // borders lie between 16000 and 16500 and between 32000 and 33000.
    const Case cases[] = {
        {11025, 22050, 44100}, {22050, 44100, 11025}, {44100, 11025, 22050},
        {32000, 44100, 11025}, {16000, 22050, 44100}, {16500, 44100, 11025}, {33000, 11025, 22050},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(HolmakAudioMenu::NextSampleRate(c.rate, +1), c.right) << c.rate;
        EXPECT_EQ(HolmakAudioMenu::NextSampleRate(c.rate, -1), c.left) << c.rate;
        // A step of zero keeps even a rate outside the ring, such as 32000, and does not round it.
        EXPECT_EQ(HolmakAudioMenu::NextSampleRate(c.rate, 0), c.rate);
    }
}

TEST_F(OptionsMenusTest, TheAudioSwitchesWriteTheirVariablesAndShowThem)
{
    // Starts off the ring on purpose: right from 32000 gives 44100, and left from there gives
    // 22050.
    Live("Audio", "MultiSynthRate")->value.i = 32000;
    HolmakAudioMenu menu;
    Send(menu, MenuCommand::Opened);
    EXPECT_EQ(menu.selected, 0) << "opens on Back";
    // Back and the two switches take three elements, which leaves nine for the slider rows.
    ASSERT_EQ(menu.elements.count, 12u) << "Back, two switches, three slider rows";
    EXPECT_TRUE(Shows(menu.reverbSwitch, "On"));
    // "%d" and "%s" of the rate text are filled in: the marker keeps its own text.
    SelectIndex(menu, 2);
    Send(menu, MenuCommand::NavRight);
    EXPECT_EQ(Live("Audio", "MultiSynthRate")->value.i, 44100);
    Send(menu, MenuCommand::NavLeft);
    EXPECT_EQ(Live("Audio", "MultiSynthRate")->value.i, 22050);
    Send(menu, MenuCommand::Accept);
    EXPECT_EQ(Live("Audio", "MultiSynthRate")->value.i, 22050) << "Accept on a switch changes nothing";
    SelectIndex(menu, 1);
    // Either arrow flips a two-state switch, so left pressed twice goes to Off and back to On.
    Send(menu, MenuCommand::NavLeft);
    EXPECT_FALSE(LiveBool("Audio", "Reverb"));
    EXPECT_TRUE(Shows(menu.reverbSwitch, "Off"));
    Send(menu, MenuCommand::NavLeft);
    EXPECT_TRUE(LiveBool("Audio", "Reverb"));
    EXPECT_EQ(Queued(), 0u);
    SelectIndex(menu, 0);
    Send(menu, MenuCommand::Accept);
    Send(menu, MenuCommand::Cancel);
    // Two entries wait because the first close is never applied, so the menu can still take
    // Cancel.
    EXPECT_EQ(Queued(), 2u) << "Back and Cancel close it";
}

TEST_F(OptionsMenusTest, TheSampleRateTextFillsInTheRateAndTheUnit)
{
    // A table of our own with the rate text.
    VLocMgr* loc = VLocMgr::GetInstance();
    ASSERT_NE(loc, nullptr);
    const std::string table = user.Path("HolmakMenus.txt");
    // The format takes the rate, the unit and the rate again, so 11025 appears twice in the
    // expected text. Binary mode keeps the line ends as written.
    std::ofstream(table, std::ios::binary) << "[AudioMenu]\r\nSampleRate: Rate\r\nSampleRateString: %d %s (%d)\r\n"
                                              "Hertz: Hz\r\n";
    // The folder has to be a stream source before AddFile names the table, or the file could not
    // be found.
    VStreamMgr::GetInstance()->AddFolderSource(foundationtest::EngineForm(user.Path()).c_str());
    loc->AddFile(VString("HolmakMenus.txt"));
    loc->SetDefaultPath(false);
    Live("Audio", "MultiSynthRate")->value.i = 11025;
    EXPECT_EQ(std::string(HolmakAudioMenu::SampleRateText().GetText()), "< Rate: 11025 Hz (11025) >");
    // Drops the source that serves this test's table, so later tests get their marker texts again.
    VStreamMgr::DestroyInstance();
}

TEST_F(OptionsMenusTest, TransitionSpeedShowsOnAboveAHalfAndTogglesToZeroThenOne)
{
    // 0.75 counts as On though it is not 1. The first toggle goes to 0, not to the remaining 0.25,
    // and from then on the value moves between 0 and 1.
    Live(nullptr, "TransitionSpeed")->value.f = 0.75f;
    Live(nullptr, "ShowSplits")->value.b = false;
    HolmakGameOptionsMenu menu;
    Send(menu, MenuCommand::Opened);
    EXPECT_EQ(menu.selected, 0);
    EXPECT_TRUE(Shows(menu.transitionSwitch, "On"));
    EXPECT_TRUE(Shows(menu.splitsSwitch, "Off"));
    SelectIndex(menu, 1);
    struct Step
    {
        MenuCommand code;
        float speed;
        const char* shown;
    };
    // The Accept step repeats the values of the step before it, since a switch answers to the
    // arrows alone.
    const Step steps[] = {{MenuCommand::NavRight, 0.0f, "Off"}, {MenuCommand::NavRight, 1.0f, "On"},
                          {MenuCommand::NavLeft, 0.0f, "Off"},  {MenuCommand::Accept, 0.0f, "Off"},
                          {MenuCommand::NavLeft, 1.0f, "On"}};
    for (const Step& s : steps)
    {
        Send(menu, s.code);
        EXPECT_FLOAT_EQ(LiveFloat(nullptr, "TransitionSpeed"), s.speed);
        EXPECT_TRUE(Shows(menu.transitionSwitch, s.shown));
    }
    SelectIndex(menu, 2);
    Send(menu, MenuCommand::NavLeft);
    EXPECT_TRUE(LiveBool(nullptr, "ShowSplits"));
    EXPECT_TRUE(Shows(menu.splitsSwitch, "On"));
    EXPECT_FLOAT_EQ(LiveFloat(nullptr, "TransitionSpeed"), 1.0f) << "each switch its own variable";
    EXPECT_EQ(Queued(), 0u);
    Send(menu, MenuCommand::Cancel);
    EXPECT_EQ(Queued(), 1u);
    // Nothing selected: the arrows do nothing more.
    menu.selected = -1;
    Send(menu, MenuCommand::NavRight);
    EXPECT_TRUE(LiveBool(nullptr, "ShowSplits"));
}
} // namespace
