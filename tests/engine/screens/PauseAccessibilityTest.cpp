// The pause and accessibility menus on a started game: the pause menu's
// buttons with and without demo mode, Escape in play opening it, the way
// back to the title behind its confirmation; the colour filter's type
// cycling both ways, the filter rows out of reach without screen effects,
// and the calibration picture shown only while the menu is top.
#include "ScreensFixture.h"

#include "foundation/VConfigVarMgr.h"
#include "menus/VMenuConfigSlider.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuLabel.h"
#include "menus/VMenuUnderlay.h"
#include "renderer/VMeshRenderable.h"
#include "renderer/VNesPalette.h"
#include "screens/ScreenRegistration.h"
#include "screens/VAccessibilityMenu.h"
#include "screens/VConfirmationMenu.h"
#include "screens/VOptionsMenu.h"
#include "screens/VPauseMenu.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace screentest;

namespace
{
// Keys and direct calls put the pause and accessibility menus through their paces, and the results
// are read from the menu stack, the config variables, the palette's fade level and the last title
// menu the game opened. The pause menu is reached with Escape, which needs a game with no menu
// open, so each case closes its menus and settles before the next. The accessibility tests build
// on the pause tests' fixture for registration and clean-up but open their menu directly.
// Variables are written before a menu opens, so that it comes up in the state under test.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

std::string Str(const VString& text)
{
    return std::string(text.GetText(), static_cast<size_t>(text.GetLength()));
}

// A null section stands for variables that belong to none, such as DemoMode and HighPerfMode.
VConfigVar* Var(const char* section, const char* key)
{
    return VConfigVarMgr::GetInstance()->GetVar(section != nullptr ? Id(section) : HashedString::None(), Id(key));
}

class PauseAccessibilityTest : public ScreensFixture
{
protected:
    void SetUp() override
    {
        ScreensFixture::SetUp();
        RegisterEngineScreens();
    }
    // These two switches change which rows menus offer, so they are turned off again for the tests
    // that follow.
    void TearDown() override
    {
        Var(nullptr, "DemoMode")->value.b = false;
        Var(nullptr, "HighPerfMode")->value.b = false;
        ScreensFixture::TearDown();
    }
    // The cast gives null if another menu or none is on top. A fatal assertion cannot be used in a
    // function that returns a value, so the failure is only noted here and callers must check the
    // pointer before using it.
    VPauseMenu* OpenPauseWithEscape()
    {
        Tap(kKeyEscape);
        Settle();
        auto* pause = dynamic_cast<VPauseMenu*>(mgr->GetTopMenu());
        EXPECT_NE(pause, nullptr) << "Escape in play opens the pause menu";
        return pause;
    }
    // Ids are listed in element order, so comparing with an expected list checks the order as well
    // as the presence of the buttons. An id without text becomes an empty string.
    std::vector<std::string> Ids(const VMenu& menu) const
    {
        std::vector<std::string> out;
        for (const VMenuElement* e : menu.elements)
        {
            out.push_back(e->GetId().GetText() != nullptr ? e->GetId().GetText() : "");
        }
        return out;
    }
};

TEST_F(PauseAccessibilityTest, ThePauseMenuHasNoOptionsInDemoMode)
{
    struct Case
    {
        bool demo;
        std::vector<std::string> ids;
        std::vector<float> ys;
    };
    // The buttons are 56 units apart from 328 down. In demo mode Title moves up to 384, the place
    // Options would have, rather than leaving a gap.
    const Case cases[] = {
        {false, {"Resume", "Options", "Title"}, {328.0f, 384.0f, 440.0f}},
        {true, {"Resume", "Title"}, {328.0f, 384.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.demo ? "demo mode" : "normal");
        Var(nullptr, "DemoMode")->value.b = c.demo;
        VPauseMenu* pause = OpenPauseWithEscape();
        ASSERT_NE(pause, nullptr);
        EXPECT_EQ(Ids(*pause), c.ids);
        for (uint32_t i = 0; i < pause->elements.count; ++i)
        {
            EXPECT_EQ(pause->elements[i]->anchorX, 512.0f);
            EXPECT_EQ(pause->elements[i]->anchorY, c.ys[i]);
        }
        EXPECT_EQ(pause->underlays.count, 1u);
        EXPECT_TRUE(pause->AllowsIdleTimer());
        EXPECT_TRUE(pause->FadesDimIn());
        EXPECT_TRUE(pause->FadesDimOut());
        EXPECT_EQ(pause->EffectsAmount(), 0.0f);
        // Resume is the first button and the selection has not moved, so Enter alone chooses it.
        Tap(kKeyEnter); // Resume
        Settle();
        EXPECT_EQ(mgr->GetTopMenu(), nullptr);
    }
}

TEST_F(PauseAccessibilityTest, OptionsOpensOverThePauseMenuWhichStaysBelow)
{
    VPauseMenu* pause = OpenPauseWithEscape();
    ASSERT_NE(pause, nullptr);
    Tap(kKeyDown);
    Tap(kKeyEnter);
    Settle();
    EXPECT_NE(dynamic_cast<VOptionsMenu*>(mgr->GetTopMenu()), nullptr);
    Tap(kKeyEscape);
    Settle();
    // The pointer is the one from before, so the options list was stacked on the pause menu and
    // did not replace it.
    EXPECT_EQ(mgr->GetTopMenu(), pause);
}

TEST_F(PauseAccessibilityTest, TheWayToTheTitleAsksFirstAndDiffersInDemoMode)
{
    struct Case
    {
        const char* name;
        bool demo;
        bool yes;
        bool titleOpens;
        bool jumps;
        float fade;
    };
    // Declining has the same result in both modes. Accepting opens the title in both, but normally
    // the title skips its fade and slide and the palette stays at 0, while in demo mode nothing is
    // skipped and the fade level goes to 1.
    const Case cases[] = {
        {"declined", false, false, false, false, 0.0f},
        {"declined in demo mode", true, false, false, false, 0.0f},
        {"accepted", false, true, true, true, 0.0f},
        {"accepted in demo mode", true, true, true, false, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Var(nullptr, "DemoMode")->value.b = c.demo;
        // The accepted demo case leaves the fade level at 1, and accepted cases leave a title
        // recorded, so both are cleared before each case.
        VNesPalette::GetInstance()->SetFadeLevel(0.0f);
        game->lastTitle = nullptr;
        VPauseMenu* pause = OpenPauseWithEscape();
        ASSERT_NE(pause, nullptr);
        // Title is the last button in either layout: index 2 of three normally, index 1 of two in
        // demo mode.
        pause->selected = static_cast<int32_t>(pause->elements.count) - 1;
        Tap(kKeyEnter);
        Settle();
        auto* confirm = dynamic_cast<VConfirmationMenu*>(mgr->GetTopMenu());
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(Str(confirm->prompt->GetText()), Str(VMenu::GetString(Id("Menus"), Id("PauseMenu"), Id("ConfirmReset"))));
        // The confirmation starts on the answer that declines, so Enter alone refuses and Left is
        // needed first to accept.
        if (c.yes)
        {
            Tap(kKeyLeft);
        }
        Tap(kKeyEnter);
        if (c.titleOpens)
        {
            ASSERT_NE(game->lastTitle, nullptr);
            EXPECT_EQ(game->lastTitle->jumpFade, c.jumps);
            EXPECT_EQ(game->lastTitle->jumpSlide, c.jumps);
        }
        // The title's flags and the fade level are read straight after the tap, before Settle runs
        // more frames that might move them on.
        EXPECT_EQ(VNesPalette::GetInstance()->GetFadeLevel(), c.fade);
        Settle();
        if (c.titleOpens)
        {
            EXPECT_EQ(mgr->GetTopMenu(), game->lastTitle);
            EXPECT_EQ(mgr->stack.count, 1u) << "every other menu closed";
        }
        else
        {
            EXPECT_EQ(game->lastTitle, nullptr);
            EXPECT_EQ(mgr->GetTopMenu(), pause) << "declining leaves the pause menu open";
        }
        // Whether the title or the pause menu is left on top, the stack must be empty before the
        // next case, or its Escape would go to that menu instead of opening a new pause menu.
        mgr->CloseAll(0);
        Settle();
    }
}

class AccessibilityTest : public PauseAccessibilityTest
{
protected:
    // The spinner's place is looked up rather than written as a number, so the tests still hold if
    // rows are added before it.
    VAccessibilityMenu* OpenOnSpinner()
    {
        auto* menu = new VAccessibilityMenu();
        Open(menu);
        menu->selected = menu->IndexOf(menu->spinner);
        return menu;
    }
    std::string ModeText(int32_t type) const { return Str(VAccessibilityMenu::TypeText(type)); }
};

TEST_F(AccessibilityTest, TheTypeCyclesThroughFiveFiltersBothWays)
{
    struct Case
    {
        int32_t start;
        std::vector<int> keys;
        int32_t type;
    };
    // The five types, 0 to 4, form a ring. Left from 0 wraps to 4, and three times Left passes 4
    // and 3 to end at 2. Enter steps forward like Right, so it wraps from 4 to 0.
    const Case cases[] = {
        {0, {kKeyLeft}, 4},
        {4, {kKeyRight}, 0},
        {0, {kKeyRight, kKeyRight}, 2},
        {0, {kKeyLeft, kKeyLeft, kKeyLeft}, 2},
        {3, {kKeyEnter}, 4},
        {4, {kKeyEnter}, 0},
        {2, {kKeyLeft, kKeyRight}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("from " + std::to_string(c.start));
        // The start value is written before the menu exists, and the menu has to pick it up by
        // itself, which the first text check confirms.
        Var("Accessibility", "ColorBlindType")->value.i = c.start;
        VAccessibilityMenu* menu = OpenOnSpinner();
        EXPECT_EQ(Str(menu->spinner->GetText()), ModeText(c.start));
        for (int key : c.keys)
        {
            Tap(key);
        }
        // One step must reach three places: the stored variable, the menu's own copy and the text
        // on the spinner.
        EXPECT_EQ(Var("Accessibility", "ColorBlindType")->value.i, c.type);
        EXPECT_EQ(menu->colorBlindType, c.type);
        EXPECT_EQ(Str(menu->spinner->GetText()), ModeText(c.type));
        EXPECT_EQ(menu->selected, menu->IndexOf(menu->spinner)) << "Left and Right stay on the spinner";
        mgr->CloseMenu();
        Settle();
    }
    const std::string mode4 = Str(VMenu::GetString(Id("Menus"), Id("AccessibilityMenu"), Id("Mode4")));
    // The checks above compare the spinner with the menu's own text function, so this ties that
    // function to the string table and to the arrow in front.
    EXPECT_NE(ModeText(4).find(mode4), std::string::npos);
    EXPECT_EQ(ModeText(4).rfind("< ", 0), 0u);
}

TEST_F(AccessibilityTest, WithoutScreenEffectsTheFilterRowsCannotBeReached)
{
    // The pass with effects on shows that the walk does reach the filter rows, which gives meaning
    // to not reaching them in the other pass.
    for (bool highPerf : {false, true})
    {
        SCOPED_TRACE(highPerf ? "HighPerfMode" : "effects on");
        Var(nullptr, "HighPerfMode")->value.b = highPerf;
        auto* menu = new VAccessibilityMenu();
        Open(menu);
        EXPECT_EQ(menu->spinner->IsSelectable(), !highPerf);
        EXPECT_EQ(menu->correction->IsSelectable(), !highPerf);
        EXPECT_EQ(menu->simulation->IsSelectable(), !highPerf);
        // Walk the column from Back upwards: every stop is a reachable row.
        std::vector<int32_t> seen;
        for (int i = 0; i < 8; ++i)
        {
            Tap(kKeyUp);
            seen.push_back(menu->selected);
        }
        const auto reached = [&seen, menu](const VMenuElement* e) {
            return std::find(seen.begin(), seen.end(), menu->IndexOf(e)) != seen.end();
        };
        // With effects on it is enough that the walk stops at one of the three rows; with
        // HighPerfMode on it must stop at none of them.
        EXPECT_EQ(reached(menu->spinner) || reached(menu->correction) || reached(menu->simulation), !highPerf);
        mgr->CloseMenu();
        Settle();
    }
}

TEST_F(AccessibilityTest, ThePictureShowsOnlyWhileTheMenuIsTopAndTheSlidersWriteTheirVariables)
{
    VAccessibilityMenu* menu = OpenOnSpinner();
    ASSERT_NE(menu->preview, nullptr);
    EXPECT_TRUE(menu->preview->visible);
    ASSERT_TRUE(mgr->OpenMenu(new MarkerMenu("Over")));
    Settle();
    // The accessibility menu is still on the stack below, so being open is not enough: the picture
    // must hide when another menu covers it and return when that one closes.
    EXPECT_FALSE(menu->preview->visible);
    mgr->CloseMenu();
    Settle();
    EXPECT_TRUE(menu->preview->visible);

    // The variable starts at 1, so that one step to the left shows as a lower value.
    Var("Accessibility", "ScreenShake")->value.f = 1.0f;
    menu->selected = menu->IndexOf(menu->elements[0]); // Back
    // The screen-shake slider is the third row's slider.
    for (uint32_t i = 0; i < menu->elements.count; ++i)
    {
        auto* slider = dynamic_cast<VMenuConfigSlider*>(menu->elements[i]);
        // Elements that are not config sliders cast to null and are skipped; among the sliders,
        // the variable's key picks the right one whatever its index.
        if (slider != nullptr && slider->key == Id("ScreenShake"))
        {
            menu->selected = static_cast<int32_t>(i);
        }
    }
    Tap(kKeyLeft);
    EXPECT_LT(Var("Accessibility", "ScreenShake")->value.f, 1.0f);
    ASSERT_EQ(menu->underlays.count, 2u);
    EXPECT_EQ(menu->underlays[0]->anchorX, 512.0f);
    EXPECT_GE(menu->underlays[0]->width, 960.0f);
    // Element 0 is Back, so Enter closes the menu and leaves the stack without a top.
    menu->selected = 0;
    Tap(kKeyEnter);
    Settle();
    EXPECT_EQ(mgr->GetTopMenu(), nullptr);
}
} // namespace
