// The whole game on the null platform through its own run loop, driven by a
// recording of keys: Escape in play opens the pause menu over the game (with
// and without demo mode); from there Options, Controls and Bindings lead to
// the game's "Jump", which is given Q (Bomb's key until then); back in play
// Q jumps and no longer bombs, and the next start reads the same from
// "ControlBindings.bnd".
#include "ShippedGame.h"
#include "engine/foundation/UserFolder.h"
#include "engine/shell/RunServices.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"

#include "audio/VAudioMgr.h"
#include "behaviours/EngineRegistration.h"
#include "foundation/TempStringPool.h"
#include "foundation/Timer.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VTickMgr.h"
#include "input/VInputActionMgr.h"
#include "input/VInputHandler.h"
#include "input/VInputRecorder.h"
#include "menus/VMenuMgr.h"
#include "platform/Clock.h"
#include "platform/null/NullInput.h"
#include "platform/null/NullSystem.h"
#include "platform/null/NullWindow.h"
#include "renderer/VRenderer.h"
#include "screens/ScreenRegistration.h"
#include "screens/VBindingsMenu.h"
#include "screens/VControlGroupsMenu.h"
#include "screens/VControlsMenu.h"
#include "screens/VOptionsMenu.h"
#include "screens/VPauseMenu.h"
#include "shell/StartupRegistrations.h"
#include "shell/VLocMgr.h"
#include "shell/VSequenceMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr uint8_t kEscape = 0x01;
constexpr uint8_t kEnter = 0x1C;
constexpr uint8_t kUp = 0xC8;
constexpr uint8_t kDown = 0xD0;
constexpr uint8_t kRight = 0xCD;
constexpr uint8_t kQ = 0x10;
constexpr uint8_t kNone = 0;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// What is on top of the menus, by the engine screen's class.
std::string TopName()
{
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    const VMenu* top = menus != nullptr ? menus->GetTopMenu() : nullptr;
    if (top == nullptr)
    {
        return "play";
    }
    if (dynamic_cast<const VPauseMenu*>(top) != nullptr)
    {
        return "pause";
    }
    if (dynamic_cast<const VOptionsMenu*>(top) != nullptr)
    {
        return "options";
    }
    if (dynamic_cast<const VControlsMenu*>(top) != nullptr)
    {
        return "controls";
    }
    if (dynamic_cast<const VControlGroupsMenu*>(top) != nullptr)
    {
        return "groups";
    }
    if (dynamic_cast<const VBindingsMenu*>(top) != nullptr)
    {
        return "bindings";
    }
    return "other";
}

// One recorded key: pressed for two frames, then the recording waits.
// Before the press, the top menu is noted.
struct Step
{
    uint8_t key;
    int frames; // frames from this press to the next step
    bool hold = false; // held for all the step's frames
};

// What one run saw.
struct Seen
{
    std::vector<std::string> tops;
    bool jumped = false;
    bool bombed = false;
    int heldFrames = 0;
    uint32_t pauseButtons = 0;
    std::vector<int32_t> jumpKeys;
    std::vector<int32_t> bombKeys;
};

// The game with the build's packages, playing a key recording frame by
// frame; it quits when the recording ends.
class PlayedGame : public gametest::ShippedGame
{
public:
    explicit PlayedGame(std::vector<Step> recording, bool demoMode = false)
        : ShippedGame(60), steps(std::move(recording)), demo(demoMode)
    {
    }

    bool DoLogging() const override { return true; }
    // The recording starts in play: no title menu after the start-up.
    VMenu* CreateTitleMenu() override { return nullptr; }
    bool PumpMessages() override
    {
        platform::NullInput& keys = platform::NullInput::Get();
        if (current == 0 && intoStep == 0)
        {
            // After the settings file, which an earlier run may have written.
            if (VConfigVar* var = VConfigVarMgr::GetInstance()->GetVar(HashedString::None(), Id("DemoMode")))
            {
                var->value.b = demo;
            }
        }
        if (current < steps.size())
        {
            const Step& step = steps[current];
            if (intoStep == 0)
            {
                seen.tops.push_back(TopName());
                if (seen.tops.back() == "pause")
                {
                    seen.pauseButtons = VMenuMgr::GetExisting()->GetTopMenu()->elements.count;
                }
            }
            if (step.key != kNone)
            {
                keys.SetKey(step.key, step.hold ? intoStep < step.frames - 1 : intoStep < 2);
            }
            holding = step.hold && step.key == kQ && intoStep > 2 && intoStep < step.frames - 1;
            if (++intoStep >= step.frames)
            {
                intoStep = 0;
                ++current;
            }
        }
        else if (!quitPosted)
        {
            quitPosted = true;
            platform::PostNullQuit();
        }
        return ShippedGame::PumpMessages();
    }

    void Update() override
    {
        HolmakGame::Update();
        VInputActionMgr* actions = VInputActionMgr::GetExisting();
        if (!holding || actions == nullptr)
        {
            return;
        }
        // Q held in play: what it does now.
        seen.jumped = seen.jumped || actions->IsHeld(Id("Gameplay"), Id("Jump"), 0.5f);
        seen.bombed = seen.bombed || actions->IsHeld(Id("Gameplay"), Id("Bomb"), 0.5f);
        ++seen.heldFrames;
    }

    void Shutdown() override
    {
        // The bindings as the run leaves them, before the shutdown writes them.
        if (const VInputActionMgr* actions = VInputActionMgr::GetExisting())
        {
            for (const char* action : {"Jump", "Bomb"})
            {
                std::vector<int32_t> keys;
                for (const BindingDesc& d : actions->GetAction(Id("Gameplay"), Id(action))->bindings)
                {
                    if (d.kind == BindingDesc::kButton && d.input == ButtonInput::Keyboard)
                    {
                        keys.push_back(d.index);
                    }
                }
                (std::string(action) == "Jump" ? seen.jumpKeys : seen.bombKeys) = keys;
            }
        }
        HolmakGame::Shutdown();
    }

    std::vector<Step> steps;
    bool demo = false;
    size_t current = 0;
    int intoStep = 0;
    bool quitPosted = false;
    bool holding = false;
    Seen seen;
};

class PlayControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        before = std::filesystem::current_path();
        platform::NullSystem::GetNull()->Reset();
        platform::NullInput::Get().Reset();
        VCoreApp::SetExiting(false);
        VCoreApp::DestroyInstance();
        platform::FreezeClock();
        gTimer.Start();
        HolmakGameHooks::Reset();
        // As the program's start does.
        AddStartupRegistration(&RegisterEngineComponents);
        RegisterEngineScreens();
    }
    void TearDown() override
    {
        platform::NullInput::Get().Reset();
        platform::ThawClock();
        HolmakGameHooks::Reset();
        std::filesystem::current_path(before);
    }
    // One whole run of the program; the game is deleted after it, and what
    // it saw comes back.
    Seen Play(std::vector<Step> recording, bool demo = false)
    {
        auto* game = new PlayedGame(std::move(recording), demo);
        VCoreApp::SetStored(game);
        game->Run("");
        const Seen seen = game->seen;
        platform::NullInput::Get().Reset();
        shelltest::DestroyRunServices();
        return seen;
    }
    std::string BindingsFile() const
    {
        std::ifstream in(user.Path("My Games/Tamberly Solvane Zero/Config/ControlBindings.bnd"), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path before;
    foundationtest::UserFolder user;
};

bool Has(const std::vector<int32_t>& keys, int32_t key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

TEST_F(PlayControlsTest, QRebindToJumpInTheMenusJumpsInPlayAndAfterARestart)
{
    constexpr int kSettle = 45; // transitions out and in
    const std::vector<Step> recording = {
        {kNone, 360},           // start-up: input counts once the start-up throttle is through
        {kQ, 12, true},         // Q in play: Bomb
        {kEscape, kSettle},     // the pause menu
        {kDown, 8},             // Options
        {kEnter, kSettle},      // the options list
        {kDown, 8},
        {kDown, 8},
        {kDown, 8},             // Controls
        {kEnter, kSettle},      // the controls menu, on Bindings
        {kEnter, kSettle},      // the control groups, on Back
        {kDown, 8},             // the first group: the game's
        {kEnter, 8},            // shown
        {kRight, 8},            // its first action
        {kDown, 8},
        {kDown, 8},
        {kDown, 8},
        {kDown, 8},
        {kDown, 8},             // Jump
        {kEnter, kSettle},      // the bindings menu
        {kQ, kSettle},          // Q, back to the groups
        {kEscape, kSettle},     // controls
        {kEscape, kSettle},     // options
        {kEscape, kSettle},     // pause
        {kEscape, kSettle},     // play
        {kQ, 12, true},         // Q in play: Jump now
    };
    const Seen first = Play(recording);
    const std::vector<std::string> expected = {
        "play",   "play",   "play",    "pause",    "pause",    "options",  "options",  "options", "options",
        "controls", "groups", "groups", "groups",  "groups",   "groups",   "groups",   "groups",  "groups",
        "groups", "bindings", "groups", "controls", "options", "pause",    "play",
    };
    EXPECT_EQ(first.tops, expected);
    EXPECT_TRUE(first.jumped) << "Q jumps after the rebinding";
    EXPECT_TRUE(first.bombed) << "Q bombed before it";
    EXPECT_TRUE(Has(first.jumpKeys, kQ));
    EXPECT_FALSE(Has(first.bombKeys, kQ)) << "the key moved from Bomb";
    EXPECT_FALSE(BindingsFile().empty()) << "the shutdown wrote the bindings";

    // The next start reads the bindings back.
    const Seen second = Play({{kNone, 360}, {kQ, 12, true}});
    EXPECT_TRUE(Has(second.jumpKeys, kQ));
    EXPECT_FALSE(Has(second.bombKeys, kQ));
    EXPECT_TRUE(second.jumped);
    EXPECT_FALSE(second.bombed);
}

TEST_F(PlayControlsTest, EscapeInPlayOpensThePauseMenuOverTheGameWithAndWithoutDemoMode)
{
    for (bool demo : {false, true})
    {
        SCOPED_TRACE(demo ? "demo mode" : "normal");
        const Seen run = Play({{kNone, 360}, {kEscape, 45}, {kNone, 1}, {kEnter, 45}, {kNone, 1}}, demo);
        const std::vector<std::string> expected = {"play", "play", "pause", "pause", "play"};
        EXPECT_EQ(run.tops, expected) << "Escape pauses, Enter on Resume plays on";
        EXPECT_EQ(run.pauseButtons, demo ? 2u : 3u) << "no Options in demo mode";
    }
}
} // namespace
