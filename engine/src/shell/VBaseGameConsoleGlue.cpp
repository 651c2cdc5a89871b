// The base game's console and command-line glue, and its answers as the
// host of the console and the skip prompt.
#include "shell/VBaseGame.h"

#include "input/VInputActionMgr.h"
#include "input/VInputHandler.h"
#include "shell/BaseGameLog.h"
#include "shell/ConfigLookup.h"
#include "shell/EngineConsoleCommands.h"
#include "shell/VConsole.h"

namespace
{
// Connects the game to its console through two members: mConsole, which opens, prints and saves
// history, and mConsoleCommands, which registers, matches and runs commands. Most methods pass
// their arguments straight on; ToggleConsole adds a configuration check before it opens anything.
// mConsole is dereferenced without a test, so it must be set before these calls. The input queries
// answer false when their input singleton is absent, and the prompt methods measure and draw
// nothing.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}
} // namespace

bool VBaseGame::IsConsoleOpen() const
{
    return mConsole->IsOpen();
}

void VBaseGame::ToggleConsole()
{
    // Static locals, so each name is hashed on the first call only.
    static const HashedString demoMode = Id("DemoMode");
    static const HashedString devMode = Id("DevMode");
    // A demo build's console is a developer's tool too: the game's permission
    // alone does not open it for players.
    if (!mConsole->IsOpen() && ReadConfigBool(HashedString::None(), demoMode, false) &&
        !(AllowConsoleInDemoMode() && ReadConfigBool(HashedString::None(), devMode, false)))
    {
        // Only opening is refused; an open console can still be closed in a demo. With DemoMode
        // on, both the game's permission and DevMode are needed.
        return;
    }
    mConsole->Toggle();
}

void VBaseGame::RegisterConsoleCommands()
{
    // The registrar receives the game itself, not mConsoleCommands.
    RegisterEngineConsoleCommands(*this);
}

void VBaseGame::ExecuteConsoleCommand(ConsoleArgs& args)
{
    mConsoleCommands.ExecuteDefault(args);
}

void VBaseGame::HandleCommandLineTools(ConsoleArgs& args, bool secondPass)
{
    mConsoleCommands.HandleCommandLineToolsDefault(args, secondPass);
}

void VBaseGame::AddConsoleCommand(HashedString name, ConsoleCommandFn handler, VString usage, bool devOnly)
{
    mConsoleCommands.AddConsoleCommand(name, handler, usage, devOnly);
}

void VBaseGame::RunConsoleLine(const char* text)
{
    mConsoleCommands.RunConsoleLine(text);
}

uint32_t VBaseGame::MatchConsoleCommands(const char* text, VArray<ConsoleMatch>& out) const
{
    return mConsoleCommands.MatchConsoleCommands(text, out);
}

void VBaseGame::RunCommandLine(bool secondPass)
{
    mConsoleCommands.RunCommandLine(secondPass);
}

void VBaseGame::SetCommandLine(const VString& text)
{
    mConsoleCommands.SetCommandLine(text);
}

void VBaseGame::PrintToConsole(const char* text)
{
    mConsole->Print(text);
}

void VBaseGame::SaveConsoleHistory(const char* path)
{
    // A history that cannot be written costs only the recall of this line.
    if (!mConsole->SaveHistory(path))
    {
        LogFileOnly(*this, "Console history could not be written");
    }
}

bool VBaseGame::IsMenuModal()
{
    // The same test makes UpdateHotKeys hold back the pause menu.
    return IsModalUIActive();
}

bool VBaseGame::IsPressed(HashedString actionSet, HashedString action, float threshold)
{
    const VInputActionMgr* actions = VInputActionMgr::GetInstance();
    // Without an action manager every action reads as not pressed.
    return actions != nullptr && actions->IsPressed(actionSet, action, threshold);
}

bool VBaseGame::IsAltHeld()
{
    const VInputHandler* input = VInputHandler::GetInstance();
    return input != nullptr &&
           (input->IsKeyDown(VInputHandler::kKeyLeftAlt) || input->IsKeyDown(VInputHandler::kKeyRightAlt));
}

float VBaseGame::GetPromptFontHeight()
{
    return 0.0f;
}

void VBaseGame::MeasurePromptText(const VString&, float, float& width, float& height)
{
    // Both outputs are written, so a caller never reads an unset size.
    width = 0.0f;
    height = 0.0f;
}

void VBaseGame::QueuePromptText(const VString&, float, float, float)
{
}

bool VBaseGame::AllowConsoleInDemoMode() const
{
    // With this answer ToggleConsole refuses to open in a demo whatever DevMode says.
    return false;
}
