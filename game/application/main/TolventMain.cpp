// Tolvent's entry point: makes the game object, runs the engine's run loop
// with the program's arguments and deletes the game when the loop returns.
#include "behaviours/EngineRegistration.h"
#include "game/application/HolmakGame.h"
#include "game/flow/FlowSceneRegistration.h"
#include "game/flow/GameScriptRegistration.h"
#include "game/items/ItemsRegistration.h"
#include "game/menus/OptionsMenusRegistration.h"
#include "game/menus/GameMenusRegistration.h"
#include "game/player/PlayerRegistration.h"
#include "game/world/WorldRegistration.h"
#include "platform/Signals.h"
#include "platform/Window.h"
#include "screens/ScreenRegistration.h"
#include "shell/ConsoleLine.h"
#include "shell/StartupRegistrations.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    // SIGINT and SIGTERM end the run like closing the window does.
    platform::InstallQuitSignalHandlers();

    // Without a display there is nothing to play on; say so rather than run unseen.
    std::string problem;
    if (!platform::HasDisplay(problem))
    {
        std::fprintf(stderr, "tolvent: %s\n", problem.c_str());
        return 1;
    }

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

    HolmakGame* game = HolmakGame::GetInstance();
    if (game == nullptr)
    {
        return 1;
    }
    const VString commandLine = MakeCommandLineText(argc - 1, argv + 1);
    VBaseGame::SetProcessEndsAfterTeardown(true);
    game->Run(commandLine.GetText());
    const bool failed = game->IsStartupFailed();
    if (VCoreApp::GetStored() != nullptr)
    {
        VCoreApp::DestroyInstance();
    }
    return failed ? 1 : 0;
}
