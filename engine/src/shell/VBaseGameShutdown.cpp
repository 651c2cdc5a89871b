// Shutdown of the base game and the engine teardown.
//
// Shutdown writes the user's files, waits for the other threads and then
// destroys the engine's singletons in one fixed order. The services that
// every thread may touch (the hashed-string table, the temporary-string
// pool, the log and the thread registry) go last; when the wait for the
// threads gave up they are not destroyed at all, since a thread that still
// runs would use them after they were freed.
#include "shell/VBaseGame.h"
#include "shell/VConsoleWindow.h"

#include "audio/VAudioMgr.h"
#include "foundation/HashedStringTable.h"
#include "foundation/TempStringPool.h"
#include "foundation/Timer.h"
#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VDataTreeCache.h"
#include "foundation/VHandleRegistry.h"
#include "foundation/VLog.h"
#include "foundation/VSaveMgr.h"
#include "foundation/VStreamMgr.h"
#include "foundation/VThreadTagger.h"
#include "foundation/VTickMgr.h"
#include "input/VDeviceTranslations.h"
#include "input/VInputActionMgr.h"
#include "input/VInputHandler.h"
#include "input/VInputRecorder.h"
#include "menus/VMenuMgr.h"
#include "platform/System.h"
#include "platform/Thread.h"
#include "platform/Window.h"
#include "renderer/VGlyphSetMgr.h"
#include "renderer/VNesPalette.h"
#include "renderer/VRenderer.h"
#include "shell/ConfigLookup.h"
#include "shell/TeardownHooks.h"
#include "shell/VGlobalList.h"
#include "shell/VLocMgr.h"
#include "shell/VSequence.h"
#include "shell/VSequenceMgr.h"
#include "shell/http/VHttpMgr.h"

#include <cstdio>
#include <string>

namespace
{
bool gProcessEndsAfterTeardown = false;

void StepLog(const char* text)
{
    if (!VLog::ShouldLog())
    {
        return;
    }
    gTimer.Update();
    VLog::Log(text);
}

using TeardownFn = void (*)();

struct TeardownStep
{
    const char* name;
    TeardownFn destroy;
    bool shared; // used by every thread: kept while a thread still runs
};

void DestroyHandleRegistry()
{
    VCoreApp::SetHandleRegistryGone(true);
    VHandleRegistry::DestroyInstance();
}

void DestroyCollisionWorld()
{
    RunUpperTeardownStep(UpperTeardownStep::CollisionWorld);
}

void DestroyNames()
{
    // Ids held in static data would name other texts in a new table, so the
    // table goes only when the process ends with this teardown.
    if (gProcessEndsAfterTeardown)
    {
        HashedStringTable::DestroyInstance();
    }
}

// The teardown order. Steps of services that do not exist yet (textures,
// effects, console window) join their places here with their subsystems.
const TeardownStep kTeardown[] = {
    {"save manager", &VSaveMgr::DestroyInstance, false},
    {"data-tree cache", &VDataTreeCache::DestroyInstance, false},
    {"NES palette", &VNesPalette::DestroyInstance, false},
    {"menu manager", &VMenuMgr::DestroyInstance, false},
    {"collision world", &DestroyCollisionWorld, false},
    {"glyph-set registry", &VGlyphSetMgr::DestroyInstance, false},
    {"handle registry", &DestroyHandleRegistry, false},
    {"renderer", &VRenderer::DestroyInstance, false},
    {"audio manager", &VAudioMgr::DestroyInstance, false},
    {"input recorder", &VInputRecorder::DestroyInstance, false},
    {"tick manager", &VTickMgr::DestroyInstance, false},
    {"input action manager", &VInputActionMgr::DestroyInstance, false},
    {"input handler", &VInputHandler::DestroyInstance, false},
    {"device translations", &VDeviceTranslations::DestroyInstance, false},
    {"stream manager", &VStreamMgr::DestroyInstance, false},
    {"sequence manager", &VSequenceMgr::DestroyInstance, false},
    {"log", &VLog::DestroyInstance, true},
    {"localisation manager", &VLocMgr::DestroyInstance, false},
    {"global list", &VGlobalList::DestroyInstance, false},
    {"configuration variables", &VConfigVarMgr::DestroyInstance, false},
    {"thread registry", &VThreadTagger::DestroyInstance, true},
    {"temporary strings", &TempStringPool::DestroyInstance, true},
    {"hashed strings", &DestroyNames, true},
};

constexpr int32_t kTeardownCount = static_cast<int32_t>(sizeof kTeardown / sizeof kTeardown[0]);
} // namespace

void VBaseGame::SetProcessEndsAfterTeardown(bool ends)
{
    gProcessEndsAfterTeardown = ends;
}

int32_t VBaseGame::GetTeardownStepCount()
{
    return kTeardownCount;
}

const char* VBaseGame::GetTeardownStepName(int32_t index)
{
    return index >= 0 && index < kTeardownCount ? kTeardown[index].name : nullptr;
}

void VBaseGame::EngineTeardown(bool threadsFinished)
{
    // Lines stop with the log's own step: a later line would start a new log.
    bool logging = true;
    for (const TeardownStep& step : kTeardown)
    {
        const bool keep = step.shared && !threadsFinished;
        if (logging)
        {
            StepLog(FormatTemp(keep ? "Teardown: %s kept, threads still run" : "Teardown: %s", step.name));
            logging = step.destroy != &VLog::DestroyInstance || keep;
        }
        if (!keep)
        {
            step.destroy();
        }
    }
}

void VBaseGame::Shutdown()
{
    StepLog("VBaseGame::Shutdown");

    // What the frames used goes first: menus, entities, the rings, the start-up queue.
    if (VMenuMgr* menus = VMenuMgr::GetExisting())
    {
        menus->DestroyAll();
    }
    DestroyAllEntities(false);
    DestroyNamedEntities(false);
    mFrameRing.reset();
    mStepRing.reset();
    DestroyStartupSequences();
    ReleaseEngineAssets();

    // The controller in use at the end is remembered; none selected stores the none id.
    static const HashedString input = HashedString::FromText("Input");
    static const HashedString controller = HashedString::FromText("Controller");
    if (VConfigVar* var = FindConfigVar(input, controller);
        var != nullptr && var->type == VConfigVarType::String)
    {
        const VInputHandler* handler = VInputHandler::GetExisting();
        if (handler == nullptr || handler->selectedDevice < 0)
        {
            var->SetString(HashedString::None());
        }
    }

    // The user's files. One that cannot be written is logged and the shutdown goes on.
    StepLog("Writing settings, bindings and console history");
    if (!SaveConfig())
    {
        StepLog("The configuration file could not be written");
    }
    VString path;
    if (const VInputActionMgr* actions = VInputActionMgr::GetExisting();
        actions != nullptr && GetConfigFilePath(GetControlBindingsFileName(), path))
    {
        if (!actions->SaveBindings(path.GetText()))
        {
            StepLog("The control bindings file could not be written");
        }
    }
    if (GetConfigFilePath(GetConsoleMemoryFileName(), path) && !mConsole->SaveHistory(path.GetText()))
    {
        StepLog("The console history file could not be written");
    }

    // The music thread stops first (at once when none was started): it uses the audio manager.
    if (VAudioMgr* audio = VAudioMgr::GetExisting())
    {
        audio->StopMusicThread();
    }
    // The terminal binding's thread counts among the threads waited for.
    VConsoleWindow::Close();

    // Other threads may still use the services the teardown destroys.
    const bool threadsFinished = WaitForThreads();

    // The singletons, in their fixed order; the window goes last.
    EngineTeardown(threadsFinished);
    mWindow.reset();
}

bool VBaseGame::WaitForThreads()
{
    static const HashedString deadlockKey = HashedString::FromText("DeadlockCheckTime");
    const float limit = ReadConfigFloat(HashedString::None(), deadlockKey, 10.0f);
    Timer waited;
    waited.Start();
    bool boxShown = false;
    for (;;)
    {
        if (VHttpMgr::GetRunningCount() == 0)
        {
            VThreadTagger* threads = VThreadTagger::GetExisting();
            if (threads == nullptr || threads->GetThreadCount() <= 1)
            {
                return true;
            }
        }
        if (boxShown)
        {
            return false;
        }
        waited.Update();
        if (limit > 0.0f && waited.GetTime() > limit)
        {
            const std::string text = std::string("Possible deadlock waiting for threads to shut down.") +
                                     FormatTemp("\n\nHTTP manager: Waiting for %d threads.\n\n",
                                                static_cast<int>(VHttpMgr::GetRunningCount())) +
                                     VThreadTagger::Dump().GetText();
            StepLog(text.c_str());
            const char* caption = GetWindowTitle();
            if (caption != nullptr)
            {
                platform::System::Get().ShowMessageBox(caption, text.substr(0, 511),
                                                       platform::MessageIcon::Warning,
                                                       platform::MessageButtons::Ok);
            }
            boxShown = true;
        }
        platform::YieldThread();
    }
}
