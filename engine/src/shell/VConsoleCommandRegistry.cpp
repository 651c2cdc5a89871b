// VConsoleCommandRegistry: lookup, execution, completion and the command line.
#include "shell/VConsoleCommandRegistry.h"

#include "foundation/PathUtils.h"
#include "foundation/TextUtils.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VCoreApp.h"
#include "shell/ConsoleLine.h"
#include "shell/VConsoleHost.h"
#include "shell/VLocMgr.h"

#include <cstring>
#include <string>

// Stores commands in a map keyed by interned name and takes a typed line from its echo through the
// tokeniser to a handler. Lines go to the host when there is one; ExecuteDefault is the engine's
// own way of running the words. The same map feeds completion, where a match carries the offset at
// which the typed word was found. DevMode is looked up at each use, so changing it takes effect
// without registering anything again. The program's command line goes through the same tokeniser,
// but its words are handed to a hook instead of being looked up as commands.
void VConsoleCommandRegistry::AddConsoleCommand(HashedString name, ConsoleCommandFn handler,
                                                const VString& usage, bool devOnly)
{
    ConsoleCommand& command = mCommands.FindOrAdd(name)->value;
    command.handler = handler;
    command.usage = HashedString::FromText(usage.GetText());
    command.devOnly = devOnly;
}

// Returns a pointer to the map's own entry, or null for an unregistered name; registering that
// name again changes what the pointer shows.
const ConsoleCommand* VConsoleCommandRegistry::Find(HashedString name) const
{
    const auto* node = mCommands.Find(name);
    return node != nullptr ? &node->value : nullptr;
}

void VConsoleCommandRegistry::Print(const char* text) const
{
    if (mHost != nullptr)
    {
        mHost->PrintToConsole(text);
    }
}

bool VConsoleCommandRegistry::IsDevModeOn()
{
    VConfigVarMgr* config = VConfigVarMgr::GetInstance();
    if (config == nullptr)
    {
        return false;
    }
    // Walked by hand: GetVar would append an untyped variable that shadows
    // the one registered later.
    const HashedString key = HashedString::FromText("DevMode");
    const VConfigSet& set = config->GetSet(config->GetCurrentSet());
    for (const VConfigSection& section : set)
    {
        if (!section.id.IsNone())
        {
            continue;
        }
        for (const VConfigVar& var : section.vars)
        {
            // A DevMode entry of another type is passed over and the search goes on, so an untyped
            // one does not hide a Bool one behind it.
            if (var.key == key && var.type == VConfigVarType::Bool)
            {
                return var.value.b;
            }
        }
    }
    return false;
}

VString VConsoleCommandRegistry::GetHistoryPath(const char* fileName)
{
    VCoreApp* app = VCoreApp::GetInstance();
    VString folder;
    if (app == nullptr || !GetUserDataPath(app->GetConfigFolder(), folder, app->GetGameFolderName(), true))
    {
        // Empty stands for no usable folder; RunConsoleLine then leaves the history unsaved.
        return VString();
    }
    return folder + (fileName != nullptr ? fileName : "");
}

void VConsoleCommandRegistry::RunConsoleLine(const char* text)
{
    const std::string echo = std::string("> ") + (text != nullptr ? text : "");
    Print(echo.c_str());

    ConsoleArgs args;
    TokenizeConsoleLine(args, text);
    if (mHost != nullptr)
    {
        mHost->ExecuteConsoleCommand(args);
    }
    else
    {
        ExecuteDefault(args);
    }
    // The words are emptied after execution has returned, because the handler reads them while it
    // runs.
    TokenizeConsoleLine(args, nullptr);

    if (mHost != nullptr)
    {
        const VString path = GetHistoryPath(mHost->GetConsoleMemoryFileName());
        if (!path.IsEmpty())
        {
            mHost->SaveConsoleHistory(path.GetText());
        }
    }
}

void VConsoleCommandRegistry::ExecuteDefault(ConsoleArgs& args)
{
    if (args.count == 0)
    {
        return;
    }
    const HashedString name = HashedString::FromText(args[0]);
    const ConsoleCommand* command = Find(name);
    // The text may be null, and a std::string must not be built from a null pointer.
    const char* known = name.GetText();
    const std::string shown = known != nullptr ? known : "";
    if (command == nullptr)
    {
        Print(("command \"" + shown + "\" unrecognized").c_str());
        return;
    }
    if (command->devOnly && !IsDevModeOn())
    {
        Print(("command \"" + shown + "\" is available only with DevMode on").c_str());
        return;
    }
    // A command may be registered without a handler; it is then found but does nothing.
    if (command->handler != nullptr)
    {
        command->handler(args);
    }
}

uint32_t VConsoleCommandRegistry::MatchConsoleCommands(const char* text, VArray<ConsoleMatch>& out) const
{
    out.RemoveAll();
    ConsoleArgs words;
    const bool finished = TokenizeConsoleLine(words, text);
    if (words.count == 0)
    {
        return 0;
    }
    const char* word = words[0];
    const size_t wordLength = std::strlen(word);
    const bool devMode = IsDevModeOn();
    for (auto it = mCommands.Begin(); it.IsValid(); it.Next())
    {
        const char* name = it.node->key.GetText();
        if (name == nullptr || std::strlen(name) < wordLength)
        {
            continue;
        }
        uint32_t offset = 0;
        // Once the word is ended the full name must match: "map " finds Map but not MapList, while
        // "map" finds both.
        if (finished)
        {
            if (!VString(name).EqualsNoCase(word))
            {
                continue;
            }
        }
        else
        {
            const char* at = FindTextNoCase(name, word);
            if (at == nullptr)
            {
                continue;
            }
            // For the word "map" and the name LoadMap the hit lies 4 bytes in, so offset is 4 and
            // the method returns 3; RebuildCompletion cuts the name with these two numbers.
            offset = static_cast<uint32_t>(at - name);
        }
        if (it.node->value.devOnly && !devMode)
        {
            continue;
        }
        out.Add(ConsoleMatch{it.node->key, it.node->value.usage, offset});
    }
    return static_cast<uint32_t>(wordLength);
}

void VConsoleCommandRegistry::RunCommandLine(bool secondPass)
{
    if (mCommandLine.IsEmpty())
    {
        return;
    }
    ConsoleArgs words;
    TokenizeConsoleLine(words, mCommandLine.GetText(), mCommandLine.GetLength());
    if (mHost != nullptr)
    {
        mHost->HandleCommandLineTools(words, secondPass);
    }
    else
    {
        HandleCommandLineToolsDefault(words, secondPass);
    }
    TokenizeConsoleLine(words, nullptr);
}

void VConsoleCommandRegistry::HandleCommandLineToolsDefault(ConsoleArgs& args, bool secondPass)
{
    if (secondPass)
    {
        return;
    }
    for (const char* word : args)
    {
        // The whole word must match, at whatever place it stands in the command line.
        if (VString::FromOutside(word).EqualsNoCase("TestLoc"))
        {
            if (VLocMgr* loc = VLocMgr::GetInstance())
            {
                loc->SetXOut(true);
            }
        }
        // "FontGen" is accepted and does nothing here; the rest is the game's.
    }
}
