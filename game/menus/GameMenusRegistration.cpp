// Fills the game's menu hooks.
#include "game/menus/GameMenusRegistration.h"

#include "game/application/HolmakGameHooks.h"
#include "game/menus/DemoIdleMenu.h"
#include "game/menus/HolmakTitleMenu.h"
#include "game/menus/TuningCharacters.h"

namespace
{
// Every road back to the title asks for its press-start prompt.
VMenu* MakeTitleMenu()
{
    return new HolmakTitleMenu(false);
}

// Mode 0: the idle timer's prompt, with "Resume"; any other mode: the
// developer's key chord, which cannot be answered.
VMenu* MakeDemoIdleMenu(int32_t mode, float seconds)
{
    return new DemoIdleMenu(seconds, mode != 0);
}

bool ReadFirstCharacter(VString& definition, VString& mapDefinition)
{
    VArray<CharacterEntry> characters;
    LoadTuningCharacters(characters);
    if (characters.count == 0)
    {
        return false;
    }
    definition = characters[0].Definition;
    mapDefinition = characters[0].MapDef;
    return true;
}
} // namespace

void InstallGameMenus()
{
    HolmakGameHooks& hooks = HolmakGameHooks::Get();
    hooks.createTitleMenu = &MakeTitleMenu;
    hooks.createDemoIdleMenu = &MakeDemoIdleMenu;
    hooks.readFirstCharacter = &ReadFirstCharacter;
}
