// Start-up of the base game: preinit, init and postinit with their smaller
// steps, and the queue of start-up screens.
//
// Each step logs its name as it begins; the log's time stamps (gTimer is
// sampled before each line) give the steps' durations.
#include "shell/VBaseGame.h"

#include "audio/VAudioMgr.h"
#include "foundation/PathUtils.h"
#include "foundation/TempStringPool.h"
#include "foundation/TextUtils.h"
#include "foundation/Timer.h"
#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VLog.h"
#include "foundation/VSaveMgr.h"
#include "foundation/VStreamMgr.h"
#include "input/VInputActionMgr.h"
#include "input/VInputHandler.h"
#include "platform/Clock.h"
#include "platform/Locations.h"
#include "platform/Window.h"
#include "renderer/ColorMatrices.h"
#include "renderer/RenderPath.h"
#include "renderer/VRenderer.h"
#include "shell/ConfigLookup.h"
#include "shell/ConsoleLine.h"
#include "shell/SplashWindow.h"
#include "shell/StartupRegistrations.h"
#include "shell/VIntroSplashCinematic.h"
#include "shell/VLogoIntro.h"
#include "shell/VLocMgr.h"
#include "shell/VSequenceMgr.h"
#include "shell/VTimedSequence.h"

#include <cstdlib>
#include <ctime>
#include <new>
#include <string>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// One start-up line: the timer is sampled first, so the stamp is the step's start.
void StepLog(const char* text)
{
    if (!VLog::ShouldLog())
    {
        return;
    }
    gTimer.Update();
    VLog::Log(text);
}

void FileLog(const char* text)
{
    if (!VLog::ShouldLog())
    {
        return;
    }
    if (VLog* log = VLog::GetInstance())
    {
        log->Write(text);
    }
}

// The text of a string variable of the main set; empty when not registered.
VString ReadConfigString(HashedString section, HashedString key)
{
    const VConfigVar* var = FindConfigVar(section, key);
    if (var == nullptr || var->type != VConfigVarType::String)
    {
        return VString();
    }
    return VString::FromOutside(var->GetString().GetText());
}

} // namespace

// --- paths of the user's configuration folder ---

bool VBaseGame::GetConfigFilePath(const char* fileName, VString& out) const
{
    VString folder;
    if (fileName == nullptr || !GetUserDataPath(GetConfigFolder(), folder, GetGameFolderName(), true))
    {
        out = VString();
        return false;
    }
    out = folder + VString::FromOutside(fileName);
    return true;
}

// --- preinit ---

void VBaseGame::preinit()
{
    // The program's folder is the working folder and the first content source.
    platform::SetWorkingFolderToProgramFolder();
    const std::string working = platform::GetWorkingFolder();
    if (VStreamMgr* streams = VStreamMgr::GetInstance())
    {
        streams->AddFolderSource("");
    }
    gTimer.Start();

    // Logged from the first line: the timer starts with the program.
    StepLog("VBaseGame::preinit");
    mInitTimer.Start();
    OnPreinitStart();

    // The display's size, before the variables whose defaults depend on it.
    StepLog("Caching primary monitor dimensions...");
    CachePrimaryMonitor();

    addStreamSources();

    // The splash comes up as early as possible, to cover the slow steps after it.
    StepLog("#### Show splash screen!!! (This needs to happen as soon as possible!)");
    ShowSplashWindow(GetSplashFileName());

    // Callbacks of the registration wait until every variable exists.
    if (VConfigVarMgr* mgr = VConfigVarMgr::GetInstance())
    {
        mgr->SetDeferCallbacks(true);
        registerConfigVars();
        if (mgr->GetDeferCallbacks())
        {
            mgr->SetDeferCallbacks(false);
        }
    }
    mForceLogging = false;

    // The version texts of the log's first line.
    StepLog("#### Load version info.");
    mVersionStore.Read(GetVersionFileName(), false);
    StepLog(FormatTemp("%s (%s) %s (%s)", GetWindowTitle(), GetVersionText(), GetEngineName(),
                       GetEngineVersionText()));

    // The libraries the build uses, one line per "\r\n" piece.
    {
        const std::string text = std::string("Lib config:\r\n") + GetLibraryConfigText();
        size_t start = 0;
        while (start <= text.size())
        {
            const size_t end = text.find("\r\n", start);
            const std::string piece =
                text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!piece.empty() || end != std::string::npos)
            {
                StepLog(piece.c_str());
            }
            if (end == std::string::npos)
            {
                break;
            }
            start = end + 2;
        }
    }

    // The user's settings. Logging is off unless the file turns it on.
    StepLog("Loading config vars from file...");
    VString configPath;
    GetConfigFilePath(GetConfigFileName(), configPath);
    WriteConfigBool(HashedString::None(), Id("DoLogging"), false);
    if (VConfigVarMgr* mgr = VConfigVarMgr::GetInstance(); mgr != nullptr && !configPath.IsEmpty())
    {
        mgr->ReadFile(configPath.GetText());
    }

    // The tables the splash and the first boxes need: the start-up texts only.
    StepLog("Initializing localization... (CRITICAL)");
    StepLog("Load table of contents...");
    AddLocLanguages();
    AddLocStringFiles();
    StepLog("Set default path...");
    ApplyLanguage(true);

    // Commands exist before the command line's first pass, which may use them.
    StepLog("Registering console command callbacks...");
    RegisterConsoleCommands();
    StepLog("Running command line arguments (first pass)...");
    RunCommandLine(false);

    // The sizes the video options offer.
    StepLog("Get and parse screen modes...");
    EnumerateDisplayModes(GetDisplayModeList());

    // The factories, components and script words of the libraries above,
    // the engine's before the game's, then the engine's render-path words.
    RunStartupRegistrations();
    AddRenderPathHook(&EngineRenderPathHook);

    InitColorMatrices();
    StepLog("Initializing localization... (NON-CRITICAL)");
    StepLog("Set default path...");
    ApplyLanguage(false);
}

void VBaseGame::ApplyLanguage(bool startupOnly)
{
    VLocMgr* loc = VLocMgr::GetInstance();
    if (loc == nullptr)
    {
        return;
    }
    loc->SetDefaultPath(startupOnly);
    const VString language = ReadConfigString(HashedString::None(), Id("Language"));
    if (!language.IsEmpty())
    {
        // "xxx" turns on the placeholder mode and loads no language.
        loc->ApplyLanguageSetting(language, startupOnly);
    }
}

void VBaseGame::addStreamSources()
{
    StepLog("VBaseGame::addStreamSources");
    if (VStreamMgr* streams = VStreamMgr::GetInstance())
    {
        streams->AddPackageSource("Engine.vpk");
    }
}

void VBaseGame::AddLocStringFiles()
{
    StepLog("VBaseGame::AddLocStringFiles");
    VLocMgr* loc = VLocMgr::GetInstance();
    if (loc == nullptr)
    {
        return;
    }
    for (const char* file : {"Startup.txt", "General.txt", "Input.txt", "EngineControls.txt", "Menus.txt"})
    {
        loc->AddFile(VString(file));
    }
}

void VBaseGame::AddLocLanguages()
{
    StepLog("VBaseGame::AddLocLanguages");
    if (VLocMgr* loc = VLocMgr::GetInstance())
    {
        loc->AddLanguagesFromFile(GetLanguageListFileName());
    }
}

// --- init ---

void VBaseGame::init()
{
    // The timing block starts from zero.
    StepLog("VBaseGame::init");
    VFrameTiming& t = mTiming;
    t.unscaledTotalTime = 0.0f;
    t.frameDelta = 0.0f;
    t.scaledTotalTime = 0.0f;
    t.scaledFrameDelta = 0.0f;
    t.fixedTime = 0.0f;
    t.stepDelta = 0.0f;
    t.stepAccumulator = 0.0f;
    t.stepFraction = 0.0f;
    t.stepCount = 0;
    t.gameDelta = 0.0f;
    t.interpolatedTime = 0.0f;
    // The time-scale factors stay: nothing in the program sets one before
    // this step, and a factor set before the run keeps its meaning.
    mSlowMotion = 1.0f;

    // The video mode the window is made for.
    StepLog("Set current screen res...");
    UpdateVideoMode();

    // The system's name, cut as a 16-byte buffer would.
    StepLog("Date and time logging...");
    const std::string host = platform::GetHostName();
    mComputerName = VString::FromOutside(host.data(), host.size() < 15 ? host.size() : 15);

    // The game's window.
    StepLog("Setting up windows...");
    FileLog("Window class registering");
    platform::WindowDesc desc;
    setupWindowClass(desc);
    setupWindow();
    if (mWindow == nullptr)
    {
        // Until the window procedure and video options create it.
        desc.title = GetWindowTitle();
        desc.centered = true;
        SetWindow(platform::CreateWindow(desc));
    }

    // The C library's generator, for code that still asks it.
    StepLog("Default RNG seeding");
    std::srand(static_cast<unsigned>(platform::CalendarSeconds()));

    // The frame-rate and step-count rings, allocated once.
    StepLog("Initializing frame time array");
    const int32_t frames = GetFrameTimeCount();
    mFrameRing.reset(frames > 0 ? new (std::nothrow) float[frames]() : nullptr);
    mFrameRingNext = 0;
    mFrameRingSum = 0.0f;
    StepLog("Initializing step num array");
    const int32_t steps = GetStepCountCount();
    mStepRing.reset(steps > 0 ? new (std::nothrow) float[steps]() : nullptr);
    mStepRingNext = 0;
    mStepRingSum = 0.0f;

    // Input, renderer and audio; every later step needs the device.
    if (!initSubSystems())
    {
        mStartupFailed = true;
        StepLog("Start-up ended: no graphics device");
        return;
    }

    // The console's history of earlier runs.
    StepLog("Initialize console...");
    mConsole->WriteBanner();
    StepLog("Load console memory...");
    VString historyPath;
    if (GetConfigFilePath(GetConsoleMemoryFileName(), historyPath))
    {
        mConsole->LoadHistory(historyPath.GetText());
    }

    // Listing finds the slot and save folders; the lists are not kept.
    if (VSaveMgr* saves = VSaveMgr::GetInstance())
    {
        VArray<uint32_t> slots;
        saves->ListSlots(slots);
        VArray<uint32_t> ids;
        for (uint32_t slot : slots)
        {
            saves->GetSaveIds(HashedString(slot), ids);
        }
    }

    // Render passes, sound groups, controls and assets.
    CreateRenderPasses();
    UpdateFinalViewport();
    CreateSoundGroups();
    CreateControls();
    LoadControlBindings();
    PreLoadEngineAssets();
    LoadEngineAssets();
}

bool VBaseGame::initSubSystems()
{
    StepLog("VBaseGame::initSubSystems");
    InitInput();

    StepLog(" -- Init renderer");
    if (mWindow != nullptr)
    {
        mWindow->Raise();
    }
    RegisterAchievements();
    VRenderer* renderer = VRenderer::GetInstance();
    if (renderer == nullptr)
    {
        return false;
    }
    static const HashedString video = Id("Video");
    static const HashedString vsyncKey = Id("VSync");
    const bool configuredVSync = ReadConfigBool(video, vsyncKey, true);
    bool vsync = configuredVSync;
    int32_t width = mBackBufferWidth;
    int32_t height = mBackBufferHeight;
    if (mWindow != nullptr && (width <= 0 || height <= 0))
    {
        const platform::WindowRect client = mWindow->GetClientRect();
        width = client.right - client.left;
        height = client.bottom - client.top;
    }
    VArray<HashedString> warnings;
    if (!renderer->init(mWindow.get(), width, height, vsync, warnings))
    {
        // The renderer has shown its box; nothing after this may use the device.
        return false;
    }
    mBackBufferWidth = width;
    mBackBufferHeight = height;
    if (vsync != configuredVSync)
    {
        WriteConfigBool(video, vsyncKey, vsync);
    }

    // Presenting a blank scene.
    if (mWindow != nullptr)
    {
        mWindow->Raise();
    }
    StepLog("Presenting a blank scene");
    if (renderer->sceneRequested && !renderer->sceneOpen)
    {
        renderer->BeginScene();
    }
    renderer->Clear(0xFF000000u, 1.0f, 0);
    renderer->EndScene();
    renderer->present();

    StepLog(" -- Init audio");
    if (VAudioMgr* audio = VAudioMgr::GetInstance())
    {
        // The music thread waits on the audio lock until the settings are in.
        audio->InitDevice(mWindow.get());
        const HashedString section = Id("Audio");
        const VConfigVar* mute = FindConfigVar(section, Id("Mute"));
        const VConfigVar* volume = FindConfigVar(section, Id("Volume"));
        const float gain = volume != nullptr ? volume->value.f : 0.7f;
        audio->SetMasterVolume(mute != nullptr && mute->value.b ? 0.0f : gain);
        auto setting = [&](const char* key, float fallback) {
            const VConfigVar* var = FindConfigVar(section, Id(key));
            return var != nullptr ? var->value.f : fallback;
        };
        audio->streamLength = setting("StreamLength", 0.5f);
        audio->streamUpdateFraction = setting("StreamUpdatePercent", 0.25f);
        audio->streamWriteDelay = setting("StreamWriteDelay", 0.05f);
        const VConfigVar* unfocused = FindConfigVar(section, Id("MuteWhenUnfocused"));
        audio->muteWhenUnfocused = unfocused != nullptr && unfocused->value.b;
        const VConfigVar* exclusive = FindConfigVar(section, Id("MultiSynthExclusiveChannels"));
        audio->multiSynthExclusiveChannels = exclusive != nullptr && exclusive->value.b;
        const VConfigVar* rate = FindConfigVar(section, Id("MultiSynthRate"));
        audio->synthRate = rate != nullptr ? rate->value.i : 44100;
        audio->musicVolume = setting("MusicVolume", audio->musicVolume);
        audio->soundVolume = setting("SoundVolume", audio->soundVolume);
        audio->UnlockAudio();
    }
    return true;
}

namespace
{
// Controller types are shown by their localised names.
VString LocalisedControllerName(HashedString controllerType)
{
    const VLocMgr* loc = VLocMgr::GetInstance();
    return loc != nullptr ? loc->GetString(Id("Input"), Id("Devices"), controllerType) : VString();
}
} // namespace

void VBaseGame::InitInput()
{
    StepLog(" -- Init input");
    VInputHandler* input = VInputHandler::GetInstance();
    if (input == nullptr)
    {
        return;
    }
    ControllerNameProviders().AddUnique(&LocalisedControllerName);
    input->BuildKeyNames();
    StepLog(" -- Update controller state");
    input->PollXInputConnected();
    input->InitInputDevices(mWindow.get());
    StepLog(" -- Toggle XInput");
    static const HashedString section = Id("Input");
    static const HashedString controllerKey = Id("Controller");
    static const HashedString preferredKey = Id("UsePreferredController");
    VConfigVar* controller = FindConfigVar(section, controllerKey);
    if (controller != nullptr && controller->type == VConfigVarType::String && !controller->value.s.IsNone())
    {
        bool notFound = false;
        input->SelectControllerByName(controller->value.s.GetText(), notFound, mWindow.get());
        if (notFound)
        {
            WriteConfigBool(section, preferredKey, true);
        }
    }
    if (ReadConfigBool(section, preferredKey, true) && input->selectedDevice < 0)
    {
        input->SelectPreferredController(mWindow.get());
        if (controller != nullptr && controller->type == VConfigVarType::String)
        {
            controller->SetString(input->GetCurrentDeviceId());
        }
    }
}

void VBaseGame::ShutdownInput()
{
    StepLog(" -- Init deinit");
    VInputHandler::DestroyInstance();
}

void VBaseGame::CreateRenderPasses()
{
    StepLog("VBaseGame::CreateRenderPasses");
    LoadRenderPath("RenderPath_Engine.vdd");
}

void VBaseGame::CreateSoundGroups()
{
    StepLog("VBaseGame::CreateSoundGroups");
    if (VAudioMgr* audio = VAudioMgr::GetInstance())
    {
        audio->CreateGroup(GetSfxGroupId());
        audio->CreateGroup(GetBgmGroupId());
        OnAudioConfigChanged();
    }
}

// --- postinit ---

void VBaseGame::postinit()
{
    StepLog("VBaseGame::postinit");
    CloseSplashWindow();
    mWindowShown = true;
    if (mWindow != nullptr)
    {
        mWindow->Show();
        mWindow->Raise();
    }
    UpdateCursorClip(true);
    ClipCursorToClient(true);
    ClearWorldNow(false);
    QueueStartupSequences();

    if (VInputHandler* input = VInputHandler::GetInstance())
    {
        input->Update(0.0f, 0);
        input->Update(0.0f, 0);
    }
    if (VInputActionMgr* actions = VInputActionMgr::GetInstance())
    {
        actions->UpdateDeviceMode();
    }

    StepLog("####");
    StepLog(FormatTemp("#### Initialization took %f seconds. Resetting gTimer.", gTimer.GetTime()));
    StepLog("####");
    gTimer.Start();

    // The none key and priority -1: the sequence's own name and priority.
    if (VSequence* first = TakeNextStartupSequence())
    {
        if (VSequenceMgr* sequences = VSequenceMgr::GetInstance())
        {
            sequences->Add(first, HashedString::None(), -1);
        }
        else
        {
            delete first;
        }
    }

    static const HashedString startInConsole = Id("StartInConsole");
    if (ReadConfigBool(HashedString::None(), startInConsole, false) && !IsConsoleOpen())
    {
        ToggleConsole();
    }

    StepLog("Running command line arguments (second pass)...");
    RunCommandLine(true);
}

// --- the start-up queue ---

void VBaseGame::QueueStartupSequences()
{
    QueueStartupSequence(new (std::nothrow) VLogoIntro());
}

void VBaseGame::QueueStartupSequence(VSequence* sequence)
{
    const bool quick = GetQuickStartMode() != 0;
    auto append = [this, quick](VSequence* entry)
    {
        if (entry == nullptr)
        {
            return;
        }
        if (quick)
        {
            if (VTimedSequence* timed = dynamic_cast<VTimedSequence*>(entry))
            {
                timed->duration = 0.0f;
            }
        }
        mStartupSequences.Add(entry);
    };
    if (mStartupSequences.count == 0)
    {
        append(new (std::nothrow) VIntroSplashCinematic(VIntroSplashCinematic::Gap{}));
    }
    append(sequence);
    append(new (std::nothrow) VIntroSplashCinematic(VIntroSplashCinematic::Gap{}));
}

VSequence* VBaseGame::TakeNextStartupSequence()
{
    if (mStartupSequences.count == 0)
    {
        return nullptr;
    }
    VSequence* next = mStartupSequences[0];
    mStartupSequences.RemoveAt(0);
    return next;
}
