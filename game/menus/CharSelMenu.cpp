// The developer's character select: the start of play.
#include "game/menus/CharSelMenu.h"

#include "entities/VEntity.h"
#include "foundation/VSaveMgr.h"
#include "game/application/HolmakGame.h"
#include "game/menus/FrontEndSupport.h"
#include "game/world/HolmakWorld.h"
#include "menus/VMenuMgr.h"
#include "shell/VLocMgr.h"

// Copies the caller's character list, so the menu does not depend on it afterwards, and turns a
// chosen row into a running game. Choose works in a fixed order: close the menus, reset the world,
// save data and run state, set the player's files, load the campaign's entry, then place the
// player.
CharSelMenu::CharSelMenu(const VArray<CharacterEntry>& list) : PagedSelectMenu("CharSelMenu", 4, 0.8f)
{
    for (const CharacterEntry& entry : list)
    {
        characters.Add(entry);
    }
    Build(true);
}

VString CharSelMenu::EntryText(int32_t i) const
{
    const VLocMgr* loc = VLocMgr::GetInstance();
    const VString& path = characters[static_cast<uint32_t>(i)].Name;
    // Without the text manager the row shows the raw path.
    return loc != nullptr ? loc->GetStringByPath(path) : path;
}

void CharSelMenu::Choose(int32_t i)
{
    HolmakGame* game = frontend::Game();
    // Checked before anything is closed or reset, so that without a game the menu simply stays as
    // it is.
    if (game == nullptr)
    {
        return;
    }
    if (VMenuMgr* menus = VMenuMgr::GetInstance())
    {
        menus->CloseAll(VMenuMgr::kForward);
    }
    game->ResetGameWorld(false);
    if (VSaveMgr* saves = VSaveMgr::GetInstance())
    {
        saves->Clear();
    }
    // The run state only: the chosen map is what this run starts on.
    game->ResetRunState();
    const CharacterEntry& chosen = characters[static_cast<uint32_t>(i)];
    game->SetPlayerDefinitions(chosen.Definition, chosen.MapDef);
    if (!frontend::GoToCampaignEntry(RoomLoadFlags{false, false}))
    {
        return;
    }
    HolmakWorld* world = HolmakWorld::Get();
    VEntity* player = game->GetPlayerEntity();
    if (world != nullptr && player != nullptr)
    {
        world->PlaceAtEntry(*player, game->GetEntryPoints(), HashedString());
    }
}
