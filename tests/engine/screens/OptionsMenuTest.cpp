// The options list on a started game, driven by keys through the loop: its
// column, the items it opens, the pause it holds, and how the manager turns
// held and combined keys into menu commands.
#include "ScreensFixture.h"

#include "foundation/VCoreApp.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuUnderlay.h"
#include "screens/VOptionsMenu.h"

#include <cmath>

using namespace screentest;

namespace
{
// The options list that notes every command with the game's time.
class WatchedOptions : public VOptionsMenu
{
public:
    // The command is noted before the base class acts on it, so one that closes the list or opens
    // another menu is still recorded. Frame commands are left out, as they do not come from keys.
    // The base call is needed for the list to react at all.
    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override
    {
        if (command.code != MenuCommand::Frame)
        {
            const VBaseGame* game = VBaseGame::GetInstance();
            // Unscaled time keeps any scaling of the game's time out of the measured gaps between
            // commands.
            seen.push_back({command.code, game->GetTiming().unscaledTotalTime});
        }
        VOptionsMenu::HandleCommand(command, pointer);
    }
    int Count(MenuCommand code) const
    {
        int n = 0;
        for (const auto& s : seen)
        {
            n += s.code == code ? 1 : 0;
        }
        return n;
    }
    struct Seen
    {
        MenuCommand code;
        double at;
    };
    std::vector<Seen> seen;
};

class OptionsMenuTest : public ScreensFixture
{
protected:
    // The list is built before it is opened, and the record is then emptied, so commands that
    // arrived during opening do not count towards a test.
    WatchedOptions* OpenOptions()
    {
        auto* menu = new WatchedOptions();
        menu->Build();
        Open(menu);
        menu->seen.clear();
        return menu;
    }
};

TEST_F(OptionsMenuTest, TheListIsACentredColumnEndingInBack)
{
    WatchedOptions* menu = OpenOptions();
    const char* texts[] = {"Game", "Video", "Audio", "Controls", "Language", "About", "Back"};
    ASSERT_EQ(menu->elements.count, 7u);
    for (uint32_t i = 0; i < 7; ++i)
    {
        const VMenuElement* e = menu->elements[i];
        EXPECT_EQ(e->GetText(), texts[i]);
        EXPECT_EQ(e->GetId(), HashedString::FromText(texts[i]));
        EXPECT_EQ(e->anchorX, 512.0f);
        // The fourth of the seven items sits at the centre, 384, and the others are 56 apart: the
        // first is at 384 - 168 = 216 and the last at 384 + 168 = 552.
        EXPECT_EQ(e->anchorY, 384.0f + 56.0f * (static_cast<float>(i) - 3.0f));
        EXPECT_NEAR(e->height, 56.0f, 1.0f) << "text of factor 1 is 56 units tall";
        EXPECT_NEAR(e->left + e->width / 2.0f, 512.0f, 1.0f);
        EXPECT_TRUE(e->IsQuadVisible());
    }
    ASSERT_EQ(menu->underlays.count, 1u);
    EXPECT_TRUE(menu->underlays[0]->IsQuadVisible());
    // Six gaps between seven items make 336; one item's height of about 56 and 128 more bring the
    // panel to about 520.
    EXPECT_EQ(menu->underlays[0]->height, 56.0f * 6.0f + menu->elements[0]->height + 128.0f);
    EXPECT_EQ(game->GetPauseCount(), 1);
    EXPECT_TRUE(mgr->IsBackdropVisible());
}

TEST_F(OptionsMenuTest, BackClosesTheListAndGivesThePauseBack)
{
    WatchedOptions* menu = OpenOptions();
    Tap(kKeyUp); // wraps from the first item to the last
    EXPECT_EQ(menu->selected, 6);
    Tap(kKeyEnter);
    Settle();
    EXPECT_EQ(mgr->GetTopMenu(), nullptr);
    // The count was 1 while the list was open, so opening and closing must change it by the same
    // amount.
    EXPECT_EQ(game->GetPauseCount(), 0);
    EXPECT_FALSE(mgr->IsBackdropVisible());
}

TEST_F(OptionsMenuTest, ChosenItemsOpenAboveTheListAndUnknownIdsDoNothing)
{
    WatchedOptions* menu = OpenOptions();
    Tap(kKeyDown);
    Tap(kKeyEnter);
    Settle();
    EXPECT_EQ(TopName(), "Video");
    ASSERT_EQ(mgr->stack.count, 2u);
    EXPECT_EQ(mgr->stack[0], menu);
    EXPECT_FALSE(menu->OnItemChosen(HashedString::FromText("Nonsense")));
    // An empty queue straight after the call shows that no menu is waiting to open, without having
    // to run a frame.
    EXPECT_TRUE(mgr->opQueue.count == 0);
    Tap(kKeyEscape);
    Settle();
    EXPECT_EQ(mgr->GetTopMenu(), menu);
}

TEST_F(OptionsMenuTest, AHeldKeyRepeatsAfterAPauseThenSteadily)
{
    WatchedOptions* menu = OpenOptions();
    platform::NullInput::Get().SetKey(kKeyDown, true);
    RunFrames(34); // 0.53 s
    // The null platform keeps a key down until it is released here, and the extra frame lets the
    // loop see the release.
    platform::NullInput::Get().SetKey(kKeyDown, false);
    RunFrame();
    std::vector<double> downs;
    for (const auto& s : menu->seen)
    {
        if (s.code == MenuCommand::NavDown)
        {
            downs.push_back(s.at);
        }
    }
    ASSERT_EQ(downs.size(), 4u);
    const double frame = 1.0 / 64.0;
    // The first command comes at once, the first repeat after 0.35 s and later ones every 0.075 s.
    // A fifth would be due at 0.575 s, after the key is released at 0.53 s.
    const double expected[] = {0.0, 0.35, 0.425, 0.5};
    for (size_t i = 0; i < 4; ++i)
    {
        // Commands can only fall on frames, so each may come up to one frame late: 0.35 s lies
        // between frames 22 and 23, and frame 23 is at 0.359 s. The tiny slack absorbs rounding in
        // the subtraction.
        EXPECT_GE(downs[i] - downs[0] + 1e-9, expected[i]) << i;
        EXPECT_LT(downs[i] - downs[0], expected[i] + frame + 1e-9) << i;
    }
    EXPECT_EQ(menu->selected, 4);
}

TEST_F(OptionsMenuTest, OpposedKeysAndModifiedKeysSendNoCommand)
{
    struct Case
    {
        const char* name;
        std::vector<int> keys;
        MenuCommand absent;
    };
    const Case cases[] = {
        {"left and right", {kKeyLeft, kKeyRight}, MenuCommand::NavLeft},
        {"left and right", {kKeyLeft, kKeyRight}, MenuCommand::NavRight},
        {"up and down", {kKeyUp, kKeyDown}, MenuCommand::NavDown},
        {"alt and enter", {kKeyLeftAlt, kKeyEnter}, MenuCommand::Accept},
        {"shift and tab", {kKeyLeftShift, kKeyTab}, MenuCommand::NavNext},
    };
    WatchedOptions* menu = OpenOptions();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        menu->seen.clear();
        // The whole combination goes down before a frame runs. Pressed a frame apart, the first
        // key would be seen alone and could send its own command.
        for (int key : c.keys)
        {
            platform::NullInput::Get().SetKey(static_cast<uint8_t>(key), true);
        }
        RunFrames(2);
        for (int key : c.keys)
        {
            platform::NullInput::Get().SetKey(static_cast<uint8_t>(key), false);
        }
        RunFrame();
        EXPECT_EQ(menu->Count(c.absent), 0);
        // This shows that the menu was receiving input during those frames, so the missing command
        // was really held back. Each begin must also have its matching end.
        EXPECT_GE(menu->Count(MenuCommand::InputBegin), 2);
        EXPECT_EQ(menu->Count(MenuCommand::InputBegin), menu->Count(MenuCommand::InputEnd));
        EXPECT_EQ(mgr->GetTopMenu(), menu);
    }
    // Tab alone moves on.
    menu->seen.clear();
    Tap(kKeyTab);
    EXPECT_EQ(menu->Count(MenuCommand::NavNext), 1);
}
} // namespace
