// Shared helpers of the console tests: a command that records the words of
// each run, and the printed lines of a console.
#pragma once

#include "foundation/HashedString.h"
#include "shell/ConsoleCommand.h"
#include "shell/VConsole.h"

#include <string>
#include <vector>

namespace consoletest
{

inline HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// The words of every run of Record, oldest first; a test clears it in its set-up.
inline std::vector<std::vector<std::string>> gRuns;

inline void Record(const ConsoleArgs& args)
{
    gRuns.emplace_back(args.begin(), args.end());
}

// The console's output lines that are not empty, top first.
inline std::vector<std::string> Lines(const VConsole& console)
{
    std::vector<std::string> lines;
    for (int i = 0; i < VConsole::kOutputLines; ++i)
    {
        std::string line = console.GetOutputLine(i).GetText();
        if (!line.empty())
        {
            lines.push_back(line);
        }
    }
    return lines;
}

} // namespace consoletest
