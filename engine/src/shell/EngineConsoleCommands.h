// The engine's console commands: registration and the handlers shared by
// the command files.
//
// Handlers act on the stored base game object and print through its console,
// one call per message; with no game object stored they do nothing.
#pragma once

#include "shell/ConsoleCommand.h"

#include <string>

class VBaseGame;

// Registers the engine's 66 command names on the game.
void RegisterEngineConsoleCommands(VBaseGame& game);

namespace enginecommands
{
// The stored base game object, or null; never creates one.
VBaseGame* Game();
// One console message.
void Say(const std::string& text);
// printf into a text; the format is always a literal of the engine.
std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The word at the index, or the empty text past the end.
std::string Word(const ConsoleArgs& args, uint32_t index);
// The decimal number at the start of the text as a float; 0 when there is
// none or it is not finite.
float ReadNumber(const std::string& text);

// The diagnostic reports (EngineConsoleReports.cpp).
void ThreadCommand(const ConsoleArgs& args);
void ThreadsCommand(const ConsoleArgs& args);
void AudioThreadCommand(const ConsoleArgs& args);
void ListConfigCommand(const ConsoleArgs& args);
void ListConfigSectionsCommand(const ConsoleArgs& args);
void ListConfigDeltasCommand(const ConsoleArgs& args);
void StringCountCommand(const ConsoleArgs& args);
void VideoStatsCommand(const ConsoleArgs& args);
void VideoTestsCommand(const ConsoleArgs& args);
void SteamInfoCommand(const ConsoleArgs& args);
void PlatformTestsCommand(const ConsoleArgs& args);
void PathCommand(const ConsoleArgs& args);
void VersionCommand(const ConsoleArgs& args);
void LibConfigCommand(const ConsoleArgs& args);
void LocStatsCommand(const ConsoleArgs& args);
void ShowFixedTimeSeedCommand(const ConsoleArgs& args);
void ShowNameCommand(const ConsoleArgs& args);
} // namespace enginecommands
