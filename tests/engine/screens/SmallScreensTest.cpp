// The confirmation, notice, controls, about and brightness menus on a
// started game: their layout, what Accept and Cancel do, when callbacks run,
// the address the about menu hands to the desktop opener, and the
// brightness slider writing its variable.
#include "ScreensFixture.h"

#include "foundation/VConfigVarMgr.h"
#include "menus/VMenuConfigSlider.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuLabel.h"
#include "menus/VMenuUnderlay.h"
#include "platform/null/NullSystem.h"
#include "renderer/VMeshRenderable.h"
#include "screens/VAboutMenu.h"
#include "screens/VBrightnessMenu.h"
#include "screens/VConfirmationMenu.h"
#include "screens/VControlsMenu.h"
#include "screens/VNoticeMenu.h"
#include "screens/VOptionsMenu.h"
#include "screens/ScreenRegistration.h"
#include "screens/ScreenSupport.h"

#include <cmath>

using namespace screentest;

namespace
{
// What the callbacks saw: which ran, and whether the menu's close was
// already queued when they did.
struct Calls
{
    // Note adds one entry here and one to closeQueued per call, so equal indices describe the same
    // callback.
    std::vector<std::string> ran;
    std::vector<bool> closeQueued;
    // Makes Note open a further menu from inside the callback.
    bool openAnother = false;
};

// Records the callback and whether the manager's queue has a pop at its head at that moment. The
// count is tested first, because an empty queue has no entry 0 to look at.
void Note(Calls* calls, const char* name)
{
    calls->ran.push_back(name);
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    calls->closeQueued.push_back(menus->opQueue.count > 0 && menus->opQueue[0].kind == VMenuMgr::MenuOp::kPop);
    if (calls->openAnother)
    {
        VMenu* next = new MarkerMenu("Next");
        // A refused menu still belongs to the caller, so it has to be deleted here.
        if (!VMenuMgr::GetExisting()->OpenMenu(next))
        {
            delete next;
        }
    }
}

// The callbacks get their Calls as an untyped pointer, the one stored in the menu's userData. The
// notice test uses this one as onClose, which is why "yes" is expected there.
void OnYes(void* data)
{
    Note(static_cast<Calls*>(data), "yes");
}

void OnNo(void* data)
{
    Note(static_cast<Calls*>(data), "no");
}

class SmallScreensTest : public ScreensFixture
{
protected:
    // Opens a question wired to the recording callbacks. The menu keeps the address of calls, so
    // that object must live until the menu has answered; the returned pointer is for use while the
    // menu is open.
    VConfirmationMenu* Confirm(bool three, Calls& calls)
    {
        auto* menu = new VConfirmationMenu(three);
        menu->onYes = &OnYes;
        menu->onNo = &OnNo;
        menu->userData = &calls;
        Open(menu);
        return menu;
    }
};

TEST_F(SmallScreensTest, AConfirmationOpensOnTheSafeChoiceAndAnswersAfterItsClose)
{
    struct Case
    {
        const char* name;
        bool three;
        int32_t opensOn;
        std::vector<int> keys;
        std::vector<std::string> ran;
    };
    // The buttons stand in the order Yes, No, Cancel. With two buttons Cancel counts as No; with
    // three it closes the menu and runs no callback, so the list stays empty.
    const Case cases[] = {
        {"two buttons, Accept at once", false, 1, {kKeyEnter}, {"no"}},
        {"two buttons, Cancel", false, 1, {kKeyEscape}, {"no"}},
        {"two buttons, Yes", false, 1, {kKeyLeft, kKeyEnter}, {"yes"}},
        {"three buttons, Cancel", true, 2, {kKeyEscape}, {}},
        {"three buttons, Accept on Cancel", true, 2, {kKeyEnter}, {}},
        {"three buttons, No", true, 2, {kKeyLeft, kKeyEnter}, {"no"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Calls calls;
        VConfirmationMenu* menu = Confirm(c.three, calls);
        EXPECT_EQ(menu->selected, c.opensOn);
        for (int key : c.keys)
        {
            Tap(key);
        }
        // Checked before Settle: the answer has to arrive within the frames of the taps, while the
        // close is still waiting in the queue.
        EXPECT_EQ(calls.ran, c.ran);
        for (bool queued : calls.closeQueued)
        {
            EXPECT_TRUE(queued) << "the callback runs after the close was queued";
        }
        Settle();
        EXPECT_EQ(mgr->GetTopMenu(), nullptr);
    }
}

// The pause menu's own question was once wider than the 1024-unit screen,
// its first and last words cut off at the edges with the panel's rim.
TEST_F(SmallScreensTest, AConfirmationPromptStaysOnTheScreen)
{
    struct Case
    {
        const char* name;
        VString prompt;
        bool shrunk;
    };
    const Case cases[] = {
        {"short", VString("Quit?"), false},
        {"the pause menu's", screens::MenuText("PauseMenu", "ConfirmReset"), true},
        {"longer still", VString("Leave the game, its unsaved road and every lamp lit so far, and go back to the title?"),
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Calls calls;
        VConfirmationMenu* menu = Confirm(false, calls);
        // Taken before SetPrompt, as the reference for whether the text had to be made smaller.
        const float normal = menu->prompt->scale;
        menu->SetPrompt(c.prompt);
        ASSERT_GT(menu->prompt->width, 0.0f) << "the prompt is measured";
        // With a margin of 80 units on both sides, the prompt must lie between 80 and 944, so it
        // can be at most 864 wide. A prompt that fits keeps its scale.
        EXPECT_GE(menu->prompt->left, 80.0f);
        EXPECT_LE(menu->prompt->left + menu->prompt->width, 1024.0f - 80.0f);
        EXPECT_EQ(menu->prompt->scale < normal, c.shrunk);
        ASSERT_EQ(menu->underlays.count, 1u);
        // Fetched after SetPrompt, so the checks apply to the panel that belongs to the new text.
        // It may reach into the margins but not past the 0 to 1024 of the screen.
        const VMenuUnderlay* panel = menu->underlays[0];
        EXPECT_GE(panel->left, 0.0f);
        EXPECT_LE(panel->left + panel->width, 1024.0f);
        Tap(kKeyEscape);
        Settle();
    }
}

TEST_F(SmallScreensTest, AMenuOpenedByTheCallbackComesAfterTheClose)
{
    Calls calls;
    calls.openAnother = true;
    Confirm(false, calls);
    Tap(kKeyEnter);
    // Looked at before the queue has played out: the pop of the question stands first and the push
    // from the callback behind it. In the other order the pop would take away the new menu.
    ASSERT_EQ(mgr->opQueue.count, 2u);
    EXPECT_EQ(mgr->opQueue[0].kind, VMenuMgr::MenuOp::kPop);
    EXPECT_EQ(mgr->opQueue[1].kind, VMenuMgr::MenuOp::kPush);
    Settle();
    EXPECT_EQ(TopName(), "Next");
    // Just one menu is left, so the question is gone and does not lie covered under "Next".
    EXPECT_EQ(mgr->stack.count, 1u);
}

TEST_F(SmallScreensTest, CallbacksWithoutUserDataDoNotRun)
{
    Calls calls;
    VConfirmationMenu* menu = Confirm(false, calls);
    // OnNo would hand this null on to Note, which writes through it, so the menu has to leave the
    // callback out.
    menu->userData = nullptr;
    Tap(kKeyEnter);
    EXPECT_TRUE(calls.ran.empty());
}

TEST_F(SmallScreensTest, ALongerPromptGetsALargerPanel)
{
    auto* menu = new VConfirmationMenu(false);
    Open(menu);
    ASSERT_EQ(menu->underlays.count, 1u);
    // The width is copied as a number, so the comparison does not depend on the same underlay
    // object surviving SetPrompt.
    const float before = menu->underlays[0]->width;
    menu->SetPrompt(VString("A much longer question than the buttons are wide, to be sure?"));
    // Still one panel: the new size must not come from a second panel laid over the first.
    ASSERT_EQ(menu->underlays.count, 1u);
    EXPECT_GT(menu->underlays[0]->width, before);
    EXPECT_EQ(menu->prompt->GetText(), "A much longer question than the buttons are wide, to be sure?");
}

TEST_F(SmallScreensTest, TheNoticeClosesOnOkOrCancelAndThenTellsItsCaller)
{
    // A notice has a single answer, so Accept and Cancel must both close it and tell the caller in
    // the same way.
    for (int key : {kKeyEnter, kKeyEscape})
    {
        SCOPED_TRACE(key);
        Calls calls;
        auto* menu = new VNoticeMenu();
        menu->onClose = &OnYes;
        menu->userData = &calls;
        menu->SetPrompt(VString("Saved."));
        Open(menu);
        EXPECT_EQ(menu->selected, 0);
        EXPECT_EQ(menu->elements[0]->GetText(), "OK");
        Tap(key);
        EXPECT_EQ(calls.ran, (std::vector<std::string>{"yes"}));
        EXPECT_EQ(calls.closeQueued, (std::vector<bool>{true}));
        Settle();
        EXPECT_EQ(mgr->GetTopMenu(), nullptr);
    }
}

TEST_F(SmallScreensTest, TheControlsMenuLeadsToTheInputMenus)
{
    struct Case
    {
        int downs;
        const char* opens; // empty: the menu closes
    };
    // Downs is the row reached from the top, where the menu opens; the empty name marks Back.
    for (const Case& c : {Case{0, "ControlGroups"}, Case{1, "Mouse"}, Case{2, "Joysticks"}, Case{3, ""}})
    {
        SCOPED_TRACE(c.downs);
        auto* menu = new VControlsMenu();
        Open(menu);
        const char* texts[] = {"Bindings", "Mouse", "Joysticks", "Back"};
        for (uint32_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(menu->elements[i]->GetText(), texts[i]);
            // The rows are 56 units apart: 300, 356, 412 and 468.
            EXPECT_EQ(menu->elements[i]->anchorY, 300.0f + 56.0f * static_cast<float>(i));
        }
        for (int i = 0; i < c.downs; ++i)
        {
            Tap(kKeyDown);
        }
        Tap(kKeyEnter);
        Settle();
        if (*c.opens != '\0')
        {
            EXPECT_EQ(TopName(), c.opens);
            // The controls menu stays on the stack under the one it opened.
            EXPECT_EQ(mgr->stack.count, 2u);
        }
        else
        {
            EXPECT_EQ(mgr->GetTopMenu(), nullptr);
        }
        // The next pass expects exactly two menus on the stack, so what this pass opened has to be
        // gone first.
        mgr->CloseAll(1);
        Settle();
    }
}

// The address goes to the desktop opener as one argument of its own, never
// through a shell's command line.
TEST_F(SmallScreensTest, TheAboutMenusSiteButtonOpensTheAddressAndStaysOpen)
{
    platform::NullSystem* system = platform::NullSystem::GetNull();
    ASSERT_NE(system, nullptr);
    // The null system keeps a list of the addresses it was asked to open. The test compares with
    // the length at its start, as the list need not be empty.
    const size_t opened = system->GetOpenedUrls().size();
    auto* menu = new VAboutMenu();
    Open(menu);
    ASSERT_EQ(menu->elements.count, 3u);
    EXPECT_EQ(menu->elements[0]->GetText(), "Back");
    EXPECT_FALSE(menu->elements[1]->IsSelectable());
    const VString address = VAboutMenu::GetSiteAddress();
    ASSERT_GT(address.GetLength(), 0);
    EXPECT_EQ(menu->elements[2]->GetText(), address);
    EXPECT_EQ(menu->elements[2]->GetId(), HashedString::FromText("SiteButton"));

    Tap(kKeyDown); // the label is skipped
    EXPECT_EQ(menu->selected, 2);
    Tap(kKeyEnter);
    Settle();
    EXPECT_EQ(mgr->GetTopMenu(), menu);
    const std::vector<std::string> urls = system->GetOpenedUrls();
    ASSERT_EQ(urls.size(), opened + 1);
    EXPECT_EQ(urls.back(), address.GetText());

    Tap(kKeyUp);
    EXPECT_EQ(menu->selected, 0);
    Tap(kKeyEnter);
    Settle();
    EXPECT_EQ(mgr->GetTopMenu(), nullptr);
    // Leaving through Back must not open the address a second time.
    EXPECT_EQ(system->GetOpenedUrls().size(), opened + 1);
}

class BrightnessTest : public SmallScreensTest
{
protected:
    // Reads the stored variable, not the slider, so the tests see what was really written.
    float Brightness() const
    {
        return VConfigVarMgr::GetInstance()
            ->GetVar(HashedString::FromText("Video"), HashedString::FromText("Brightness"))
            ->value.f;
    }
};

TEST_F(BrightnessTest, TheSliderRowShowsAndWritesTheBrightnessWithASign)
{
    auto* menu = new VBrightnessMenu();
    ASSERT_EQ(menu->elements.count, 4u) << "Back, then label, value and slider";
    VMenuConfigSlider* slider = menu->slider;
    // The slider pointer has the derived type, so it is cast to VMenuElement* to compare it with
    // the entry of the list.
    ASSERT_EQ(static_cast<VMenuElement*>(slider), menu->elements[3]);
    EXPECT_EQ(menu->elements[1], static_cast<VMenuElement*>(slider->labelElement));
    EXPECT_EQ(menu->elements[2], static_cast<VMenuElement*>(slider->valueElement));
    EXPECT_EQ(slider->labelElement->GetText(), "Brightness");
    EXPECT_EQ(slider->valueElement->GetText(), "+0.00");
    // 0.8 * 56 * 8 = 358.4. Centred on a 1024-unit screen that leaves (1024 - 358.4) / 2 = 332.8
    // on the left, which is rounded down to 332 for the edge.
    EXPECT_NEAR(slider->width, 0.8f * 56.0f * 8.0f, 2.0f) << "eight images of 56 units at factor 0.8";
    EXPECT_EQ(slider->left, std::floor(332.8f));
    // The label must end at least 16 units before the slider, with one unit allowed for rounding:
    // at 317.8 or less.
    EXPECT_LE(slider->labelElement->left + slider->labelElement->width, 332.8f - 16.0f + 1.0f);
    EXPECT_GE(slider->valueElement->left, slider->left + slider->width);
    EXPECT_EQ(slider->snapPoints.count, 1u);

    Open(menu);
    ASSERT_NE(menu->calibration, nullptr);
    EXPECT_TRUE(menu->calibration->visible);
    slider->SetValue(0.25f);
    EXPECT_EQ(slider->valueElement->GetText(), "+0.25");
    EXPECT_FLOAT_EQ(Brightness(), 0.25f);
    // The factor is 2 to the power of minus the value, about 0.841 for 0.25, so a higher
    // brightness gives a smaller factor.
    EXPECT_NEAR(game->GetBrightnessFactor(), std::pow(2.0f, -0.25f), 1e-5f)
        << "the change callback ran";

    // Keys step it: down to the slider, then left.
    Tap(kKeyDown);
    // One Down goes from Back to index 3, because the label and the value in between cannot be
    // selected.
    ASSERT_EQ(menu->selected, 3);
    Tap(kKeyLeft);
    EXPECT_LT(Brightness(), 0.25f);
    // One step down from 0.25 must not go below zero, so the text keeps its plus sign.
    EXPECT_EQ(slider->valueElement->GetText().GetText()[0], '+');

    // Covered, the picture hides; uncovered, it shows again.
    ASSERT_TRUE(mgr->OpenMenu(new MarkerMenu("Over")));
    Settle();
    EXPECT_FALSE(menu->calibration->visible);
    mgr->CloseMenu();
    Settle();
    EXPECT_TRUE(menu->calibration->visible);

    Tap(kKeyUp); // Back is below the slider: up wraps round to it
    EXPECT_EQ(menu->selected, 0);
    Tap(kKeyEnter);
    Settle();
    EXPECT_EQ(mgr->GetTopMenu(), nullptr);
}

TEST_F(BrightnessTest, ThePanelsSpanTheScreenAndFrameThePicture)
{
    auto* menu = new VBrightnessMenu();
    ASSERT_EQ(menu->underlays.count, 2u);
    const VMenuUnderlay* panel = menu->underlays[0];
    // 512 is the middle of the 1024-unit width, so a panel at least 960 wide leaves 32 units or
    // less at each side.
    EXPECT_EQ(panel->anchorX, 512.0f);
    EXPECT_GE(panel->width, 960.0f);
    const VMenuUnderlay* frame = menu->underlays[1];
    // The offset is a fraction of half the screen height: an offset of 0.25 would put the frame at
    // 384 - 96 = 288.
    EXPECT_FLOAT_EQ(frame->anchorY, 384.0f - 384.0f * game->GetCalibrationScreenYOffset());
    // The picture's height plus 128 units: a scale of 0.5 would give 384 + 128 = 512.
    EXPECT_FLOAT_EQ(frame->height, 768.0f * game->GetCalibrationScreenScale() + 128.0f);
    EXPECT_GT(frame->width, 160.0f);
    // This menu was not opened, so the manager does not have it and the test deletes it.
    delete menu;
}
} // namespace

namespace
{
// The base game's menu creators make the registered screens.
TEST_F(SmallScreensTest, TheBaseGamesCreatorsMakeTheEngineScreens)
{
    // Unlike SettingsScreensTest, this fixture does not register the screens in its SetUp, so the
    // test does it before asking for them.
    RegisterEngineScreens();
    VMenu* options = game->VBaseGame::CreateOptionsMenu();
    VMenu* controls = game->VBaseGame::CreateControlsMenu();
    // The qualified name calls the base version directly; a plain call would reach the override in
    // ScreensGame and return a MarkerMenu.
    VMenu* about = game->VBaseGame::CreateAboutMenu();
    VMenu* brightness = game->VBaseGame::CreateBrightnessMenu();
    VMenu* two = game->VBaseGame::CreateConfirmationMenu(false);
    VMenu* three = game->VBaseGame::CreateConfirmationMenu(true);
    EXPECT_NE(dynamic_cast<VOptionsMenu*>(options), nullptr);
    EXPECT_EQ(options->elements.count, 7u) << "built";
    EXPECT_NE(dynamic_cast<VControlsMenu*>(controls), nullptr);
    EXPECT_NE(dynamic_cast<VAboutMenu*>(about), nullptr);
    EXPECT_NE(dynamic_cast<VBrightnessMenu*>(brightness), nullptr);
    // ASSERT, because the static_casts below are valid only if the type is right.
    ASSERT_NE(dynamic_cast<VConfirmationMenu*>(two), nullptr);
    ASSERT_NE(dynamic_cast<VConfirmationMenu*>(three), nullptr);
    EXPECT_FALSE(static_cast<VConfirmationMenu*>(two)->threeButtons);
    EXPECT_TRUE(static_cast<VConfirmationMenu*>(three)->threeButtons);
    for (VMenu* menu : {options, controls, about, brightness, two, three})
    {
        delete menu;
    }
}
} // namespace

namespace
{
// A screen that opens another while the manager walks its queue (on Opened):
// the open is refused there, and the helper deletes the refused menu rather
// than leaving it to nobody (the sanitizer's leak check would see it).
class EagerMenu : public VMenu
{
public:
    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override
    {
        // The base class handles the command first, so the usual work on Opened is done before the
        // second open is tried.
        VMenu::HandleCommand(command, pointer);
        if (command.code == MenuCommand::Opened)
        {
            opened = screens::OpenScreen(new MarkerMenu("Eager"));
        }
    }
    // Starts as true, so a false afterwards proves that OpenScreen was reached and refused.
    bool opened = true;
};

TEST_F(SmallScreensTest, AScreenRefusedDuringTheQueueWalkIsDeletedNotLeaked)
{
    auto* menu = new EagerMenu();
    Open(menu);
    EXPECT_FALSE(menu->opened);
    // The one that remains is the EagerMenu itself; the refused marker is neither open nor waiting
    // in the queue.
    EXPECT_EQ(mgr->CountOpenAndQueued(), 1);
}
} // namespace
