// Tolvent's entry point: makes the game object, runs the engine's run loop
// with the program's arguments and deletes the game when the loop returns.
#include "game/application/HolmakGame.h"
#include "platform/Signals.h"
#include "shell/ConsoleLine.h"

int main(int argc, char** argv)
{
    // SIGINT and SIGTERM end the run like closing the window does.
    platform::InstallQuitSignalHandlers();

    HolmakGame* game = HolmakGame::GetInstance();
    if (game == nullptr)
    {
        return 1;
    }
    const VString commandLine = MakeCommandLineText(argc - 1, argv + 1);
    VBaseGame::SetProcessEndsAfterTeardown(true);
    game->Run(nullptr, nullptr, commandLine.GetText(), 1);
    const bool failed = game->IsStartupFailed();
    if (VCoreApp::GetStored() != nullptr)
    {
        VCoreApp::DestroyInstance();
    }
    return failed ? 1 : 0;
}
