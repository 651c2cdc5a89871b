// The base game object: construction, the single instance, the bare
// application's answers, the pause, the cursor clip and the config save.
#include "shell/VBaseGame.h"

#include "foundation/PathUtils.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VLog.h"
#include "input/VInputActionMgr.h"
#include "input/VInputHandler.h"
#include "platform/Window.h"
#include "shell/BaseGameLog.h"
#include "shell/ConfigLookup.h"
#include "shell/VConsole.h"
#include "shell/VMartenClient.h"
#include "shell/VSequence.h"

#include <memory>
#include <new>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}
} // namespace

// Lines that go to the log file only, not to the debug output.
void LogFileOnly(const VCoreApp& app, const char* text)
{
    // DoLogging is asked on each call, so lines stop or resume as soon as the setting changes.
    if (!app.DoLogging())
    {
        return;
    }
    if (VLog* log = VLog::GetInstance())
    {
        log->Write(text);
    }
}

// The registry gets this pointer before the object is complete and may only keep it at that point.
// Constructing a game also clears the exiting flag, without which GetInstance would refuse to
// create one.
VBaseGame::VBaseGame() : mConsoleCommands(this), mConsole(std::make_unique<VConsole>())
{
    mConsole->SetGame(this);
    VCoreApp::SetExiting(false);
    VSkipPromptHost::Set(this);
}

VBaseGame::~VBaseGame()
{
    DestroyStartupSequences();
    // An object whose Shutdown did not run still gives its assets back.
    ReleaseNamedEntities();
    ReleaseEngineAssets();
}

void VBaseGame::DestroyStartupSequences()
{
    for (VSequence* sequence : mStartupSequences)
    {
        delete sequence;
    }
    // Emptying the list keeps the deleted pointers from being deleted again by a later call, such
    // as the destructor's.
    mStartupSequences.RemoveAll();
}

VBaseGame* VBaseGame::GetInstance()
{
    VCoreApp* stored = VCoreApp::GetStored();
    if (stored != nullptr)
    {
        // A stored object of another class gives null here and is neither replaced nor joined by a
        // second one.
        return dynamic_cast<VBaseGame*>(stored);
    }
    if (VCoreApp::IsExiting())
    {
        return nullptr;
    }
    return dynamic_cast<VBaseGame*>(StoreNewInstance(new (std::nothrow) VBaseGame()));
}

VCoreApp* VBaseGame::StoreNewInstance(VCoreApp* fresh)
{
    // The nothrow allocation in GetInstance can hand in null; the answer is then whatever is
    // stored, possibly null too.
    if (fresh == nullptr)
    {
        return VCoreApp::GetStored();
    }
    // The fresh object is already constructed here, so the pointer is read again and an object
    // stored in the meantime wins.
    VCoreApp* stored = VCoreApp::GetStored();
    if (stored != nullptr)
    {
        delete fresh;
        return stored;
    }
    VCoreApp::SetStored(fresh);
    return fresh;
}

const char* VBaseGame::GetGameFolderName() const
{
    return "VOST Base Game";
}

bool VBaseGame::IsCoreApp() const
{
    return false;
}

bool VBaseGame::HasWindowFocus() const
{
    // Unlike HasFocus, which answers false without a window.
    return mWindow == nullptr || mWindow->HasFocus();
}

bool VBaseGame::DoLogging() const
{
    static const HashedString key = Id("DoLogging");
    // The flag is tested first, so the configuration is not read while logging is forced.
    return mForceLogging || ReadConfigBool(HashedString::None(), key, false);
}

void VBaseGame::SetDoLogging(bool enabled)
{
    static const HashedString key = Id("DoLogging");
    if (mForceLogging)
    {
        return;
    }
    WriteConfigBool(HashedString::None(), key, enabled);
}

// Nested requests share one pause: two requests take the count 0, 1, 2 and call OnPause(true)
// once; two releases take it 2, 1, 0 and call OnPause(false) once. GetPauseCount reads 0 inside
// both calls, since the count is raised after the first and lowered before the second.
void VBaseGame::SetPaused(bool paused)
{
    if (paused)
    {
        if (mPauseCount == 0)
        {
            OnPause(true);
        }
        ++mPauseCount;
        return;
    }
    // A release without a matching request is ignored, so the count stays at 0 or above.
    if (mPauseCount > 0)
    {
        --mPauseCount;
        if (mPauseCount == 0)
        {
            OnPause(false);
        }
    }
}

void VBaseGame::OnPause(bool paused)
{
    LogFileOnly(*this, paused ? "Pausing" : "Unpausing");
    if (VInputHandler* input = VInputHandler::GetInstance())
    {
        input->SetVibrationPaused(paused);
    }
    if (!VCoreApp::IsExiting())
    {
        UpdateCursorClip(false);
    }
}

void VBaseGame::UpdateCursorClip(bool force)
{
    VInputActionMgr* actions = VInputActionMgr::GetInstance();
    // Mouse mode needs both a reason to show a pointer and the keyboard and mouse as the active
    // device; with a gamepad it stays off.
    const bool mouse = (IsModalUIActive() || WantsMouseCursor()) && actions != nullptr &&
                       actions->deviceMode == VInputActionMgr::kKeyboardMouse;
    if (mouse == mMouseMode && !force)
    {
        return;
    }
    mMouseMode = mouse;
    if (VInputHandler* input = VInputHandler::GetInstance())
    {
        input->SetCursorMode(mWindow.get(), !mouse);
    }
    if (mWindow != nullptr)
    {
        // The old confinement is lifted first because ClipCursorToClient can only switch it on.
        mWindow->ConfineCursor(false);
    }
    ClipCursorToClient(false);
    if (mWindow != nullptr)
    {
        // Entering mouse mode puts the pointer back where it was when the mode was last left;
        // leaving it records that place.
        if (mouse)
        {
            mWindow->WarpCursor(mSavedCursorX, mSavedCursorY);
        }
        else
        {
            mWindow->GetCursorPosition(mSavedCursorX, mSavedCursorY);
        }
    }
}

void VBaseGame::ClipCursorToClient(bool force)
{
    static const HashedString inputSection = Id("Input");
    static const HashedString lockKey = Id("LockCursor");
    if (mWindow == nullptr || !mWindowShown)
    {
        return;
    }
    bool clip;
    // LockCursor outranks mouse mode, and force only replaces the focus test in the last case.
    if (ReadConfigBool(inputSection, lockKey, false))
    {
        clip = true;
    }
    else if (mMouseMode)
    {
        clip = false;
    }
    else
    {
        clip = force || HasFocus();
    }
    if (clip)
    {
        mWindow->ConfineCursor(true);
    }
}

bool VBaseGame::IsFullscreen(bool useCached) const
{
    static const HashedString video = Id("Video");
    static const HashedString key = Id("Fullscreen");
    if (ReadConfigBool(video, key, false))
    {
        return true;
    }
    // Until a monitor is cached all four edges are -1, which gives a size of 0 by 0 and fails the
    // test below.
    platform::WindowRect monitor{mMonitorLeft, mMonitorTop, mMonitorRight, mMonitorBottom};
    platform::WindowRect fresh;
    // The query fills a separate rectangle, so the cached one still counts when it fails.
    if (!useCached && mWindow != nullptr && platform::GetDisplayBounds(mWindow->GetDisplayIndex(), fresh))
    {
        monitor = fresh;
    }
    const int32_t width = monitor.right - monitor.left;
    const int32_t height = monitor.bottom - monitor.top;
    // With the variable off, a 1920x1080 game on a monitor spanning 0,0 to 1920,1080 still counts
    // as full-screen.
    return width > 0 && height > 0 && mGameWidth == width && mGameHeight == height;
}

bool VBaseGame::HasFocus() const
{
    return mWindow != nullptr && mWindow->HasFocus();
}

void VBaseGame::SetWindow(std::unique_ptr<platform::Window> window)
{
    // The previous window is destroyed here, so pointers taken earlier from GetWindow become
    // invalid.
    mWindow = std::move(window);
}

bool VBaseGame::SaveConfig()
{
    VString folder;
    if (!GetUserDataPath(GetConfigFolder(), folder, GetGameFolderName(), true))
    {
        return false;
    }
    VConfigVarMgr* mgr = VConfigVarMgr::GetInstance();
    if (mgr == nullptr)
    {
        return false;
    }
    // The two texts are joined as they are; no separator is added between them.
    const VString path = folder + VString(GetConfigFileName());
    return mgr->WriteFile(path.GetText());
}

int32_t VBaseGame::GetQuickStartMode() const
{
    static const HashedString key = Id("QuickStart");
    if (mForcedQuickStart)
    {
        return 2;
    }
    return ReadConfigBool(HashedString::None(), key, false) ? 1 : 0;
}
