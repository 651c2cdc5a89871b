// The road from the title into play, as a player takes it: the game runs
// its real loop on the null platform with the build's packages and a small
// campaign built from its text sources at test time (as the game's own
// campaign document). Enter on the null keyboard answers the press-start
// prompt, chooses "PlayGame" on the title's list and an empty card on the
// save-slot screen, whose end starts a new game there: the campaign's entry
// map and room load and the player stands in it. The keys follow what the
// screen shows, on a frozen clock advanced 1/60 s a frame, so every run
// goes the same way.
#include "ScreenKeys.h"
#include "ShippedGame.h"
#include "WholeProgramStart.h"
#include "CampaignBuild.h"
#include "engine/foundation/UserFolder.h"
#include "engine/platform/TempFolder.h"
#include "engine/shell/RunServices.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/flow/FlowSceneRegistration.h"
#include "game/flow/GameScriptRegistration.h"
#include "game/flow/ThreeSlotScreen.h"
#include "game/items/ItemsRegistration.h"
#include "game/menus/GameMenusRegistration.h"
#include "game/menus/TolventInstall.h"
#include "game/menus/HolmakTitleMenu.h"
#include "game/player/PlayerRegistration.h"
#include "game/world/HolmakWorld.h"
#include "game/world/WorldComponent.h"
#include "game/world/WorldRegistration.h"

#include "behaviours/EngineRegistration.h"
#include "entities/VEntity.h"
#include "foundation/Timer.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuMgr.h"
#include "platform/Clock.h"
#include "platform/null/NullInput.h"
#include "platform/null/NullSystem.h"
#include "platform/null/NullWindow.h"
#include "screens/ScreenRegistration.h"
#include "shell/StartupRegistrations.h"
#include "shell/VSequenceMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using namespace menustest;
constexpr int kFrameLimit = 3000;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

class FrontEndGame : public gametest::ShippedGame
{
public:
    explicit FrontEndGame(std::string folder) : ShippedGame(60, std::move(folder)) {}

    bool PumpMessages() override
    {
        ++frame;
        platform::NullInput& input = platform::NullInput::Get();
        input.SetKey(kEnter, false);
        if (holdEnter > 0)
        {
            --holdEnter;
            input.SetKey(kEnter, true);
        }
        else if (frame - lastPress > 20)
        {
            Answer();
        }
        if (started && ++framesInPlay > 30)
        {
            platform::PostNullQuit();
        }
        if (frame > kFrameLimit)
        {
            platform::PostNullQuit();
        }
        return ShippedGame::PumpMessages();
    }

    // Enter once for what the screen asks, and a note of what it showed.
    void Answer()
    {
        const std::string asks = FrontEndAsks();
        if (asks == "title")
        {
            const auto* title = static_cast<const HolmakTitleMenu*>(VMenuMgr::GetExisting()->GetTopMenu());
            const VMenuElement* selected = title->GetSelected();
            const char* id = selected != nullptr ? selected->GetId().GetText() : nullptr;
            seen.push_back(std::string("title ") + (id != nullptr ? id : "-"));
            Press();
        }
        else if (asks == "slot")
        {
            const auto* slots = static_cast<const ThreeSlotScreen*>(VSequenceMgr::GetInstance()->Find(Id("Three Slot")));
            seen.push_back("slot " + std::to_string(slots->GetSelected()) +
                           (slots->GetSummary(slots->GetSelected()).HasData != 0 ? " full" : " empty"));
            Press();
        }
        else if (VSequenceMgr::GetInstance()->Find(Id("Three Slot")) == nullptr && !seen.empty() && seen.back().rfind("slot", 0) == 0 && !started)
        {
            started = true;
            Record();
        }
    }

    void Press()
    {
        holdEnter = 2;
        lastPress = frame;
    }

    void Record()
    {
        HolmakWorld* world = HolmakWorld::Get();
        const WorldComponent* location = world != nullptr ? world->GetWorldComponent() : nullptr;
        if (location != nullptr)
        {
            campaign = location->CurrentLoc.Campaign;
            map = location->CurrentLoc.Map;
            roomX = location->CurrentLoc.RoomX;
            roomY = location->CurrentLoc.RoomY;
        }
        VEntity* player = GetPlayerEntity();
        playerDefinition = player != nullptr ? player->GetDefinitionId() : HashedString();
        slot = GetCurrentSaveSlot();
        menusOpen = VMenuMgr::GetInstance()->CountOpenAndQueued();
    }

    int frame = 0;
    int holdEnter = 0;
    int lastPress = 0;
    bool started = false;
    int framesInPlay = 0;
    std::vector<std::string> seen;
    HashedString campaign;
    HashedString map;
    int32_t roomX = -1;
    int32_t roomY = -1;
    HashedString playerDefinition;
    HashedString slot;
    int32_t menusOpen = -1;
};

TEST(FrontEndPlayTest, EnterOnThePromptPlayGameAndAnEmptyCardStartsANewGameInTheCampaign)
{
    platformtest::TempFolder work;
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

    const std::filesystem::path before = std::filesystem::current_path();
    platform::NullSystem::GetNull()->Reset();
    platform::NullInput::Get().Reset();
    foundationtest::UserFolder user;
    menustest::StartWholeProgramRun();

    auto* game = new FrontEndGame(work.Path("build/game"));
    VCoreApp::SetStored(game);
    game->Run("");
    const bool failed = game->IsStartupFailed();
    const std::vector<std::string> seen = game->seen;
    const bool started = game->started;
    const HashedString campaign = game->campaign;
    const HashedString map = game->map;
    const int32_t roomX = game->roomX;
    const int32_t roomY = game->roomY;
    const HashedString player = game->playerDefinition;
    const HashedString slot = game->slot;
    const int32_t menusOpen = game->menusOpen;
    menustest::EndWholeProgramRun(before);

    ASSERT_FALSE(failed);
    EXPECT_EQ(seen, (std::vector<std::string>{"title PressStart", "title PlayGame", "slot 0 empty"}));
    ASSERT_TRUE(started) << "the save-slot screen never ended";
    EXPECT_EQ(campaign, Id("HM_Holmak Mirrow.hdd"));
    EXPECT_EQ(map, Id("Town")) << "the campaign's entry map";
    EXPECT_EQ(roomX, 0);
    EXPECT_EQ(roomY, 0);
    EXPECT_EQ(player, Id("HK_Zudod.vdd")) << "the side-view player stands in the room";
    EXPECT_EQ(slot, Id("slot1")) << "the chosen card's slot";
    EXPECT_EQ(menusOpen, 0);
}
} // namespace
