// The base game object: accessors, slot defaults, pause, cursor mode, hot
// keys, render and the stopwatch.
#include "ShellTestSupport.h"
#include "engine/foundation/NoStoredAppTest.h"

#include "audio/VAudioMgr.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VCoreApp.h"
#include "input/VInputActionMgr.h"
#include "input/VInputHandler.h"
#include "input/VInputRecorder.h"
#include "menus/VMenu.h"
#include "menus/VMenuMgr.h"
#include "platform/Window.h"
#include "platform/null/NullWindow.h"
#include "renderer/VRenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace shelltest;

namespace
{

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

class BaseGameTest : public ::testing::Test
{
protected:
    ShellEnvironment env;
    CountingGame& game = *env.game;

    // Puts the window into the state the hot key and cursor tests need: visible, focused, and
    // marked as shown in the game's own flag, which is separate from the window's. The cast holds
    // because the tests run on the null platform. The game keeps the window, so callers must not
    // delete it.
    platform::NullWindow* GiveWindow()
    {
        game.SetWindow(platform::CreateWindow(platform::WindowDesc{}));
        auto* window = static_cast<platform::NullWindow*>(game.GetWindow());
        window->Show();
        window->SimulateFocus(true);
        game.SetWindowShown(true);
        return window;
    }

    // Presses a key for one frame of hot keys, with the modifiers held.
    void Press(uint8_t key, std::initializer_list<uint8_t> held = {})
    {
        VInputHandler* input = VInputHandler::GetInstance();
        // Comes before the key arrays are written, so that the state set below is the one the hot
        // keys read.
        input->Update(0.0f, 1);
        for (uint8_t h : held)
        {
            // A held key is set in both the current and the previous state, so it counts as down
            // but not as newly pressed. The key under test is set in the current state alone,
            // which makes it a fresh press. 0x80 is the bit that marks a key as down.
            input->current.keys[h] = 0x80;
            input->previous.keys[h] = 0x80;
        }
        input->current.keys[key] = 0x80;
        // The qualified name calls the engine's Update directly and bypasses any override in
        // CountingGame.
        game.VBaseGame::Update();
        // Both states are cleared, so the same key can be pressed again by the next call and
        // counts as new, and no modifier stays held.
        std::memset(input->current.keys, 0, sizeof(input->current.keys));
        std::memset(input->previous.keys, 0, sizeof(input->previous.keys));
    }
};

class BaseGameAccessors : public NoStoredAppTest
{
};

TEST_F(BaseGameAccessors, GameObjectIsWhatBothAccessorsReturn)
{
    // An exiting flag left set by an earlier test would stop the accessors from creating anything,
    // so it is cleared first.
    VCoreApp::SetExiting(false);
    auto* game = new VBaseGame();
    VCoreApp::SetStored(game);
    EXPECT_EQ(VBaseGame::GetInstance(), game);
    EXPECT_EQ(VCoreApp::GetInstance(), game);
    VCoreApp::DestroyInstance();
}

TEST_F(BaseGameAccessors, AccessorCreatesAPlainGameOnce)
{
    VCoreApp::SetExiting(false);
    ASSERT_EQ(VCoreApp::GetStored(), nullptr);
    // Nothing is stored yet, so asking through the game class creates a full game; the later calls
    // must return the same object and not a second one.
    VBaseGame* first = VBaseGame::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->IsCoreApp());
    EXPECT_EQ(VBaseGame::GetInstance(), first);
    EXPECT_EQ(VCoreApp::GetInstance(), first);
    VCoreApp::DestroyInstance();
}

TEST_F(BaseGameAccessors, ABareCoreAppIsNoGame)
{
    VCoreApp::SetExiting(false);
    // The reverse order of the test above: asked first through the core class, the accessor
    // creates a bare core app.
    VCoreApp* bare = VCoreApp::GetInstance();
    ASSERT_NE(bare, nullptr);
    // The stored object is not a game, so the accessor must return null. Handing it out as a game
    // would be a wrong cast, and replacing it would break the pointer the caller above holds.
    EXPECT_EQ(VBaseGame::GetInstance(), nullptr);
    EXPECT_EQ(VCoreApp::GetStored(), bare);
    VCoreApp::DestroyInstance();
}

TEST_F(BaseGameAccessors, NothingIsCreatedWhileExiting)
{
    ASSERT_EQ(VCoreApp::GetStored(), nullptr);
    // Whatever an earlier test in this process left alive would be reachable.
    VRenderer::DestroyInstance();
    VInputHandler::DestroyInstance();
    VInputActionMgr::DestroyInstance();
    VInputRecorder::DestroyInstance();
    VAudioMgr::DestroyInstance();
    VMenuMgr::DestroyInstance();
    // Set after the services are gone: the flag stops creation but does not hide an object that
    // already exists, as the next test shows.
    VCoreApp::SetExiting(true);
    EXPECT_EQ(VCoreApp::GetInstance(), nullptr);
    EXPECT_EQ(VBaseGame::GetInstance(), nullptr);
    EXPECT_EQ(VRenderer::GetInstance(), nullptr);
    EXPECT_EQ(VInputHandler::GetInstance(), nullptr);
    EXPECT_EQ(VInputActionMgr::GetInstance(), nullptr);
    EXPECT_EQ(VInputRecorder::GetInstance(), nullptr);
    EXPECT_EQ(VAudioMgr::GetInstance(), nullptr);
    EXPECT_EQ(VMenuMgr::GetInstance(), nullptr);
    // The second group asks without creating, which proves that the calls above left nothing
    // behind besides returning null.
    EXPECT_EQ(VCoreApp::GetStored(), nullptr);
    EXPECT_EQ(VRenderer::GetExisting(), nullptr);
    EXPECT_EQ(VInputHandler::GetExisting(), nullptr);
    EXPECT_EQ(VInputActionMgr::GetExisting(), nullptr);
    EXPECT_EQ(VInputRecorder::GetExisting(), nullptr);
    EXPECT_EQ(VAudioMgr::GetExisting(), nullptr);
    EXPECT_EQ(VMenuMgr::GetExisting(), nullptr);
    // The flag is shared by the whole process, so it is reset for the tests that follow.
    VCoreApp::SetExiting(false);
}

TEST_F(BaseGameAccessors, ExistingServicesStayReachableWhileExiting)
{
    VCoreApp::SetExiting(false);
    // Created before the flag is set. Shutdown code can thus still reach a service that is alive.
    VAudioMgr* audio = VAudioMgr::GetInstance();
    VCoreApp::SetExiting(true);
    EXPECT_EQ(VAudioMgr::GetInstance(), audio);
    VCoreApp::SetExiting(false);
    VAudioMgr::DestroyInstance();
}

TEST_F(BaseGameAccessors, ConstructionClearsTheExitingFlag)
{
    VCoreApp::SetExiting(true);
    VBaseGame game;
    EXPECT_FALSE(VCoreApp::IsExiting());
}

TEST_F(BaseGameTest, LoggingIsForcedUntilReleasedAndBareAppDoesNotLog)
{
    // A new game starts with logging forced on, so it logs before any configuration variable
    // exists.
    EXPECT_TRUE(game.DoLogging());
    VCoreApp bare;
    EXPECT_FALSE(bare.DoLogging());

    // Before the variable exists, setting it changes nothing.
    game.SetForceLogging(false);
    game.SetDoLogging(true);
    EXPECT_FALSE(game.DoLogging());

    VConfigVarMgr::GetInstance()->RegisterBool(HashedString::None(), Id("DoLogging"), true);
    EXPECT_TRUE(game.DoLogging());
    game.SetDoLogging(false);
    EXPECT_FALSE(game.DoLogging());

    // While forced, the variable is neither asked nor written.
    game.SetForceLogging(true);
    // Tries to write while logging is forced. After the release below the variable still holds the
    // false from before, so this call did not reach it.
    game.SetDoLogging(true);
    EXPECT_TRUE(game.DoLogging());
    game.SetForceLogging(false);
    EXPECT_FALSE(game.DoLogging());
}

TEST_F(BaseGameTest, QuickStartModeAndEngineVersion)
{
    EXPECT_EQ(game.GetQuickStartMode(), 0);
    VConfigVarMgr::GetInstance()->RegisterBool(HashedString::None(), Id("QuickStart"), false);
    // Forcing wins over the variable and has its own result: 2 when forced, 1 when the variable is
    // set, 0 when neither holds or the variable does not exist.
    game.SetForcedQuickStart(true);
    EXPECT_EQ(game.GetQuickStartMode(), 2);
    game.SetForcedQuickStart(false);
    VConfigVarMgr::GetInstance()->ParseValue(HashedString::None(), Id("QuickStart"), "1");
    EXPECT_EQ(game.GetQuickStartMode(), 1);

    EXPECT_EQ(game.GetEngineVersion(), 0);
    // The same key in another section must not be taken for the engine version, so the result
    // stays 0, as with an empty store.
    const char* other = "[Other]\r\nEngineVersion=9\r\n";
    game.GetVersionStore().ReadText(other, static_cast<int32_t>(std::strlen(other)));
    EXPECT_EQ(game.GetEngineVersion(), 0);
    const char* text = "[Version]\r\nEngineVersion=7\r\n";
    game.GetVersionStore().ReadText(text, static_cast<int32_t>(std::strlen(text)));
    EXPECT_EQ(game.GetEngineVersion(), 7);
    // The number is padded with zeros to four digits: 7 becomes 0007.
    EXPECT_STREQ(game.GetEngineVersionText(), "1.10.0007");
}

TEST_F(BaseGameTest, SlotDefaults)
{
    VBaseGame& base = game;
    EXPECT_STREQ(base.GetGameFolderName(), "VOST Base Game");
    EXPECT_STREQ(base.GetConfigFolder(), "Config\\");
    EXPECT_STREQ(base.GetConfigFileName(), "Config.ini");
    EXPECT_STREQ(base.GetWindowTitle(), "VOST Base Game");
    EXPECT_EQ(base.GetFrameTimeCount(), 16);
    EXPECT_EQ(base.GetStepCountCount(), 32);
    EXPECT_EQ(base.GetSfxGroupId(), Id("__VOST_AudioGroup_SFX"));
    EXPECT_EQ(base.GetBgmGroupId(), Id("__VOST_AudioGroup_BGM"));
    EXPECT_EQ(base.GetSpriteGroupName(), Id("__VOST_Default_Group"));
    EXPECT_FLOAT_EQ(base.GetDefaultFieldOfView(), 75.0f);
    EXPECT_FLOAT_EQ(base.GetDefaultMinGameFPS(), 10.0f);
    EXPECT_FLOAT_EQ(base.GetDefaultMusicVolume(), 0.3f);
    EXPECT_FALSE(base.GetDefaultHighPerfMode());
    EXPECT_EQ(base.GetPlinthGameId(), 0);
    EXPECT_FALSE(base.AllowConsoleInDemoMode());
    EXPECT_TRUE(base.ShowsTitleImage());
    EXPECT_TRUE(base.GetPlayerHandle().IsNull());
    // The opposite of HighPerfMode: effects are allowed while the variable does not exist, and
    // setting it turns them off.
    EXPECT_TRUE(base.AllowsEffects());
    VConfigVarMgr::GetInstance()->RegisterBool(HashedString::None(), Id("HighPerfMode"), true);
    EXPECT_FALSE(base.AllowsEffects());
}

TEST_F(BaseGameTest, FrameRateCallbackReadsTheVariablesOrTheDefaults)
{
    // A static callback that has to find the game by itself. With no variables registered it uses
    // the defaults: 1/10 = 0.1 s as the longest frame, no fixed step, and 1/60 s for recording.
    VBaseGame::OnFrameRatesChanged();
    EXPECT_FLOAT_EQ(game.GetTiming().maxGameDelta, 0.1f);
    EXPECT_FLOAT_EQ(game.GetTiming().fixedGameStep, 0.0f);
    EXPECT_FLOAT_EQ(game.GetTiming().recordingStep, 1.0f / 60.0f);

    VConfigVarMgr* mgr = VConfigVarMgr::GetInstance();
    // Registered with the callback, so the ParseValue calls below update the timing without a
    // direct call. 50 gives a step of 1/50 = 0.02 s.
    mgr->RegisterFloat(HashedString::None(), Id("FixedGameFPS"), 0.0f, &VBaseGame::OnFrameRatesChanged);
    mgr->RegisterFloat(HashedString::None(), Id("MinGameFPS"), 10.0f, &VBaseGame::OnFrameRatesChanged);
    mgr->ParseValue(HashedString::None(), Id("FixedGameFPS"), "50");
    mgr->ParseValue(HashedString::None(), Id("MinGameFPS"), "0");
    EXPECT_FLOAT_EQ(game.GetTiming().fixedGameStep, 0.02f);
    // A rate of 0 gives a delta of 0 and is not divided by.
    EXPECT_FLOAT_EQ(game.GetTiming().maxGameDelta, 0.0f);
    EXPECT_FLOAT_EQ(VInputRecorder::GetInstance()->step, 1.0f / 60.0f);
}

TEST_F(BaseGameTest, PauseRequestsAreCounted)
{
    game.SetPaused(false); // extra release at 0: ignored
    EXPECT_EQ(game.pauseOff, 0);
    game.SetPaused(true);
    // The second request raises the count to 2 but does not call the pause hook again. The hooks
    // fire on the steps from 0 to 1 and from 1 to 0, so the game resumes when the last request is
    // released.
    game.SetPaused(true);
    EXPECT_EQ(game.pauseOn, 1);
    EXPECT_EQ(game.GetPauseCount(), 2);
    EXPECT_TRUE(VInputHandler::GetInstance()->paused);
    game.SetPaused(false);
    EXPECT_EQ(game.pauseOff, 0);
    game.SetPaused(false);
    EXPECT_EQ(game.pauseOff, 1);
    EXPECT_FALSE(VInputHandler::GetInstance()->paused);
    // One release too many must not take the count below 0, or the next pause request would go
    // unnoticed.
    game.SetPaused(false);
    EXPECT_EQ(game.pauseOff, 1);
    EXPECT_EQ(game.GetPauseCount(), 0);
}

TEST_F(BaseGameTest, MouseModeFollowsModalUiWithKeyboardAndMouse)
{
    platform::NullWindow* window = GiveWindow();
    game.UpdateCursorClip(true);
    EXPECT_FALSE(game.IsMouseMode());
    EXPECT_FALSE(window->IsCursorShown());
    EXPECT_TRUE(window->IsCursorConfined()); // focused, game mode

    window->SimulateCursor(100, 50);
    ASSERT_TRUE(VMenuMgr::GetInstance()->OpenMenu(new VMenu()));
    game.UpdateCursorClip(false);
    EXPECT_TRUE(game.IsMouseMode());
    EXPECT_TRUE(window->IsCursorShown());
    EXPECT_FALSE(window->IsCursorConfined());

    // With the modal menu gone the mode falls back to game mode, without any call that sets it
    // directly.
    VMenuMgr::GetInstance()->DestroyAll();
    game.UpdateCursorClip(false);
    EXPECT_FALSE(game.IsMouseMode());
    EXPECT_FALSE(window->IsCursorShown());

    // A pad user never enters mouse mode.
    VInputActionMgr::GetInstance()->deviceMode = VInputActionMgr::kXInputPad;
    VMenuMgr::GetInstance()->OpenMenu(new VMenu());
    game.UpdateCursorClip(false);
    EXPECT_FALSE(game.IsMouseMode());
}

TEST_F(BaseGameTest, LockCursorClipsEvenInMouseMode)
{
    platform::NullWindow* window = GiveWindow();
    // Without this variable an open menu frees the cursor, as the test above shows; with it the
    // cursor stays confined while mouse mode is still on.
    VConfigVarMgr::GetInstance()->RegisterBool(Id("Input"), Id("LockCursor"), true);
    VMenuMgr::GetInstance()->OpenMenu(new VMenu());
    game.UpdateCursorClip(true);
    EXPECT_TRUE(game.IsMouseMode());
    EXPECT_TRUE(window->IsCursorConfined());
}

TEST_F(BaseGameTest, AltF4CallsExitingOnlyWithFocus)
{
    platform::NullWindow* window = GiveWindow();
    // Each step lacks one condition until the last: first focus is missing, then Alt. The third
    // press has both and uses the right Alt key, so either Alt key must be accepted.
    window->SimulateFocus(false);
    Press(VInputHandler::kKeyF4, {VInputHandler::kKeyLeftAlt});
    EXPECT_EQ(game.exitings, 0);
    window->SimulateFocus(true);
    Press(VInputHandler::kKeyF4);
    EXPECT_EQ(game.exitings, 0);
    Press(VInputHandler::kKeyF4, {VInputHandler::kKeyRightAlt});
    EXPECT_EQ(game.exitings, 1);
    EXPECT_TRUE(VCoreApp::IsExiting());
}

TEST_F(BaseGameTest, AltEnterTogglesFullscreen)
{
    GiveWindow();
    // The engine's variables: a windowed size smaller than the display.
    game.CachePrimaryMonitor();
    game.registerConfigVars();
    VConfigVarMgr* mgr = VConfigVarMgr::GetInstance();
    // Sets a known starting value, since the cases below are read as changes from windowed mode.
    mgr->ParseValue(Id("Video"), Id("Fullscreen"), "false");
    using K = VInputHandler;
    struct Case
    {
        uint8_t key;
        std::initializer_list<uint8_t> held;
        bool fullscreenAfter;
    };
    // The cases run in order on one variable and build on each other: the second turns fullscreen
    // on and the third turns it off again. Reordering them changes the expected values.
    const Case cases[] = {
        {K::kKeyEnter, {}, false},                   // Enter alone is no hot key
        {K::kKeyEnter, {K::kKeyLeftAlt}, true},      // on
        {K::kKeyPadEnter, {K::kKeyRightAlt}, false}, // and off again, keypad Enter too
        {K::kKeyPadEnter, {K::kKeyLeftCtrl}, false},
    };
    for (const Case& c : cases)
    {
        Press(c.key, c.held);
        EXPECT_EQ(mgr->GetVar(Id("Video"), Id("Fullscreen"))->value.b, c.fullscreenAfter)
            << "key " << int(c.key);
    }
}

TEST_F(BaseGameTest, DevModeCtrlKeysToggleSettingsAndRecorder)
{
    GiveWindow();
    VConfigVarMgr* mgr = VConfigVarMgr::GetInstance();
    mgr->RegisterBool(HashedString::None(), Id("ShowFPS"), false);
    mgr->RegisterBool(Id("Audio"), Id("Mute"), false);
    mgr->RegisterBool(HashedString::None(), Id("DevMode"), false);
    // The last argument is the recording rate: 25 frames a second give the recorder's step of 1/25
    // = 0.04 s checked below.
    game.ApplyFrameRates(0.0f, 0.0f, 0.0f, 25.0f);

    Press(VInputHandler::kKeyF, {VInputHandler::kKeyLeftCtrl});
    EXPECT_FALSE(mgr->GetVar(HashedString::None(), Id("ShowFPS"))->value.b); // DevMode off

    mgr->ParseValue(HashedString::None(), Id("DevMode"), "1");
    Press(VInputHandler::kKeyF, {VInputHandler::kKeyLeftCtrl});
    Press(VInputHandler::kKeyM, {VInputHandler::kKeyRightCtrl});
    EXPECT_TRUE(mgr->GetVar(HashedString::None(), Id("ShowFPS"))->value.b);
    EXPECT_TRUE(mgr->GetVar(Id("Audio"), Id("Mute"))->value.b);

    VInputRecorder* recorder = VInputRecorder::GetInstance();
    Press(VInputHandler::kKeyR, {VInputHandler::kKeyLeftCtrl});
    EXPECT_EQ(recorder->state, VInputRecorder::kRecording);
    EXPECT_FLOAT_EQ(recorder->step, 0.04f);
    // The second Ctrl+R ends the recording, so that Ctrl+P finds something to play.
    Press(VInputHandler::kKeyR, {VInputHandler::kKeyLeftCtrl});
    Press(VInputHandler::kKeyP, {VInputHandler::kKeyLeftCtrl});
    EXPECT_EQ(recorder->state, VInputRecorder::kPlaying);
}

TEST_F(BaseGameTest, RenderResetsALostDeviceInsteadOfDrawing)
{
    VRenderer* renderer = VRenderer::GetInstance();
    renderer->deviceLost = true;
    // Used as a marker: a rendered frame clears this flag, so finding it still set means that
    // nothing was drawn.
    renderer->outputRenderTargets = true;
    game.VBaseGame::Render();
    EXPECT_FALSE(renderer->deviceLost);
    EXPECT_TRUE(renderer->outputRenderTargets); // no frame was rendered

    // The first call spent its turn on the reset; this one finds the device usable and draws.
    game.VBaseGame::Render();
    EXPECT_FALSE(renderer->outputRenderTargets);
    EXPECT_TRUE(renderer->sceneRequested); // the presentation asks for the next scene
    EXPECT_FALSE(renderer->sceneOpen);
}

TEST_F(BaseGameTest, RenderDoesNothingOnceExiting)
{
    VRenderer* renderer = VRenderer::GetInstance();
    renderer->outputRenderTargets = true;
    game.Exiting();
    game.VBaseGame::Render();
    EXPECT_TRUE(renderer->outputRenderTargets);
}

TEST_F(BaseGameTest, ExitingHidesTheWindowAndStopsCreation)
{
    platform::NullWindow* window = GiveWindow();
    game.Exiting();
    EXPECT_TRUE(VCoreApp::IsExiting());
    EXPECT_FALSE(window->IsVisible());
    EXPECT_FALSE(game.IsWindowShown());
    EXPECT_EQ(VBaseGame::GetInstance(), &game); // the object itself stays
    EXPECT_EQ(VRenderer::GetInstance(), nullptr);
    EXPECT_EQ(VRenderer::GetExisting(), nullptr);
}

TEST_F(BaseGameTest, FrameRateRingIgnoresZeroDeltas)
{
    game.init();
    // No frame has run, so the delta is 0. It must not enter the ring, where its rate would be a
    // division by zero.
    game.GetFpsAverage(); // true delta 0
    EXPECT_FLOAT_EQ(game.GetAverageFrameRate(), 0.0f);
    Frame(game, 0.1);
    game.GetFpsAverage();
    // The average is taken over the whole ring of 16 even while it is not full: one sample of 1 /
    // 0.1 = 10 among 15 empty ones gives 10 / 16 = 0.625.
    EXPECT_NEAR(game.GetAverageFrameRate(), 10.0f / 16.0f, 1e-4f);
    // A full ring of 20 fps averages 20; older samples drop out.
    for (int i = 0; i < 16; ++i)
    {
        Frame(game, 0.05);
        game.GetFpsAverage();
    }
    EXPECT_NEAR(game.GetAverageFrameRate(), 20.0f, 1e-3f);
}

TEST_F(BaseGameTest, StopwatchRunsOnFrameDeltaWithIncreasingSplits)
{
    GiveWindow();
    VConfigVarMgr::GetInstance()->RegisterBool(HashedString::None(), Id("DevMode"), true);
    game.ApplyFrameRates(0.0f, 0.0f, 0.0f, 60.0f);
    // Gets the loop's start-up throttle out of the way, so the frame lengths given below are the
    // ones the stopwatch sees.
    PassThrottle(game);

    // The first key starts the stopwatch in a paused state, and Alt+P then lets it run. The time
    // therefore begins with the first frame after that.
    Press(VInputHandler::kKeyT, {VInputHandler::kKeyLeftAlt});
    EXPECT_TRUE(game.IsStopwatchRunning());
    EXPECT_TRUE(game.IsStopwatchPaused());
    Press(VInputHandler::kKeyP, {VInputHandler::kKeyLeftAlt});
    EXPECT_FALSE(game.IsStopwatchPaused());

    Frame(game, 0.5);
    // The elapsed time grows in Update by the delta of the frame just run, so each Frame call
    // needs its Update before a split.
    game.VBaseGame::Update();
    EXPECT_NEAR(game.GetStopwatchElapsed(), 0.5f, 1e-5f);
    game.StopwatchSplit();
    game.StopwatchSplit(); // twice in the same frame: once
    EXPECT_EQ(game.GetStopwatchLaps().count, 1u);
    Frame(game, 0.25);
    game.VBaseGame::Update();
    game.StopwatchSplit();
    ASSERT_EQ(game.GetStopwatchLaps().count, 2u);

    char text[128];
    game.BuildStopwatchText("Time %.2f", "Lap %d: %.2f (+%.2f)", text, sizeof(text));
    // Each lap shows its total time and then the gain over the lap before: 0.50 - 0 = 0.50 and
    // 0.75 - 0.50 = 0.25.
    EXPECT_STREQ(text, "Time 0.75\nLap 1: 0.50 (+0.50)\nLap 2: 0.75 (+0.25)");

    game.StopwatchReset();
    EXPECT_EQ(game.GetStopwatchLaps().count, 0u);
    EXPECT_FLOAT_EQ(game.GetStopwatchElapsed(), 0.0f);
}

TEST_F(BaseGameTest, StopwatchTextNeverUsesLocalisedTextsAsFormats)
{
    game.StopwatchToggle();
    game.StopwatchSplit();
    char text[1024];
    // Placeholders that would read or write memory are copied as they stand.
    game.BuildStopwatchText("%s%s%n %p", "%n%s %d", text, sizeof(text));
    EXPECT_STREQ(text, "%s%s%n %p\n%n%s 1");

    // A text far longer than the buffer is cut, and terminated.
    std::string longText(5000, 'x');
    longText += "%f";
    char small[16];
    const size_t n = game.BuildStopwatchText(longText.c_str(), "Lap", small, sizeof(small));
    // A buffer of 16 holds 15 characters and the terminator. The result is the length actually
    // written, unlike snprintf, which returns the length the full text would have had.
    EXPECT_EQ(n, 15u);
    EXPECT_EQ(std::strlen(small), 15u);
}

} // namespace
