// VConsoleHost: the steps of the application object that the console command
// registry calls back into. The base game implements it: its two virtual steps
// (which the game overrides and which fall back to the registry's engine
// behaviour), and the developer console's print and history save.
#pragma once

#include "shell/ConsoleCommand.h"

class VConsoleHost
{
public:
    virtual ~VConsoleHost();

    // Runs the words of one line.
    virtual void ExecuteConsoleCommand(ConsoleArgs& args) = 0;
    // The command-line hook, called once per pass.
    virtual void HandleCommandLineTools(ConsoleArgs& args, bool secondPass) = 0;
    // One console message (split into lines at line feeds by the console).
    virtual void PrintToConsole(const char* text) = 0;
    virtual void SaveConsoleHistory(const char* path) = 0;
};
