// The CRT menu as a player reaches it: the whole game on the null platform
// through its own run loop, driven by a recording of keys. Escape in play
// opens the pause menu; Options, then CRT open the CRT settings menu, where
// the picture spinner is stepped to the plain picture; Escape goes back to
// play. The shutdown writes the settings file; a second start reads it and
// shows the plain picture, and its CRT menu opens on it.
#include "ScreenKeys.h"
#include "ShippedGame.h"
#include "engine/foundation/UserFolder.h"
#include "WholeProgramStart.h"
#include "engine/shell/RunServices.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/menus/HolmakCRTMenu.h"
#include "game/menus/OptionsMenusRegistration.h"

#include "behaviours/EngineRegistration.h"
#include "foundation/Timer.h"
#include "menus/VMenuMgr.h"
#include "platform/Clock.h"
#include "platform/null/NullInput.h"
#include "platform/null/NullSystem.h"
#include "platform/null/NullWindow.h"
#include "screens/ScreenRegistration.h"
#include "shell/ConfigLookup.h"
#include "shell/StartupRegistrations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace menustest;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

struct Seen
{
    std::vector<std::string> tops;
    std::vector<int32_t> crtModes; // the CRT menu's mode each time a step starts on it
    bool simAtFirstFrame = true;
    bool simAtEnd = true;
    bool crtPictureAtEnd = true;
};

class PlayedGame : public gametest::ShippedGame
{
public:
    explicit PlayedGame(std::vector<Step> recording) : ShippedGame(60), steps(std::move(recording)) {}

    // The recording starts with no menu: no title menu after the start-up.
    VMenu* CreateTitleMenu() override { return nullptr; }
    bool PumpMessages() override
    {
        if (current == 0 && intoStep == 0)
        {
            // After the settings file was read. The full picture, as on a machine
            // whose graphics can draw it (the null device asks for the fast one).
            seen.simAtFirstFrame = ReadConfigBool(Id("CRT"), Id("Sim"), true);
            WriteConfigBool(HashedString::None(), Id("HighPerfMode"), false);
        }
        if (current < steps.size())
        {
            const Step& step = steps[current];
            if (intoStep == 0)
            {
                seen.tops.push_back(Showing());
                if (const auto* crt = dynamic_cast<const HolmakCRTMenu*>(VMenuMgr::GetExisting()->GetTopMenu()))
                {
                    seen.crtModes.push_back(crt->GetMode());
                }
            }
            if (step.key != kNone)
            {
                platform::NullInput::Get().SetKey(step.key, intoStep < 2);
            }
            if (++intoStep >= step.frames)
            {
                intoStep = 0;
                ++current;
            }
        }
        else if (!quitPosted)
        {
            quitPosted = true;
            seen.simAtEnd = ReadConfigBool(Id("CRT"), Id("Sim"), true);
            seen.crtPictureAtEnd = IsCrtMode();
            platform::PostNullQuit();
        }
        return ShippedGame::PumpMessages();
    }

    std::vector<Step> steps;
    size_t current = 0;
    int intoStep = 0;
    bool quitPosted = false;
    Seen seen;
};

class CRTMenuPlayTest : public ::testing::Test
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
        InstallOptionsMenus();
    }
    void TearDown() override
    {
        platform::NullInput::Get().Reset();
        platform::ThawClock();
        HolmakGameHooks::Reset();
        std::filesystem::current_path(before);
    }
    Seen Play(std::vector<Step> recording)
    {
        auto* game = new PlayedGame(std::move(recording));
        VCoreApp::SetStored(game);
        game->Run("");
        const Seen seen = game->seen;
        platform::NullInput::Get().Reset();
        shelltest::DestroyRunServices();
        return seen;
    }
    std::string ConfigFile(const char* name) const
    {
        std::ifstream in(user.Path(std::string("My Games/Tamberly Solvane Zero/Config/") + name),
                         std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path before;
    foundationtest::UserFolder user;
};

// To the CRT menu from play: pause, Options, CRT.
const std::vector<Step> kToCrtMenu = {
    {kEscape, kSettle}, // the pause menu
    {kDown, 8},         // Options
    {kEnter, kSettle},  // the options list, on Game
    {kDown, 8},         // CRT
    {kEnter, kSettle},  // the CRT menu, on Back
};

TEST_F(CRTMenuPlayTest, FromThePauseMenuTheCRTMenuSwitchesToThePlainPictureAndARestartKeepsIt)
{
    std::vector<Step> recording = {{kNone, 360}}; // input counts once the start-up throttle is through
    recording.insert(recording.end(), kToCrtMenu.begin(), kToCrtMenu.end());
    const std::vector<Step> rest = {
        {kDown, 8},         // the picture spinner (from Back, round to the top)
        {kRight, 8},        // the plain picture
        {kEscape, kSettle}, // options
        {kEscape, kSettle}, // pause
        {kEscape, kSettle}, // play
        {kNone, 1},
    };
    recording.insert(recording.end(), rest.begin(), rest.end());
    const Seen first = Play(recording);
    // No title and no room: between the menus nothing holds the screen.
    const std::vector<std::string> expected = {"nothing", "nothing", "pause", "pause",   "options", "options",
                                               "crt",     "crt",     "crt",   "options", "pause",   "nothing"};
    EXPECT_EQ(first.tops, expected);
    EXPECT_TRUE(first.simAtFirstFrame);
    ASSERT_FALSE(first.crtModes.empty());
    EXPECT_EQ(first.crtModes.front(), 0) << "the menu opened on the television picture";
    EXPECT_EQ(first.crtModes.back(), 1) << "the spinner stepped to the plain picture";
    EXPECT_FALSE(first.simAtEnd);
    EXPECT_FALSE(first.crtPictureAtEnd) << "the plain picture is drawn";
    const std::string config = ConfigFile("Config.ini");
    EXPECT_NE(config.find("[CRT]\r\nSim: false\r\n"), std::string::npos) << "the shutdown wrote the choice";
    EXPECT_NE(ConfigFile("User1.ini").find("[CRT]\r\nSim: true\r\n"), std::string::npos)
        << "the menu made the user presets of defaults";

    // The second start reads the choice back, and its CRT menu shows it.
    std::vector<Step> again = {{kNone, 360}};
    again.insert(again.end(), kToCrtMenu.begin(), kToCrtMenu.end());
    again.push_back({kNone, 1});
    const Seen second = Play(again);
    EXPECT_FALSE(second.simAtFirstFrame);
    EXPECT_FALSE(second.crtPictureAtEnd);
    ASSERT_EQ(second.crtModes.size(), 1u);
    EXPECT_EQ(second.crtModes[0], 1);
}
} // namespace
