// The option menus' entries of the game's hook table.
#include "game/menus/OptionsMenusRegistration.h"

#include "game/application/HolmakGameHooks.h"
#include "game/menus/HolmakAudioMenu.h"
#include "game/menus/HolmakGameOptionsMenu.h"
#include "game/menus/HolmakOptionsMenu.h"

namespace
{
// Puts creator functions for three menus into the shared hook table. Only function pointers are
// stored, so no menu exists until a hook is called, and each call makes a new one. The options
// list needs Build after its construction; the other two are returned as constructed.
VMenu* CreateOptions()
{
    auto* menu = new HolmakOptionsMenu();
    menu->Build();
    return menu;
}

VMenu* CreateAudio()
{
    return new HolmakAudioMenu();
}

VMenu* CreateGameOptions()
{
    return new HolmakGameOptionsMenu();
}
} // namespace

void InstallOptionsMenus()
{
    HolmakGameHooks& hooks = HolmakGameHooks::Get();
    hooks.createOptionsMenu = &CreateOptions;
    hooks.createAudioMenu = &CreateAudio;
    hooks.createGameOptionsMenu = &CreateGameOptions;
}
