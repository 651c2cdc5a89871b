/*
 * Boils the menu stack, the sequences and the game down to one short word. Showing names whatever
 * is in front, ready or not, while FrontEndAsks names a screen only once it can take input;
 * neither keeps state between calls.
 */
#include "ScreenKeys.h"

#include "game/application/HolmakGame.h"
#include "game/flow/ThreeSlotScreen.h"
#include "game/menus/HolmakCRTMenu.h"
#include "game/menus/HolmakOptionsMenu.h"
#include "game/menus/HolmakTitleMenu.h"

#include "menus/VMenuMgr.h"
#include "screens/VPauseMenu.h"
#include "shell/VSequenceMgr.h"

namespace menustest
{
namespace
{
ThreeSlotScreen* SlotScreen()
{
    VSequenceMgr* sequences = VSequenceMgr::GetInstance();
    // A sequence of another type also gives null, so callers need only one check.
    return sequences != nullptr
               ? dynamic_cast<ThreeSlotScreen*>(sequences->Find(HashedString::FromText("Three Slot")))
               : nullptr;
}
} // namespace

std::string Showing()
{
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    const VMenu* top = menus != nullptr ? menus->GetTopMenu() : nullptr;
    if (const auto* title = dynamic_cast<const HolmakTitleMenu*>(top))
    {
        return title->showingPrompt ? "prompt" : "title";
    }
    if (dynamic_cast<const VPauseMenu*>(top) != nullptr)
    {
        return "pause";
    }
    if (dynamic_cast<const HolmakOptionsMenu*>(top) != nullptr)
    {
        return "options";
    }
    if (dynamic_cast<const HolmakCRTMenu*>(top) != nullptr)
    {
        return "crt";
    }
    // Has to stay below the casts, or it would swallow the named menus.
    if (top != nullptr)
    {
        return "other";
    }
    if (SlotScreen() != nullptr)
    {
        return "slots";
    }
    const HolmakGame* game = HolmakGame::GetExisting();
    // Without a player entity, a running game still reads as "nothing".
    return game != nullptr && game->GetPlayerEntity() != nullptr ? "play" : "nothing";
}

std::string FrontEndAsks()
{
    VMenuMgr* menus = VMenuMgr::GetExisting();
    auto* title = menus != nullptr ? dynamic_cast<HolmakTitleMenu*>(menus->GetTopMenu()) : nullptr;
    // A title in mid-transition falls through to the slot check.
    if (title != nullptr && menus->transition == VMenuMgr::kIdle && title->IsInputReady())
    {
        return "title";
    }
    const ThreeSlotScreen* slots = SlotScreen();
    const HolmakGame* game = HolmakGame::GetExisting();
    // The wait is strict: 1.0 still fails, 1.02 passes, and a chosen slot stops asking.
    if (slots != nullptr && !slots->IsChosen() && slots->GetElapsed() > 1.0f && game != nullptr &&
        !game->IsMenuOpen())
    {
        return "slot";
    }
    return std::string();
}
} // namespace menustest
