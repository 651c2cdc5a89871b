// The joystick set-up wizard on a started game with a pad or a plain
// joystick on the null platform: which inputs answer a step, the repeat
// guard, and the translation pairs it writes (or leaves alone).
#include "ScreensFixture.h"

#include "input/BindingDesc.h"
#include "input/VDeviceTranslations.h"
#include "input/VInputActionMgr.h"
#include "input/VInputHandler.h"
#include "platform/Input.h"
#include "menus/VMenuLabel.h"
#include "screens/ScreenSupport.h"
#include "screens/VJoystickWizardMenu.h"

using namespace screentest;

namespace
{
constexpr int kKeyBackspace = 14;
constexpr int kKeyA = 30;

// Runs the wizard on the null platform, where a test sets the device's state itself. A controller
// is plugged before the wizard is opened, as its kind decides which column of inputs is asked for.
class JoystickWizardTest : public ScreensFixture
{
protected:
    // Open, also over another menu (whose out-transition comes first).
    void OpenOver(VMenu* menu)
    {
        ASSERT_TRUE(mgr->OpenMenu(menu));
        Settle();
        ASSERT_EQ(mgr->GetTopMenu(), menu);
        ASSERT_EQ(mgr->transition, VMenuMgr::kIdle);
    }
    void TearDown() override
    {
        // GetExisting, so that no table is created merely to be emptied. Cleared before the base
        // takes the game down, so no test finds another's records.
        if (VDeviceTranslations* t = VDeviceTranslations::GetExisting())
        {
            t->Clear();
        }
        ScreensFixture::TearDown();
    }
    // One controller listed and preferred: a pad in slot 0 or a joystick.
    void Plug(bool pad, uint16_t vendor, uint16_t product)
    {
        platform::ControllerInfo c;
        c.vendorId = vendor;
        c.productId = product;
        c.name = pad ? "Test Pad" : "Test Stick";
        c.productName = c.name;
        c.pad = pad;
        // Only a pad has a slot; -1 marks a plain joystick. PressPad writes to slot 0, so it needs
        // a pad plugged here.
        c.padSlot = pad ? 0 : -1;
        platform::NullInput::Get().SetControllers({c});
        platform::NullInput::Get().SetPreferredController(0);
        if (pad)
        {
            platform::NullInput::Get().SetPadConnected(0, true);
        }
    }
    VJoystickWizardMenu* OpenWizard()
    {
        auto* wizard = new VJoystickWizardMenu();
        OpenOver(wizard);
        return wizard;
    }
    void PressPad(uint16_t buttons)
    {
        platform::PadState s;
        // The packet number goes up with each state, as XInput does to mark a change. A press
        // takes two frames, one down and one up, which the repeat guard test counts on.
        s.packet = ++packet;
        s.buttons = buttons;
        platform::NullInput::Get().SetPadState(0, s);
        RunFrame();
        s.packet = ++packet;
        s.buttons = 0;
        platform::NullInput::Get().SetPadState(0, s);
        RunFrame();
    }
    void SkipRest(VJoystickWizardMenu* wizard)
    {
        // Backspace answers a step with its default. The loop stops at the last step or as soon as
        // the wizard is done, so no key is sent to a menu that has finished.
        while (wizard->stepIndex < VJoystickWizardMenu::kStepCount && !wizard->done)
        {
            Tap(kKeyBackspace);
        }
    }
    static uint32_t RecordCount()
    {
        uint32_t n = 0;
        for (auto it = VDeviceTranslations::GetInstance()->GetRecords().Begin(); it.IsValid(); it.Next())
        {
            ++n;
        }
        return n;
    }
    static uint32_t Key(uint16_t vendor, uint16_t product) { return VDeviceTranslations::MakeKey(vendor, product); }
    uint32_t packet = 0;
};

TEST_F(JoystickWizardTest, SwappedFaceButtonsOnAPadGiveTwoPairs)
{
    Plug(true, 0x045E, 0x028E);
    VInputActionMgr* actions = VInputActionMgr::GetInstance();
    const HashedString group = HashedString::FromText("WizardTest");
    const HashedString jump = HashedString::FromText("Jump");
    ASSERT_NE(actions->AddGroup(group, false, true, false, false), nullptr);
    ASSERT_NE(actions->AddAction(group, jump, false), nullptr);
    actions->BindInput(group, jump, DefaultBinding::Pad(0x1000)); // the standard "a"
    VJoystickWizardMenu* wizard = OpenWizard();
    ASSERT_EQ(wizard->steps[0].defInput.input, ButtonInput::Pad);
    // The answers are crossed: "a" is 0x1000 and gets 0x2000, "b" is 0x2000 and gets 0x1000. Each
    // differs from its default and gives a pair; the skipped steps give none, so two are left. The
    // buttons differ, so the repeat guard does not hold up the second.
    PressPad(0x2000); // asked for "a"
    PressPad(0x1000); // asked for "b"
    EXPECT_EQ(wizard->stepIndex, 2);
    SkipRest(wizard);
    EXPECT_TRUE(wizard->done);
    Settle();
    EXPECT_EQ(mgr->GetTopMenu(), nullptr);

    const VDeviceTranslation* record = VDeviceTranslations::GetInstance()->Find(Key(0x045E, 0x028E));
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->pairs.count, 2u);
    EXPECT_FALSE(BindingDesc::Differs(record->pairs[0].defInput, DefaultBinding::Pad(0x1000)));
    EXPECT_FALSE(BindingDesc::Differs(record->pairs[0].newInput, DefaultBinding::Pad(0x2000)));
    EXPECT_FALSE(BindingDesc::Differs(record->pairs[1].defInput, DefaultBinding::Pad(0x2000)));
    EXPECT_FALSE(BindingDesc::Differs(record->pairs[1].newInput, DefaultBinding::Pad(0x1000)));
    EXPECT_EQ(record->name, VInputHandler::GetExisting()->GetCurrentDeviceDisplayName());
    // The action was bound before the wizard ran, so this shows that existing bindings are
    // translated again when the record is written.
    const VInputAction* action = actions->GetAction(group, jump);
    ASSERT_EQ(action->effectiveBindings.count, 1u);
    EXPECT_FALSE(BindingDesc::Differs(action->effectiveBindings[0], DefaultBinding::Pad(0x2000)))
        << "a binding to \"a\" answers the pad's 0x2000 button at once";
}

TEST_F(JoystickWizardTest, AnsweringEveryStepWithItsDefaultEmptiesTheRecord)
{
    Plug(false, 0x1234, 0x5678);
    // An old pair from an earlier run. Skipping each step has to remove it, which shows that the
    // wizard replaces the list and does not add to it.
    VDeviceTranslations::GetInstance()->GetOrCreate(Key(0x1234, 0x5678)).pairs.Add(
        BindingTranslation{DefaultBinding::Joy(1), DefaultBinding::Joy(7)});
    VJoystickWizardMenu* wizard = OpenWizard();
    ASSERT_EQ(wizard->steps.count, 24u);
    EXPECT_FALSE(BindingDesc::Differs(wizard->steps[0].defInput, DefaultBinding::Joy(1)))
        << "a plain joystick gets the joystick column";
    SkipRest(wizard);
    Settle();
    const VDeviceTranslation* record = VDeviceTranslations::GetInstance()->Find(Key(0x1234, 0x5678));
    // The record itself stays, with no pairs in it.
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->pairs.count, 0u);
}

TEST_F(JoystickWizardTest, KeyboardAndMouseNeverAnswer)
{
    Plug(true, 0x045E, 0x028E);
    struct Case
    {
        const char* name;
        platform::MouseState mouse;
        int key;
    };
    platform::MouseState moved;
    moved.x = 11;
    platform::MouseState clicked;
    clicked.buttons[0] = 0x80;
    // One wizard serves the three cases, so its step has to stay at 0 throughout. The 11 counts
    // are one more than the 10 the bindings menu ignores: a movement that would be captured there
    // is not an answer here.
    const Case cases[] = {
        {"a letter key", {}, kKeyA},
        {"a mouse button", clicked, -1},
        {"the mouse moved 11 counts", moved, -1},
    };
    VJoystickWizardMenu* wizard = OpenWizard();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.key >= 0)
        {
            Tap(c.key);
        }
        else
        {
            platform::NullInput::Get().SetMouse(c.mouse);
            RunFrame();
            // Back to rest for a frame, so the click or movement does not run on into the next
            // case.
            platform::NullInput::Get().SetMouse(platform::MouseState{});
            RunFrame();
        }
        EXPECT_EQ(wizard->stepIndex, 0);
        EXPECT_FALSE(wizard->done);
    }
    // Without this, a wizard that took no input at all would pass as well.
    PressPad(0x1000);
    EXPECT_EQ(wizard->stepIndex, 1) << "the pad still answers";
}

TEST_F(JoystickWizardTest, TheSameButtonWithinTheGuardAnswersOnce)
{
    Plug(true, 0x045E, 0x028E);
    VJoystickWizardMenu* wizard = OpenWizard();
    PressPad(0x1000);
    ASSERT_EQ(wizard->stepIndex, 1);
    // Refused, so step 1 is still open and the next press, 0x4000, answers it. After the wait
    // 0x4000 is taken once more, for step 2, which is why captured[2] holds it.
    PressPad(0x1000); // 2 frames later: within 0.2 s
    EXPECT_EQ(wizard->stepIndex, 1);
    PressPad(0x4000); // a different button is taken at once
    EXPECT_EQ(wizard->stepIndex, 2);
    RunFrames(13); // past 0.2 s
    PressPad(0x4000);
    EXPECT_EQ(wizard->stepIndex, 3);
    EXPECT_FALSE(BindingDesc::Differs(wizard->captured[2], DefaultBinding::Pad(0x4000)));
}

TEST_F(JoystickWizardTest, EscapeCancelsAndLeavesTheRecordAlone)
{
    Plug(true, 0x045E, 0x028E);
    VDeviceTranslations::GetInstance()->GetOrCreate(Key(0x045E, 0x028E)).pairs.Add(
        BindingTranslation{DefaultBinding::Pad(0x1000), DefaultBinding::Pad(0x2000)});
    VJoystickWizardMenu* wizard = OpenWizard();
    // One step is answered with a button that is not its default, so there is something to write;
    // Escape has to throw it away and leave the single pair stored above.
    PressPad(0x4000);
    Tap(kKeyEscape);
    EXPECT_TRUE(wizard->done);
    Settle();
    EXPECT_EQ(mgr->GetTopMenu(), nullptr);
    EXPECT_EQ(VDeviceTranslations::GetInstance()->Find(Key(0x045E, 0x028E))->pairs.count, 1u);
}

TEST_F(JoystickWizardTest, EscapeWhileTheFinishedWizardClosesLeavesTheMenuBelow)
{
    Plug(true, 0x045E, 0x028E);
    auto* below = new MarkerMenu("Joysticks");
    OpenOver(below);
    VJoystickWizardMenu* wizard = OpenWizard();
    SkipRest(wizard);
    ASSERT_TRUE(wizard->done);
    // Sent without a Settle after the last step, so the wizard is done but still closing. Escape
    // must not pass through it and close the menu below too.
    Tap(kKeyEscape);
    Settle();
    EXPECT_EQ(mgr->GetTopMenu(), below);
}

TEST_F(JoystickWizardTest, WithoutAControllerNothingIsWritten)
{
    platform::NullInput::Get().SetControllers({});
    // With no device, vendor and product are both 0 and would give this very key. Skipping all
    // steps empties a device's record, so a pair that survives shows that nothing was written.
    VDeviceTranslations::GetInstance()->GetOrCreate(0).pairs.Add(
        BindingTranslation{DefaultBinding::Joy(1), DefaultBinding::Joy(2)});
    // Counted after record 0 was made, so an equal count at the end means that no other record was
    // added either.
    const uint32_t records = RecordCount();
    VJoystickWizardMenu* wizard = OpenWizard();
    SkipRest(wizard);
    EXPECT_TRUE(wizard->done);
    Settle();
    EXPECT_EQ(mgr->GetTopMenu(), nullptr);
    const VDeviceTranslation* zero = VDeviceTranslations::GetInstance()->Find(0);
    ASSERT_NE(zero, nullptr);
    ASSERT_EQ(zero->pairs.count, 1u) << "the record of vendor and product 0 is not rewritten";
    EXPECT_EQ(RecordCount(), records);
}

TEST_F(JoystickWizardTest, TheGlyphLineShowsBothSetsOfTheAskedControl)
{
    Plug(false, 0x1234, 0x5678);
    VJoystickWizardMenu* wizard = OpenWizard();
    // Built from the same image tokens and text as the label: the Xbox glyph before the middle
    // text and the PlayStation one after it, both for "a", the control of the first step.
    const VString expected =
        (VString("<img>xbox:a:no<img> ") + screens::MenuText("JoysticksMenu", "WizardGuide2") + " <img>ps:a:no<img>")
            .ExpandImageTokens();
    EXPECT_EQ(wizard->glyphLabel->GetText(), expected);
    EXPECT_EQ(wizard->guideLabel->GetText(),
              screens::MenuText("JoysticksMenu", "WizardGuide1")
                  .Replace(VString("%s"), screens::MenuText("JoysticksMenu", "WizardGuide1_Button")));
    // The step is set by hand, so the texts have to be refreshed by hand as well. Step 12 asks for
    // a stick direction, and the guide then says the axis word in place of the button word.
    wizard->stepIndex = 12; // "lsy-"
    wizard->UpdateGuideTexts();
    EXPECT_EQ(wizard->guideLabel->GetText(),
              screens::MenuText("JoysticksMenu", "WizardGuide1")
                  .Replace(VString("%s"), screens::MenuText("JoysticksMenu", "WizardGuide1_Axis")));
}
} // namespace
