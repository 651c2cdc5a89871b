// The engine's screens on a started game: the null platform with the engine
// package, so the menus have their font, their texts and a renderer. Frames
// run as the loop runs them (frame start, then the fixed steps, whose input
// step feeds the menus); keys are held on the null keyboard.
#pragma once

#include "ShellTestSupport.h"
#include "VideoTestSupport.h"

#include "foundation/VStreamMgr.h"
#include "menus/VMenu.h"
#include "menus/VMenuMgr.h"
#include "platform/null/NullInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace screentest
{
// Key codes of the null keyboard (scan codes).
constexpr int kKeyEscape = 1;
constexpr int kKeyTab = 15;
constexpr int kKeyEnter = 28;
constexpr int kKeyLeftShift = 0x2A;
constexpr int kKeyLeftAlt = 0x38;
constexpr int kKeyUp = 200;
constexpr int kKeyLeft = 203;
constexpr int kKeyRight = 205;
constexpr int kKeyDown = 208;

// A menu that only says it was opened; stands for the menus other issues build.
class MarkerMenu : public VMenu
{
public:
    explicit MarkerMenu(std::string menuName) : name(std::move(menuName)) {}
    std::string name;
};

class ScreensGame : public shelltest::CountingGame
{
public:
    void registerConfigVars() override
    {
        CountingGame::registerConfigVars();
        videotest::SetVideoBool("Fullscreen", false);
        videotest::SetVideoInt("WidthWindowed", 320);
        videotest::SetVideoInt("HeightWindowed", 240);
    }
    void addStreamSources() override
    {
        if (VStreamMgr* streams = VStreamMgr::GetInstance())
        {
            streams->AddPackageSource(VOST_GAME_DIR "/Engine.vpk");
        }
    }
    VMenu* CreateVideoMenu() override { return new MarkerMenu("Video"); }
    VMenu* CreateAudioMenu() override { return new MarkerMenu("Audio"); }
    VMenu* CreateControlGroupsMenu() override { return new MarkerMenu("ControlGroups"); }
    VMenu* CreateMouseMenu() override { return new MarkerMenu("Mouse"); }
    VMenu* CreateJoysticksMenu() override { return new MarkerMenu("Joysticks"); }
    VMenu* CreateAboutMenu() override { return new MarkerMenu("About"); }
    VMenu* CreateTitleMenu() override
    {
        lastTitle = new MarkerMenu("Title");
        return lastTitle;
    }
    MarkerMenu* lastTitle = nullptr;
};

class ScreensFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::NullInput::Get().Reset();
        VCoreApp::DestroyInstance();
        game = new ScreensGame();
        VCoreApp::SetStored(game);
        game->preinit();
        // The throttle's frames, then init (which starts from clean timing).
        shelltest::PassThrottle(*game);
        ASSERT_FALSE(game->IsStartupFailed());
        game->ApplyFrameRates(0.0f, 64.0f, 0.0f, 64.0f);
        mgr = VMenuMgr::GetInstance();
    }
    void TearDown() override
    {
        platform::NullInput::Get().Reset();
        game->Exiting();
        game->Shutdown();
    }

    // One frame of the loop of 1/64 s (a whole fixed step).
    void RunFrame()
    {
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
    // Opens the menu and runs the loop until it has come in.
    void Open(VMenu* menu)
    {
        ASSERT_TRUE(mgr->OpenMenu(menu));
        RunFrames(24);
        ASSERT_EQ(mgr->GetTopMenu(), menu);
        ASSERT_EQ(mgr->transition, VMenuMgr::kIdle);
    }
    // A key pressed for one frame, then let go for one.
    void Tap(int key)
    {
        platform::NullInput::Get().SetKey(key, true);
        RunFrame();
        platform::NullInput::Get().SetKey(key, false);
        RunFrame();
    }
    // Lets queued closes and opens play out.
    void Settle() { RunFrames(48); }
    std::string TopName() const
    {
        const auto* marker = dynamic_cast<const MarkerMenu*>(mgr->GetTopMenu());
        return marker != nullptr ? marker->name : std::string();
    }

    shelltest::ShellEnvironment env;
    ScreensGame* game = nullptr;
    VMenuMgr* mgr = nullptr;
};
} // namespace screentest
