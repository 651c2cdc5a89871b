// The game window on the real (SDL) backend under the offscreen video
// driver: it opens at the configured size, full-screen covers the display,
// and the run loop ends on the quit the system sends (SIGINT here, which
// SDL turns into a quit and a close request for every window) and on a
// close of the window alone.
#include "PictureWindow.h"
#include "RealBackend.h"
#include "VideoTestSupport.h"

#include "platform/Backend.h"
#include "platform/Window.h"
#include "platform/null/NullWindow.h"
#include "shell/VWindow.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace videotest;

namespace
{

std::unique_ptr<VWindow> MakeGameWindow(int32_t width, int32_t height)
{
    VWindowDesc desc;
    desc.width = width;
    desc.height = height;
    desc.className = "Default VOST Window Class";
    desc.title = "VOST Base Game";
    desc.style = VWindowDesc::kStyleGameWindowed;
    desc.procedure = &VBaseGame::WindowProcedure;
    return CreateEngineWindow(desc);
}

// Start-up opens the window; the system is asked to quit after two frames.
class QuittingGame : public shelltest::CountingGame
{
public:
    // A framed 320x240 window instead of the shipped full-screen default.
    void registerConfigVars() override
    {
        CountingGame::registerConfigVars();
        SetVideoBool("Fullscreen", false);
        SetVideoInt("WidthWindowed", 320);
        SetVideoInt("HeightWindowed", 240);
    }
    void Update() override
    {
        CountingGame::Update();
        if (updates == 1 && GetWindow() != nullptr)
        {
            shownWidth = GetWindow()->GetClientRect().Width();
            shownHeight = GetWindow()->GetClientRect().Height();
            shownBordered = GetWindow()->IsBordered();
        }
        if (updates == 2)
        {
            std::raise(SIGINT);
        }
    }
    int32_t shownWidth = 0;
    int32_t shownHeight = 0;
    bool shownBordered = false;
};

// Start-up opens the window; after two frames it is asked to close, as the
// user's close button does. Records the steps that follow.
class ClosingGame : public shelltest::CountingGame
{
public:
    void Update() override
    {
        CountingGame::Update();
        if (updates == 2 && GetWindow() != nullptr)
        {
            GetWindow()->RequestClose();
        }
        if (updates == 100)
        {
            // The close never arrived: end the run, so the test fails instead of hanging.
            platform::PostNullQuit();
        }
    }
    void RequestQuit() override
    {
        steps.push_back("RequestQuit");
        CountingGame::RequestQuit();
    }
    void Exiting() override
    {
        steps.push_back("Exiting");
        CountingGame::Exiting();
    }
    void Shutdown() override
    {
        steps.push_back("Shutdown");
        CountingGame::Shutdown();
    }
    std::vector<std::string> steps;
};

using framecheck::OffscreenVideo;
using framecheck::RealBackend;

TEST(SdlGameWindowTest, OpensAtTheConfiguredSizeAndGoesFullscreenOverTheDisplay)
{
    if (!OffscreenVideo())
    {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
    RealBackend real;
    VideoFixture fx;
    RegisterVideoVars(640, 480, false);
    fx.game.CachePrimaryMonitor();
    fx.game.UpdateVideoMode();
    fx.game.SetGameWindow(MakeGameWindow(fx.game.GetChosenWidth(), fx.game.GetChosenHeight()));
    platform::Window* window = fx.game.GetWindow();
    ASSERT_NE(window, nullptr);
    fx.game.AdjustWindowSize();
    fx.game.CenterWindow();
    window->Show();
    platform::PumpWindowEvents();
    EXPECT_EQ(window->GetClientRect().Width(), 640);
    EXPECT_EQ(window->GetClientRect().Height(), 480);
    EXPECT_TRUE(window->IsBordered());

    platform::WindowRect display;
    ASSERT_TRUE(platform::GetDisplayBounds(0, display));
    SetVideoBool("Fullscreen", true);
    fx.game.ApplyVideoConfig();
    platform::PumpWindowEvents();
    EXPECT_FALSE(window->IsBordered());
    EXPECT_EQ(window->GetClientRect().Width(), display.Width());
    EXPECT_EQ(window->GetClientRect().Height(), display.Height());
    EXPECT_EQ(fx.game.GetBackBufferWidth(), display.Width());
    fx.game.SetWindow(std::unique_ptr<platform::Window>());
}

TEST(SdlGameWindowTest, TheRunLoopEndsOnTheSystemsQuit)
{
    if (!OffscreenVideo())
    {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
    RealBackend real;
    shelltest::ShellEnvironment env;
    auto* game = new QuittingGame();
    VCoreApp::DestroyInstance();
    VCoreApp::SetStored(game);

    game->Run("");
    EXPECT_EQ(game->shownWidth, 320);
    EXPECT_EQ(game->shownHeight, 240);
    EXPECT_TRUE(game->shownBordered);

    EXPECT_EQ(game->updates, 2);
    EXPECT_EQ(game->exitings, 1);
    EXPECT_EQ(game->shutdowns, 1);
    EXPECT_TRUE(VCoreApp::IsExiting());
    // Shutdown destroys the window once the teardown is done.
    EXPECT_EQ(game->GetWindow(), nullptr);
}

TEST(SdlGameWindowTest, ClosingTheWindowEndsTheRunInOrder)
{
    if (!OffscreenVideo())
    {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
    RealBackend real;
    shelltest::ShellEnvironment env;
    auto* game = new ClosingGame();
    VCoreApp::DestroyInstance();
    VCoreApp::SetStored(game);
    const std::filesystem::path config = env.userFolder.Path("My Games/VOST Base Game/Config/Config.ini");
    ASSERT_FALSE(std::filesystem::exists(config));

    game->Run("");
    // The pump after the second frame brings the close; no third frame runs.
    EXPECT_EQ(game->updates, 2);
    EXPECT_EQ(game->steps, (std::vector<std::string>{"RequestQuit", "Exiting", "Shutdown"}));
    EXPECT_TRUE(VCoreApp::IsExiting());
    EXPECT_TRUE(std::filesystem::exists(config));
    EXPECT_EQ(game->GetWindow(), nullptr);
}

} // namespace
