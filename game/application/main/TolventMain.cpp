// Tolvent's entry point: makes the game object, runs the engine's run loop
// with the program's arguments and deletes the game when the loop returns.
#include "game/application/HolmakGame.h"
#include "game/menus/TolventInstall.h"
#include "platform/Signals.h"
#include "platform/Window.h"
#include "shell/ConsoleLine.h"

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

    InstallTolvent();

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
