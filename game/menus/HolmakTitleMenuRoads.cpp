// The title menu's roads out: the save-slot screen, the demo's new game,
// the developer's selects and the exit.
#include "game/menus/HolmakTitleMenu.h"

#include "entities/VEntity.h"
#include "entities/VRenderableComponent.h"
#include "entities/VScriptComponent.h"
#include "foundation/VSaveMgr.h"
#include "game/application/HolmakGame.h"
#include "game/flow/LevelTitleCardSequence.h"
#include "game/flow/ThreeSlotScreen.h"
#include "game/menus/CampaignMenu.h"
#include "game/menus/CharSelMenu.h"
#include "game/menus/FrontEndSupport.h"
#include "game/player/BGMusicComponent.h"
#include "game/world/CampaignRegistry.h"
#include "game/world/HolmakWorld.h"
#include "menus/VMenuMgr.h"
#include "screens/VConfirmationMenu.h"
#include "screens/VNoticeMenu.h"
#include "shell/VSequenceMgr.h"

using frontend::Id;

namespace
{
// Carries out the choices made on the title menu: leaving the program, picking a campaign or
// starting to play. Old state is cleared before the next screen or sequence is opened. The exit
// and the demo's new game are not run on the spot: they set a flag on the menu and close the
// menus, and HandleCommand finishes the job when the matching command arrives. The confirmation
// callbacks are static functions that get the menu back as a void pointer.
constexpr const char* kRoadsSection = "HolmakTitleMenu";

void CloseEverything(int32_t direction)
{
    if (VMenuMgr* menus = VMenuMgr::GetInstance())
    {
        menus->CloseAll(direction);
    }
}

void StartSequence(VSequence* sequence, HashedString key)
{
    if (VSequenceMgr* sequences = VSequenceMgr::GetInstance())
    {
        sequences->Add(sequence, key, -1);
    }
    else
    {
        delete sequence;
    }
}
// The save-slot screen's way back: the title as it was left, its list up.
void OpenTitleList()
{
    frontend::Open(new HolmakTitleMenu(true));
}
} // namespace

void HolmakTitleMenu::OnConfirmExit(void* menu)
{
    auto* title = static_cast<HolmakTitleMenu*>(menu);
    if (title == nullptr)
    {
        return;
    }
    // The flag is set before the closing, so it is already up if that closing uncovers the title.
    title->exitOnUncover = true;
    CloseEverything(VMenuMgr::kBackward);
}

void HolmakTitleMenu::OpenCampaignSelect(void* menu)
{
    auto* title = static_cast<HolmakTitleMenu*>(menu);
    VArray<NamedFlag> registry;
    LoadCampaignRegistry(registry);
    // With several campaigns nothing is cleared here; the saves and run state are reset only on
    // the single-campaign path below.
    if (registry.count > 1)
    {
        frontend::Open(new CampaignMenu());
        return;
    }
    if (registry.count == 0)
    {
        // Nothing to play: say so, and the title stays as it was.
        auto* notice = new VNoticeMenu();
        notice->SetPrompt(frontend::MenuText(kRoadsSection, "NoCampaign").UnescapeNewlines());
        frontend::Open(notice);
        return;
    }
    // The menu pointer is needed only for hiding the logo, so the rest also works with null.
    if (title != nullptr)
    {
        title->ShowLogo(false);
    }
    if (VSaveMgr* saves = VSaveMgr::GetInstance())
    {
        saves->Clear();
    }
    if (HolmakGame* game = frontend::Game())
    {
        game->ResetRunState();
        // Exactly one campaign is left at this point, so index 0 exists. It is set after the run
        // state has been reset.
        game->SetDefaultCampaign(registry[0].Name);
    }
    frontend::ClearChosenMap();
    VArray<CharacterEntry> characters;
    LoadTuningCharacters(characters);
    frontend::Open(new CharSelMenu(characters));
}

void HolmakTitleMenu::AskConfirmation(const char* key, void (*onYes)(void*))
{
    HolmakGame* game = frontend::Game();
    VMenu* made = game != nullptr ? game->CreateConfirmationMenu(false) : nullptr;
    auto* confirm = dynamic_cast<VConfirmationMenu*>(made);
    // The cast fails both for null and for another kind of menu. Deleting null does nothing, so
    // one branch covers both, and the choice then has no effect.
    if (confirm == nullptr)
    {
        delete made;
        return;
    }
    confirm->SetPrompt(frontend::MenuText(kRoadsSection, key).UnescapeNewlines());
    // The callbacks cast this straight back to HolmakTitleMenu, so that exact pointer type must be
    // stored. The class has two bases, and a pointer to one of them could hold a different
    // address.
    confirm->userData = this;
    confirm->onYes = onYes;
    confirm->onNo = nullptr;
    frontend::Open(confirm);
}

void HolmakTitleMenu::StartPlay()
{
    HolmakGame* game = frontend::Game();
    if (game == nullptr)
    {
        return;
    }
    CloseEverything(VMenuMgr::kForward);
    game->ResetGameWorld(false);
    if (VSaveMgr* saves = VSaveMgr::GetInstance())
    {
        saves->Clear();
    }
    game->ResetRunState();
    if (!frontend::DemoMode())
    {
        static const HashedString key = Id("Three Slot");
        if (VSequenceMgr* sequences = VSequenceMgr::GetInstance())
        {
            // A save-slot sequence still registered under the key is removed first, so that two do
            // not run side by side.
            sequences->Remove(key);
        }
        auto* screen = new ThreeSlotScreen();
        screen->SetBackRoad(&OpenTitleList);
        StartSequence(screen, key);
        return;
    }
    // The Closed command starts the new game only if it finds this set, so it must come before the
    // closing call.
    startGameOnClose = true;
    frontend::SetFade(1.0f);
    CloseEverything(VMenuMgr::kBackward);
}

void HolmakTitleMenu::StartNewGame()
{
    HolmakGame* game = frontend::Game();
    if (game == nullptr)
    {
        return;
    }
    // The slot is chosen before the data files are set and the entry room is loaded.
    game->SetCurrentSaveSlot(Id("etc"));
    frontend::SetFade(1.0f);
    game->SetDefaultDataFiles();
    // If the campaign's entry cannot be reached, no player is placed and no title card starts.
    if (!frontend::GoToCampaignEntry(RoomLoadFlags{true, false}))
    {
        return;
    }
    VEntity* player = game->GetPlayerEntity();
    HolmakWorld* world = HolmakWorld::Get();
    if (player != nullptr && world != nullptr)
    {
        // The player is placed and hidden before its script hears of the new game, so
        // OnNewGameStart runs with the player already at the entry.
        world->PlaceAtEntry(*player, game->GetEntryPoints(), HashedString());
        if (BGMusicComponent* music = player->GetComponent<BGMusicComponent>())
        {
            // The title card starts the room's tune.
            music->StartDelay = -1.0f;
        }
        if (VRenderableComponent* renderable = player->GetComponent<VRenderableComponent>())
        {
            renderable->SetVisible(false);
        }
        if (VScriptComponent* script = player->GetComponent<VScriptComponent>())
        {
            VScriptComponent::CallFunction(script, VString("OnNewGameStart"), player->GetHandle(), Handle());
        }
    }
    // The title card is started even when there is no player or world to set up.
    StartSequence(new LevelTitleCardSequence(true, -1.0f, false, VMap<uint32_t, SaveRecord>()), HashedString::None());
}
