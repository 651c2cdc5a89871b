// The front end end to end, as a player goes through it: the whole game on
// the null platform through its own run loop, with the build's packages and
// a small campaign built from its text sources at test time (as the game's
// own campaign document), driven by a fixed recording of keys on a frozen
// clock advanced 1/60 s a frame, so every run goes the same way.
// First start: Enter on the title's prompt, on "PlayGame" and on the first
// (empty) card of the save-slot screen starts a new game in the campaign;
// in play, Escape opens the pause menu, Options and CRT the CRT menu, whose
// picture spinner is stepped to the plain picture, and Escape goes back to
// play. The shutdown writes the settings. Second start: the title's Options
// and CRT open the CRT menu on the plain picture, which is what is drawn.
#include "ScreenKeys.h"
#include "ShippedGame.h"
#include "CampaignBuild.h"
#include "WholeProgramStart.h"
#include "engine/foundation/UserFolder.h"
#include "engine/platform/TempFolder.h"
#include "engine/shell/RunServices.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/menus/HolmakCRTMenu.h"
#include "game/menus/TolventInstall.h"
#include "game/world/HolmakWorld.h"
#include "game/world/WorldComponent.h"

#include "foundation/Timer.h"
#include "menus/VMenuMgr.h"
#include "platform/Clock.h"
#include "platform/null/NullInput.h"
#include "platform/null/NullSystem.h"
#include "platform/null/NullWindow.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderer.h"
#include "shell/ConfigLookup.h"
#include "shell/StartupRegistrations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

// Which picture reaches the screen: the television's, the plain one, or none.
std::string Picture()
{
    VRenderer* renderer = VRenderer::GetExisting();
    const VRenderGroup* crt = renderer != nullptr ? renderer->FindRenderGroup(Id("Screen Group")) : nullptr;
    const VRenderGroup* plain = renderer != nullptr ? renderer->FindRenderGroup(Id("No CRT Group")) : nullptr;
    if (crt == nullptr || plain == nullptr || crt->visible == plain->visible)
    {
        return "unclear";
    }
    return crt->visible ? "crt" : "plain";
}

struct Seen
{
    bool startupFailed = false;
    std::vector<std::string> showing; // what held the screen as each step began
    std::vector<int32_t> crtModes;    // the CRT menu's mode as each step on it began
    HashedString campaign;            // where play stood when the pause menu was asked for
    HashedString map;
    HashedString slot;
    bool playerInRoom = false;
    std::string pictureInPlay; // as the pause menu was asked for
    std::string pictureAtEnd;
};

class RecordedGame : public gametest::ShippedGame
{
public:
    RecordedGame(std::string folder, std::vector<Step> recording)
        : ShippedGame(60, std::move(folder)), steps(std::move(recording))
    {
    }

    bool PumpMessages() override
    {
        if (current == 0 && intoStep == 0)
        {
            // After the settings file was read. The full picture, as on a machine
            // whose graphics can draw it (the null device asks for the fast one).
            WriteConfigBool(HashedString::None(), Id("HighPerfMode"), false);
        }
        if (current < steps.size())
        {
            const Step& step = steps[current];
            if (intoStep == 0)
            {
                Note(step);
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
            seen.pictureAtEnd = Picture();
            platform::PostNullQuit();
        }
        return ShippedGame::PumpMessages();
    }
    void Note(const Step& step)
    {
        const std::string now = Showing();
        seen.showing.push_back(now);
        if (const auto* crt = dynamic_cast<const HolmakCRTMenu*>(VMenuMgr::GetExisting()->GetTopMenu()))
        {
            seen.crtModes.push_back(crt->GetMode());
        }
        if (now == "play" && step.key == kEscape && seen.campaign == HashedString())
        {
            const HolmakWorld* world = HolmakWorld::Get();
            if (const WorldComponent* location = world != nullptr ? world->GetWorldComponent() : nullptr)
            {
                seen.campaign = location->CurrentLoc.Campaign;
                seen.map = location->CurrentLoc.Map;
            }
            const VEntity* player = GetPlayerEntity();
            seen.playerInRoom = player != nullptr;
            seen.slot = GetCurrentSaveSlot();
            seen.pictureInPlay = Picture();
        }
    }

    Seen seen;

private:
    std::vector<Step> steps;
    size_t current = 0;
    int intoStep = 0;
    bool quitPosted = false;
};

class TitleToPlayAndCRTTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test campaign, as the document a new game starts from.
        const std::filesystem::path extra = std::filesystem::path(work.Path()) / "extra";
        std::filesystem::create_directories(extra);
        {
            std::ifstream in(VOST_SOURCE_DIR "/tests/game/world/campaign/HT_Trial.hdd.xml", std::ios::binary);
            std::ofstream out(extra / "HM_Holmak Mirrow.hdd.xml", std::ios::binary);
            out << std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        std::string errors;
        ASSERT_TRUE(worldtest::BuildCampaign({VOST_SOURCE_DIR "/tests/game/world/campaign", extra.string()},
                                             work.Path("build"), errors))
            << errors;
        before = std::filesystem::current_path();
        platform::NullSystem::GetNull()->Reset();
        platform::NullInput::Get().Reset();
    }
    void TearDown() override
    {
        platform::NullInput::Get().Reset();
        HolmakGameHooks::Reset();
        ClearStartupRegistrations();
        std::filesystem::current_path(before);
    }
    Seen Play(std::vector<Step> recording)
    {
        menustest::StartWholeProgramRun();
        auto* game = new RecordedGame(work.Path("build/game"), std::move(recording));
        VCoreApp::SetStored(game);
        game->Run("");
        Seen seen = game->seen;
        seen.startupFailed = game->IsStartupFailed();
        platform::NullInput::Get().Reset();
        shelltest::DestroyRunServices();
        platform::ThawClock();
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

    platformtest::TempFolder work;
    std::filesystem::path before;
    foundationtest::UserFolder user;
};

// The start-up throttle lets input count from here on, and the prompt's fade has run out.
constexpr Step kToPrompt = {kNone, 420};

TEST_F(TitleToPlayAndCRTTest, RecordedKeysStartANewGameThenTheCRTMenuSwitchesToThePlainPictureAndARestartKeepsIt)
{
    const Seen first = Play({
        kToPrompt,
        {kEnter, 60},       // the prompt: the list slides in
        {kEnter, 90},       // "PlayGame": the save-slot screen
        {kEnter, 600},      // the first card, empty: a new game, its title card
        {kEscape, kSettle}, // the pause menu
        {kDown, 8},         // Options
        {kEnter, kSettle},  // the options list, on Game
        {kDown, 8},         // CRT
        {kEnter, kSettle},  // the CRT menu, on Back
        {kDown, 8},         // the picture spinner (from Back, round to the top)
        {kRight, 8},        // the plain picture
        {kEscape, kSettle}, // options
        {kEscape, kSettle}, // pause
        {kEscape, kSettle}, // play
        {kNone, 1},
    });
    ASSERT_FALSE(first.startupFailed);
    const std::vector<std::string> expected = {"nothing",   "prompt", "title", "slots", "play",
                                               "pause",   "pause",  "options", "options", "crt",
                                               "crt",     "crt",    "options", "pause",   "play"};
    EXPECT_EQ(first.showing, expected);
    EXPECT_EQ(first.campaign, Id("HM_Holmak Mirrow.hdd"));
    EXPECT_EQ(first.map, Id("Town")) << "the campaign's entry map";
    EXPECT_TRUE(first.playerInRoom);
    EXPECT_EQ(first.slot, Id("slot1")) << "the first card's slot";
    EXPECT_EQ(first.pictureInPlay, "crt");
    ASSERT_FALSE(first.crtModes.empty());
    EXPECT_EQ(first.crtModes.front(), 0) << "the menu opened on the television picture";
    EXPECT_EQ(first.crtModes.back(), 1) << "the spinner stepped to the plain picture";
    EXPECT_EQ(first.pictureAtEnd, "plain");
    EXPECT_NE(ConfigFile("Config.ini").find("[CRT]\r\nSim: false\r\n"), std::string::npos)
        << "the shutdown wrote the choice";

    const Seen second = Play({
        kToPrompt,
        {kEnter, 60},      // the prompt: the list, on "PlayGame"
        {kDown, 8},        // "Options"
        {kEnter, kSettle}, // the options list, on Game
        {kDown, 8},        // CRT
        {kEnter, kSettle}, // the CRT menu
        {kNone, 1},
    });
    ASSERT_FALSE(second.startupFailed);
    EXPECT_EQ(second.showing,
              (std::vector<std::string>{"nothing", "prompt", "title", "title", "options", "options", "crt"}));
    ASSERT_EQ(second.crtModes.size(), 1u);
    EXPECT_EQ(second.crtModes[0], 1) << "the CRT menu opens on the plain picture";
    EXPECT_EQ(second.pictureAtEnd, "plain") << "the title shows the plain picture";
}
} // namespace
