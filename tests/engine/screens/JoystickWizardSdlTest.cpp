// The joystick set-up wizard taught with an SDL virtual joystick under the
// offscreen driver: the game started on the real backend lists the device,
// the wizard takes its buttons as the player presses them, and the pairs it
// writes make a standard binding answer to the device's own button.
#include "ScreensFixture.h"

#include "input/BindingDesc.h"
#include "input/VDeviceTranslations.h"
#include "input/VInputActionMgr.h"
#include "input/VInputHandler.h"
#include "platform/Backend.h"
#include "platform/InputVirtual.h"
#include "platform/Window.h"
#include "screens/VJoystickWizardMenu.h"

#include <cstdlib>

using namespace screentest;

namespace
{
constexpr uint8_t kKeyBackspace = 14;
constexpr uint16_t kVendor = 0x1234;
constexpr uint16_t kProduct = 0x5678;

// Starts the game itself and does not build on ScreensFixture, because the real backend has to be
// chosen before the game exists. The virtual joystick is attached only after the start, so the
// game has to notice it while running.
class JoystickWizardSdlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The 0 keeps a driver the caller has set. If that is another one, the test is skipped;
        // TearDown still runs then, with game null and stick at -1, so it checks both.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        if (driver == nullptr || std::string(driver) != "offscreen")
        {
            GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
        }
        // The offscreen window never gets the focus, and SDL drops the
        // presses of a program without it; this stands in for the focus.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        // Switched before the old application is destroyed and the new one started, so that
        // preinit already finds the real backend.
        platform::SetBackendKind(platform::BackendKind::Real);
        VCoreApp::DestroyInstance();
        game = new ScreensGame();
        VCoreApp::SetStored(game);
        game->preinit();
        shelltest::PassThrottle(*game);
        ASSERT_FALSE(game->IsStartupFailed());
        game->ApplyFrameRates(0.0f, 64.0f, 0.0f, 64.0f);
        mgr = VMenuMgr::GetInstance();
        // A plain joystick that numbers its face buttons a, b, x, y from 0.
        platform::VirtualControllerDesc desc;
        // Not a pad, so the wizard asks for joystick button numbers and not for pad button bits.
        desc.pad = false;
        desc.vendorId = kVendor;
        desc.productId = kProduct;
        desc.name = "Wizard Stick";
        desc.buttons = 12;
        desc.hats = 1;
        stick = platform::AttachVirtualController(desc);
        if (stick < 0)
        {
            GTEST_SKIP() << "no SDL virtual joystick";
        }
        ASSERT_TRUE(platform::SetVirtualKeyboardFocus(true));
    }
    void TearDown() override
    {
        if (game != nullptr)
        {
            // The learned pairs are dropped while the game is still up, so they cannot reach
            // another test.
            if (VDeviceTranslations* t = VDeviceTranslations::GetExisting())
            {
                t->Clear();
            }
            game->Exiting();
            game->Shutdown();
        }
        if (stick >= 0)
        {
            // Detached after the game has shut down but before the null backend returns, as the
            // device belongs to the real one.
            platform::DetachVirtualController(stick);
            platform::SetVirtualKeyboardFocus(false);
        }
        platform::SetBackendKind(platform::BackendKind::Null);
        unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
    }
    void RunFrame()
    {
        // SDL's events are pumped first so that the frame sees the newest button state. The frame
        // then works out how many fixed ticks are due, these run, and Update comes last.
        platform::PumpWindowEvents();
        shelltest::Frame(*game, 1.0 / 64.0);
        for (int32_t i = 0; i < game->GetTiming().stepCount; ++i)
        {
            game->FixedTick();
        }
        game->Update();
    }
    void RunFrames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            RunFrame();
        }
    }
    void PressButton(int32_t button)
    {
        ASSERT_TRUE(platform::SetVirtualButton(stick, button, true));
        RunFrame();
        ASSERT_TRUE(platform::SetVirtualButton(stick, button, false));
        // 14 frames of 1/64 s are about 0.219 s, just longer than the 0.2 s in which a repeated
        // button is ignored.
        RunFrames(14); // past the repeat guard
    }
    void TapKey(uint8_t key)
    {
        ASSERT_TRUE(platform::PushVirtualKey(key, true));
        // The key is held for a whole frame before it goes up, as a press and release within one
        // frame could go unseen.
        RunFrame();
        ASSERT_TRUE(platform::PushVirtualKey(key, false));
        RunFrame();
    }

    shelltest::ShellEnvironment env;
    ScreensGame* game = nullptr;
    VMenuMgr* mgr = nullptr;
    int32_t stick = -1;
};

bool Same(const BindingDesc& a, const BindingDesc& b)
{
    return !BindingDesc::Differs(a, b);
}

TEST_F(JoystickWizardSdlTest, TheDevicesOwnButtonsBecomeItsTranslation)
{
    VInputActionMgr* actions = VInputActionMgr::GetInstance();
    const HashedString group = HashedString::FromText("WizardTest");
    const HashedString jump = HashedString::FromText("Jump");
    ASSERT_NE(actions->AddGroup(group, false, true, false, false), nullptr);
    ASSERT_NE(actions->AddAction(group, jump, false), nullptr);
    actions->BindInput(group, jump, DefaultBinding::Joy(1)); // the standard "a"

    auto* wizard = new VJoystickWizardMenu();
    ASSERT_TRUE(mgr->OpenMenu(wizard));
    // 48 frames are 0.75 s, enough for the menu's opening transition, so the first press meets a
    // wizard that is already asking.
    RunFrames(48);
    ASSERT_EQ(mgr->GetTopMenu(), wizard);
    const VInputDevice* device = VInputHandler::GetExisting()->GetSelectedDevice();
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->vendorId, kVendor);
    ASSERT_FALSE(Same(wizard->steps[0].defInput, DefaultBinding::Pad(0x1000))) << "the joystick column";

    // The standard numbers are a = 1, b = 2, x = 0, y = 3, while this device has a = 0, b = 1, x =
    // 2, y = 3. The first three differ and give the pairs 1 to 0, 2 to 1 and 0 to 2; y matches and
    // gives none.
    for (int32_t button : {0, 1, 2, 3}) // a, b, x, y
    {
        PressButton(button);
    }
    ASSERT_EQ(wizard->stepIndex, 4);
    // Backspace passes over a step and keeps its default, which adds no pair, so the four presses
    // above are the only source of pairs.
    while (!wizard->done)
    {
        TapKey(kKeyBackspace);
    }
    RunFrames(48);
    EXPECT_EQ(mgr->GetTopMenu(), nullptr);

    const VDeviceTranslation* record =
        VDeviceTranslations::GetInstance()->Find(VDeviceTranslations::MakeKey(kVendor, kProduct));
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->pairs.count, 3u) << "y is button 3 on both";
    EXPECT_TRUE(Same(record->pairs[0].defInput, DefaultBinding::Joy(1)));
    EXPECT_TRUE(Same(record->pairs[0].newInput, DefaultBinding::Joy(0)));
    EXPECT_TRUE(Same(record->pairs[1].defInput, DefaultBinding::Joy(2)));
    EXPECT_TRUE(Same(record->pairs[1].newInput, DefaultBinding::Joy(1)));
    EXPECT_TRUE(Same(record->pairs[2].defInput, DefaultBinding::Joy(0)));
    EXPECT_TRUE(Same(record->pairs[2].newInput, DefaultBinding::Joy(2)));

    // The standard "a" binding now reads the device's button 0.
    const VInputAction* action = actions->GetAction(group, jump);
    ASSERT_NE(action, nullptr);
    // The action is still bound to Joy(1); effectiveBindings holds what is read after translation.
    ASSERT_EQ(action->effectiveBindings.count, 1u);
    EXPECT_TRUE(Same(action->effectiveBindings[0], DefaultBinding::Joy(0)));
    // Held for one frame without release, so that the handler's current state has button 0 down
    // when the binding is evaluated below.
    ASSERT_TRUE(platform::SetVirtualButton(stick, 0, true));
    RunFrame();
    const VInputHandler* input = VInputHandler::GetExisting();
    bool active = false;
    bool mouse = false;
    EXPECT_FLOAT_EQ(EvaluateBinding(action->effectiveBindings[0], input->current, input->rest, active, mouse), 1.0f);
    ASSERT_TRUE(platform::SetVirtualButton(stick, 0, false));
}
} // namespace
