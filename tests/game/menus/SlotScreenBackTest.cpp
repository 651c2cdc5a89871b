// Escape on the save-slot screen goes back to the title's list, as a player
// takes it: the shipped game runs its real loop on the null platform with
// the build's packages, on a frozen clock advanced 1/60 s a frame. Enter
// answers the press-start prompt and chooses "PlayGame"; on the save-slot
// screen Escape leads back to the title with its list up, with no pause menu
// over the screen and no run started; "PlayGame" then opens the screen again.
// Escape once opened the pause menu there instead.
#include "ShippedGame.h"
#include "WholeProgramStart.h"
#include "engine/foundation/UserFolder.h"
#include "engine/shell/RunServices.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/flow/ThreeSlotScreen.h"
#include "game/menus/HolmakTitleMenu.h"
#include "game/world/HolmakWorld.h"
#include "game/world/WorldComponent.h"

#include "menus/VMenuElement.h"
#include "menus/VMenuMgr.h"
#include "platform/Clock.h"
#include "platform/null/NullInput.h"
#include "platform/null/NullSystem.h"
#include "platform/null/NullWindow.h"
#include "screens/VPauseMenu.h"
#include "shell/StartupRegistrations.h"
#include "shell/VSequenceMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr uint8_t kEscape = 1;
constexpr uint8_t kEnter = 28;
constexpr int kFrameLimit = 3000;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

class BackAndForthGame : public gametest::ShippedGame
{
public:
    BackAndForthGame() : ShippedGame(60) {}

    bool PumpMessages() override
    {
        ++frame;
        platform::NullInput& input = platform::NullInput::Get();
        input.SetKey(kEnter, false);
        input.SetKey(kEscape, false);
        if (held > 0)
        {
            --held;
            input.SetKey(heldKey, true);
        }
        else if (frame - lastPress > 20)
        {
            Answer();
        }
        Watch();
        if (done || frame > kFrameLimit)
        {
            platform::PostNullQuit();
        }
        return ShippedGame::PumpMessages();
    }

    // A key for what the screen shows, and a note of it.
    void Answer()
    {
        VMenuMgr* menus = VMenuMgr::GetExisting();
        auto* title = menus != nullptr ? dynamic_cast<HolmakTitleMenu*>(menus->GetTopMenu()) : nullptr;
        const ThreeSlotScreen* slots = Slots();
        if (title != nullptr && menus->transition == VMenuMgr::kIdle && title->IsInputReady())
        {
            const VMenuElement* selected = title->GetSelected();
            const char* id = selected != nullptr ? selected->GetId().GetText() : nullptr;
            seen.push_back(std::string("title ") + (id != nullptr ? id : "-"));
            if (slotScreens == 2)
            {
                done = true;
                return;
            }
            Press(kEnter);
        }
        else if (slots != nullptr && !slots->IsChosen() && slots->GetElapsed() > 1.0f && !IsMenuOpen())
        {
            seen.push_back("slot screen");
            Press(kEscape);
        }
    }

    // What every frame shows: a pause menu, a new save-slot screen, a run.
    void Watch()
    {
        VMenuMgr* menus = VMenuMgr::GetExisting();
        if (menus != nullptr && dynamic_cast<VPauseMenu*>(menus->GetTopMenu()) != nullptr)
        {
            ++pauseFrames;
        }
        const ThreeSlotScreen* slots = Slots();
        if (slots != nullptr && slots != lastSlots)
        {
            ++slotScreens;
        }
        lastSlots = slots;
        if (slots != nullptr && slots->IsChosen())
        {
            chosen = true;
        }
    }

    static const ThreeSlotScreen* Slots()
    {
        VSequenceMgr* sequences = VSequenceMgr::GetInstance();
        return sequences != nullptr ? dynamic_cast<ThreeSlotScreen*>(sequences->Find(Id("Three Slot"))) : nullptr;
    }

    void Press(uint8_t key)
    {
        heldKey = key;
        held = 2;
        lastPress = frame;
    }

    int frame = 0;
    int held = 0;
    uint8_t heldKey = 0;
    int lastPress = 0;
    bool done = false;
    int pauseFrames = 0;
    int slotScreens = 0;
    const ThreeSlotScreen* lastSlots = nullptr;
    bool chosen = false;
    std::vector<std::string> seen;
};

TEST(SlotScreenBackTest, EscapeOnTheSaveSlotScreenGoesBackToTheTitlesList)
{
    const std::filesystem::path before = std::filesystem::current_path();
    platform::NullSystem::GetNull()->Reset();
    platform::NullInput::Get().Reset();
    foundationtest::UserFolder user;
    menustest::StartWholeProgramRun();

    auto* game = new BackAndForthGame();
    VCoreApp::SetStored(game);
    game->Run("");
    const bool failed = game->IsStartupFailed();
    const std::vector<std::string> seen = game->seen;
    const int pauseFrames = game->pauseFrames;
    const int slotScreens = game->slotScreens;
    const bool chosen = game->chosen;
    const HolmakWorld* world = HolmakWorld::Get();
    const WorldComponent* location = world != nullptr ? world->GetWorldComponent() : nullptr;
    const HashedString map = location != nullptr ? location->CurrentLoc.Map : HashedString();
    menustest::EndWholeProgramRun(before);

    ASSERT_FALSE(failed);
    // Back on the list, not on the prompt: "PlayGame" is the next Enter's.
    EXPECT_EQ(seen, (std::vector<std::string>{"title PressStart", "title PlayGame", "slot screen", "title PlayGame",
                                              "slot screen", "title PlayGame"}));
    EXPECT_EQ(slotScreens, 2);
    EXPECT_EQ(pauseFrames, 0) << "the pause menu opened over the save-slot screen";
    EXPECT_FALSE(chosen) << "going back chose a slot";
    EXPECT_EQ(map, HashedString()) << "going back started a run";
}
} // namespace
