// The program's start-up fill, in one place for the program and its tests.
#include "game/menus/TolventInstall.h"

#include "behaviours/EngineRegistration.h"
#include "game/flow/FlowSceneRegistration.h"
#include "game/flow/GameScriptRegistration.h"
#include "game/items/ItemsRegistration.h"
#include "game/menus/GameMenusRegistration.h"
#include "game/menus/OptionsMenusRegistration.h"
#include "game/player/PlayerRegistration.h"
#include "game/world/WorldRegistration.h"
#include "screens/ScreenRegistration.h"
#include "shell/StartupRegistrations.h"

void InstallTolvent()
{
    // Every start-up fills the component, factory and script-word lists: the
    // engine's first, then the game's libraries' in their order. The engine's
    // screens fill the menu creators once.
    AddStartupRegistration(&RegisterEngineComponents);
    AddStartupRegistration(&RegisterGameWorldComponents);
    AddStartupRegistration(&RegisterGamePlayerComponents);
    AddStartupRegistration(&RegisterGameItemsComponents);
    RegisterEngineScreens();
    InstallWorldHooks();
    InstallPlayerClasses();
    RegisterGameScripting();
    RegisterGameFlowScenes();
    InstallOptionsMenus();
    InstallGameMenus();
}
