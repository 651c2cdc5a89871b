// Leaving full screen with Alt+Enter gives the same picture as a start in
// the window: the back buffer, the screen-sized targets and the final
// viewport all follow the window. The whole start runs on the null platform
// with the built package, on the default 1920x1080 display.
#include "ShellTestSupport.h"

#include "foundation/VConfigVar.h"
#include "foundation/VStreamMgr.h"
#include "input/VInputHandler.h"
#include "platform/GraphicsDevice.h"
#include "platform/Window.h"
#include "platform/null/NullInput.h"
#include "platform/null/NullSystem.h"
#include "renderer/VRenderPass_SetViewport.h"
#include "renderer/VRenderTarget.h"
#include "renderer/VRenderer.h"
#include "shell/ConfigLookup.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace
{
// Plays the same short game three times and compares the sizes it ends up with. Each run builds a
// fresh environment, sets the start mode through the configuration variables, may send one key
// press through the null input, and records a snapshot of sizes a few frames later. The windowed
// run gives the expected snapshot, the plain full-screen run proves that the mode really differs,
// and the toggled run must equal the first.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// The defaulted comparison covers every member. Floats must match exactly, and the target list
// must agree in length and order as well as in values.
struct Picture
{
    int32_t client[2] = {};
    int32_t backBuffer[2] = {};
    int32_t device[2] = {};
    // Kept flat: targets of 800x600 and 400x300 would be stored as 800, 600, 400, 300.
    std::vector<int32_t> targets; // width, height of each screen-sized target
    float viewport[4] = {};
    bool operator==(const Picture&) const = default;
};

// Lets the test framework print both snapshots when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Picture& p)
{
    out << "client " << p.client[0] << "x" << p.client[1] << ", back buffer " << p.backBuffer[0] << "x"
        << p.backBuffer[1] << ", device " << p.device[0] << "x" << p.device[1] << ", viewport " << p.viewport[0]
        << " " << p.viewport[1] << " " << p.viewport[2] << "x" << p.viewport[3] << ", targets";
    for (int32_t v : p.targets)
    {
        out << " " << v;
    }
    return out;
}

// Starts in the mode given; on its fourth frame presses Alt+Enter when asked,
// and looks at the picture on its eighth.
class ToggleGame : public shelltest::CountingGame
{
public:
    void addStreamSources() override
    {
        if (VStreamMgr* streams = VStreamMgr::GetInstance())
        {
            streams->AddPackageSource(VOST_GAME_DIR "/Engine.vpk");
        }
    }
    void registerConfigVars() override
    {
        // The base class goes first, since the variables must be registered before they can be
        // found and given values.
        CountingGame::registerConfigVars();
        FindConfigVar(Id("Video"), Id("Fullscreen"))->value.b = startFullscreen;
        FindConfigVar(Id("Video"), Id("WidthWindowed"))->value.i = 800;
        FindConfigVar(Id("Video"), Id("HeightWindowed"))->value.i = 600;
    }
    void BeginFrame() override
    {
        platform::NullInput& keys = platform::NullInput::Get();
        // True on one frame only. On all others the two calls below report the keys as up, so the
        // press is released without further code.
        const bool press = pressAltEnter && pumps == 4;
        keys.SetKey(VInputHandler::kKeyLeftAlt, press);
        keys.SetKey(VInputHandler::kKeyEnter, press);
        if (GetWindow() != nullptr && !GetWindow()->HasFocus())
        {
            GetWindow()->Raise();
        }
        // Comes last, so the key states and the focus are in place before the base class begins
        // the frame.
        CountingGame::BeginFrame();
    }
    void Render() override
    {
        CountingGame::Render();
        // The press comes at 4 and the look at 8, which leaves frames between them for the change
        // to settle, and the run ends only after 10.
        if (pumps != 8)
        {
            return;
        }
        VRenderer* renderer = VRenderer::GetExisting();
        // A failing ASSERT leaves just this method. The looked flag then stays false and RunGame
        // reports that as well.
        ASSERT_NE(renderer, nullptr);
        ASSERT_NE(renderer->GetDevice(), nullptr);
        const platform::WindowRect client = GetWindow()->GetClientRect();
        seen.client[0] = client.Width();
        seen.client[1] = client.Height();
        seen.backBuffer[0] = renderer->GetBackBufferWidth();
        seen.backBuffer[1] = renderer->GetBackBufferHeight();
        seen.device[0] = renderer->GetDevice()->GetPresentParams().backBufferWidth;
        seen.device[1] = renderer->GetDevice()->GetPresentParams().backBufferHeight;
        for (VRenderTarget* target : renderer->renderTargets)
        {
            seen.targets.push_back(target->GetWidth());
            seen.targets.push_back(target->GetHeight());
        }
        // Without this pass the viewport keeps its zeros.
        if (auto* pass = renderer->FindPass<VRenderPass_SetViewport>(Id("__VOST_Final_Pass_Viewport")))
        {
            seen.viewport[0] = pass->x;
            seen.viewport[1] = pass->y;
            seen.viewport[2] = pass->width;
            seen.viewport[3] = pass->height;
        }
        looked = true;
    }
    bool startFullscreen = false;
    bool pressAltEnter = false;
    bool looked = false;
    Picture seen;
};

Picture RunGame(bool startFullscreen, bool pressAltEnter)
{
    if (platform::NullSystem* system = platform::NullSystem::GetNull())
    {
        system->Reset();
    }
    // The null input is shared by all runs, so it is reset before the run and again after it, and
    // no key state passes from one run to the next.
    platform::NullInput::Get().Reset();
    shelltest::ShellEnvironment env;
    auto* game = new ToggleGame();
    game->startFullscreen = startFullscreen;
    game->pressAltEnter = pressAltEnter;
    // Stored before the old game is deleted, so the application pointer stays valid throughout the
    // exchange.
    VCoreApp::SetStored(game);
    delete env.game;
    env.game = game;
    game->quitAfterFrames = 10;
    game->Run("");
    EXPECT_TRUE(game->looked);
    platform::NullInput::Get().Reset();
    // The snapshot is copied into the result before the local environment is destroyed.
    return game->seen;
}
} // namespace

TEST(FullscreenToggleTest, LeavingFullScreenGivesThePictureOfAWindowedStart)
{
    const Picture windowed = RunGame(false, false);
    // These two checks prove that the configured 800 took hold; otherwise the final comparison
    // could match two equally wrong pictures.
    ASSERT_EQ(windowed.client[0], 800) << windowed;
    ASSERT_EQ(windowed.backBuffer[0], 800) << windowed;
    // Shows that the setting really starts in full screen, so the next run has a full screen to
    // leave.
    const Picture full = RunGame(true, false);
    ASSERT_EQ(full.backBuffer[0], 1920) << full;
    const Picture left = RunGame(true, true);
    EXPECT_EQ(left, windowed);
}
