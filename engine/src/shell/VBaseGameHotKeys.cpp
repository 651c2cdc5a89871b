// The base game's hot keys (console, pause, developer toggles, Alt+Enter)
// and the developer's stopwatch with its laps.
#include "shell/VBaseGame.h"

#include "foundation/VConfigVar.h"
#include "input/VInputActionMgr.h"
#include "input/VInputHandler.h"
#include "input/VInputRecorder.h"
#include "menus/VMenu.h"
#include "menus/VMenuMgr.h"
#include "shell/BaseGameLog.h"
#include "shell/ConfigLookup.h"
#include "shell/LocalisedFormat.h"

namespace
{
// Polls the keyboard and the action manager for the game's hot keys and runs a developer's
// stopwatch. UpdateHotKeys first settles who gets the console and pause actions, then reads
// modifier combinations straight from the input handler. UpdateStopwatch handles its own keys and
// then adds mTiming.frameDelta, so it should run once a frame. The stopwatch methods share the
// running and paused flags, the elapsed time and the list of laps, which BuildStopwatchText turns
// into text.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

constexpr float kActionThreshold = 0.5f;
} // namespace

void VBaseGame::UpdateHotKeys()
{
    static const HashedString utility = Id("Utility");
    static const HashedString openConsole = Id("OpenConsole");
    static const HashedString general = Id("General");
    static const HashedString pause = Id("Pause");
    static const HashedString devMode = Id("DevMode");
    static const HashedString audio = Id("Audio");
    static const HashedString mute = Id("Mute");
    static const HashedString showFps = Id("ShowFPS");

    VInputActionMgr* actions = VInputActionMgr::GetInstance();
    // The suppression flag masks the console action only; the pause action can still close an open
    // console.
    const bool consolePressed = actions != nullptr &&
                                actions->IsPressed(utility, openConsole, kActionThreshold) &&
                                !mConsoleHotkeySuppressed;
    const bool pausePressed = actions != nullptr && actions->IsPressed(general, pause, kActionThreshold);
    // Comes first so that a pause press with the console open closes it and cannot also open the
    // pause menu.
    if (consolePressed || (pausePressed && IsConsoleOpen()))
    {
        ToggleConsole();
    }
    else if (!IsModalUIActive())
    {
        // Reached only with no modal UI, so a second pause menu is not stacked on an open one.
        if (pausePressed && !mPauseKeySuppressed)
        {
            VMenu* menu = CreatePauseMenu();
            VMenuMgr* menus = VMenuMgr::GetInstance();
            if (menu != nullptr)
            {
                menu->AddRef();
                if (menus == nullptr || !menus->OpenMenu(menu))
                {
                    delete menu;
                }
            }
        }
    }
    else if (!IsConsoleOpen())
    {
        // Modal UI other than the console: the menus get the input. While the console is open they
        // are left out.
        if (VMenuMgr* menus = VMenuMgr::GetInstance())
        {
            menus->HandleInput();
        }
    }
    // Cleared whichever branch ran, so a suppression covers one call of this method at most.
    mPauseKeySuppressed = false;

    VInputHandler* input = VInputHandler::GetInstance();
    if (input == nullptr)
    {
        // Everything below reads keys directly and needs the handler; the actions above do not.
        return;
    }
    using K = VInputHandler;
    // Modifiers are tested as held and the other key as newly down, so holding a combination fires
    // it once.
    const bool alt = input->IsKeyDown(K::kKeyLeftAlt) || input->IsKeyDown(K::kKeyRightAlt);
    const bool ctrl = input->IsKeyDown(K::kKeyLeftCtrl) || input->IsKeyDown(K::kKeyRightCtrl);
    if (alt && input->IsKeyNewlyDown(K::kKeyF4))
    {
        Exiting();
    }
    if (ctrl && ReadConfigBool(HashedString::None(), devMode, false))
    {
        if (input->IsKeyNewlyDown(K::kKeyM))
        {
            // The type is checked before value.b is read, because only a Bool variable holds its
            // value there.
            if (VConfigVar* var = FindConfigVar(audio, mute);
                var != nullptr && var->type == VConfigVarType::Bool)
            {
                var->SetBool(!var->value.b);
            }
            SaveConfig();
        }
        if (input->IsKeyNewlyDown(K::kKeyF))
        {
            if (VConfigVar* var = FindConfigVar(HashedString::None(), showFps);
                var != nullptr && var->type == VConfigVarType::Bool)
            {
                var->SetBool(!var->value.b);
            }
            SaveConfig();
        }
        VInputRecorder* recorder = VInputRecorder::GetInstance();
        if (input->IsKeyNewlyDown(K::kKeyR) && recorder != nullptr)
        {
            // Set before the toggle, so that a recording that starts now already has the current
            // step.
            recorder->step = mTiming.recordingStep;
            recorder->ToggleRecording();
        }
        if (input->IsKeyNewlyDown(K::kKeyP) && recorder != nullptr)
        {
            recorder->TogglePlayback();
        }
    }
    if (alt && (input->IsKeyNewlyDown(K::kKeyEnter) || input->IsKeyNewlyDown(K::kKeyPadEnter)))
    {
        LogFileOnly(*this, "************************** Alt + Enter **************************");
        ToggleFullscreen();
    }
    if (input->IsKeyNewlyDown(K::kKeyLeftWin) || input->IsKeyNewlyDown(K::kKeyRightWin))
    {
        LogFileOnly(*this, "************************** Windows key **************************");
        input->UnacquireDevices();
    }
}

void VBaseGame::UpdateStopwatch()
{
    static const HashedString devMode = Id("DevMode");
    // Outside DevMode the method stops here, so the elapsed time freezes as well as the keys.
    if (!ReadConfigBool(HashedString::None(), devMode, false))
    {
        return;
    }
    if (VInputHandler* input = VInputHandler::GetInstance())
    {
        using K = VInputHandler;
        // Alt separates these keys from the Ctrl ones in UpdateHotKeys: Ctrl+P toggles playback,
        // Alt+P pauses the stopwatch.
        if (input->IsKeyDown(K::kKeyLeftAlt) || input->IsKeyDown(K::kKeyRightAlt))
        {
            if (input->IsKeyNewlyDown(K::kKeyT))
            {
                StopwatchToggle();
            }
            if (input->IsKeyNewlyDown(K::kKeyP) && mStopwatchRunning)
            {
                mStopwatchPaused = !mStopwatchPaused;
            }
            if (input->IsKeyNewlyDown(K::kKeyL))
            {
                StopwatchSplit();
            }
            if (input->IsKeyNewlyDown(K::kKeyR))
            {
                StopwatchReset();
            }
        }
    }
    // Runs after the keys, so a frame in which the pause is lifted counts in full and one in which
    // it is set does not count.
    if (mStopwatchRunning && !mStopwatchPaused)
    {
        mStopwatchElapsed += mTiming.frameDelta;
    }
}

// Writes the elapsed time, then a line for each lap with its number, its time and the gap since
// the lap before. Laps at 10.0 and 25.5 give 1, 10.0, 10.0 and 2, 25.5, 15.5. Returns the length
// without the terminator; laps that no longer fit are left out.
size_t VBaseGame::BuildStopwatchText(const char* stopwatchText, const char* lapText, char* out,
                                     size_t outSize) const
{
    if (out == nullptr || outSize == 0)
    {
        return 0;
    }
    const LocFormatArg elapsed = LocFormatArg::Float(mStopwatchElapsed);
    size_t length = FillPlaceholders(out, outSize, stopwatchText, &elapsed, 1);
    float previous = 0.0f;
    // Length + 1 < outSize leaves room for the newline and the terminator. With 1024 bytes the
    // loop ends once length reaches 1023.
    for (uint32_t i = 0; i < mStopwatchLaps.count && length + 1 < outSize; ++i)
    {
        out[length++] = '\n';
        out[length] = 0;
        const float lap = mStopwatchLaps[i];
        const LocFormatArg args[3] = {LocFormatArg::Int(static_cast<int64_t>(i) + 1),
                                      LocFormatArg::Float(lap), LocFormatArg::Float(lap - previous)};
        // The sum relies on FillPlaceholders returning the characters it wrote within the space
        // given, not the number it would have needed.
        length += FillPlaceholders(out + length, outSize - length, lapText, args, 3);
        previous = lap;
    }
    return length;
}

// Starting and stopping both clear the time and laps and leave the stopwatch paused, so after a
// start time begins to count only once Alt+P lifts the pause.
void VBaseGame::StopwatchToggle()
{
    mStopwatchRunning = !mStopwatchRunning;
    mStopwatchPaused = true;
    mStopwatchLaps.RemoveAll();
    mStopwatchElapsed = 0.0f;
}

void VBaseGame::StopwatchSplit()
{
    if (!mStopwatchRunning)
    {
        return;
    }
    // Lap times must rise strictly. Splitting twice while paused at 12.0 keeps one lap; the first
    // lap is taken at any time, even 0.
    if (mStopwatchLaps.count > 0 && !(mStopwatchLaps[mStopwatchLaps.count - 1] < mStopwatchElapsed))
    {
        return;
    }
    mStopwatchLaps.Add(mStopwatchElapsed);
}

void VBaseGame::StopwatchReset()
{
    if (mStopwatchRunning)
    {
        // The running and paused flags are kept, so a counting stopwatch goes on from zero.
        mStopwatchLaps.RemoveAll();
        mStopwatchElapsed = 0.0f;
    }
}
