// VConsoleCommandRegistry: the console commands by name, the running of typed
// lines, completion, and the two passes over the program's command line.
//
// Owned by the base game, which forwards its console operations here and
// answers the host steps. Names are interned ignoring case, so any mix of
// capital and small letters is one command. Commands are never removed;
// registering a name again overwrites it. Dev-only commands neither run nor
// show in completion unless the configuration variable DevMode is on.
// Main thread only.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VMap.h"
#include "foundation/VString.h"
#include "shell/ConsoleCommand.h"

#include <cstdint>

class VConsoleHost;

class VConsoleCommandRegistry
{
public:
    static constexpr const char* kHistoryFileName = "ConsoleMemory.txt";

    // The host may be null (then lines run through ExecuteDefault and
    // nothing is printed or saved). Not owned.
    explicit VConsoleCommandRegistry(VConsoleHost* host = nullptr) : mHost(host) {}

    void SetHost(VConsoleHost* host) { mHost = host; }

    void AddConsoleCommand(HashedString name, ConsoleCommandFn handler, const VString& usage, bool devOnly);
    const ConsoleCommand* Find(HashedString name) const;
    const VMap<HashedString, ConsoleCommand>& GetCommands() const { return mCommands; }

    // Echoes "> " and the line, runs its words through the host's
    // ExecuteConsoleCommand, empties the words and saves the history,
    // whatever the command did.
    void RunConsoleLine(const char* text);
    // The engine's execution: no words run nothing; the first word's command
    // runs (a dev-only one only with DevMode on); any other first word prints
    // "command \"%s\" unrecognized".
    void ExecuteDefault(ConsoleArgs& args);
    // Replaces out with the commands whose name holds the text's first word
    // (any case), or equals it when the word is already ended by white space
    // or a quote, in name-id order; dev-only ones only with DevMode on.
    // Returns the word's byte length, 0 without a word.
    uint32_t MatchConsoleCommands(const char* text, VArray<ConsoleMatch>& out) const;

    // The command line as received, stored once by the run loop.
    void SetCommandLine(const VString& text) { mCommandLine = text; }
    const VString& GetCommandLine() const { return mCommandLine; }
    // Hands the command line's words to the host's HandleCommandLineTools;
    // nothing when it is empty. The words are never run as commands.
    void RunCommandLine(bool secondPass);
    // The engine's hook: in the first pass "TestLoc" (any case) turns on the
    // pseudo-language masking and "FontGen" is accepted; the second pass does nothing.
    void HandleCommandLineToolsDefault(ConsoleArgs& args, bool secondPass);

    // The configuration variable DevMode of the unnamed section (false while
    // it is not registered; looking never creates it).
    static bool IsDevModeOn();
    // <user folder>\<game>\Config\ConsoleMemory.txt; empty without a user folder.
    static VString GetHistoryPath();

private:
    void Print(const char* text) const;

    VConsoleHost* mHost = nullptr;
    VMap<HashedString, ConsoleCommand> mCommands;
    VString mCommandLine;
};
