// VBaseGame: the engine's application object and its fixed-step run loop.
//
// The game derives its own class from it and replaces the virtual steps it
// needs; the slots below are grouped by the step they belong to, each group
// naming the source file that holds the engine's versions and what the game
// replaces. One object per process, shared with VCoreApp through the application
// pointer. Everything here runs on the main thread.
//
// Frame timing reads gTimer, which reads the platform clock: tests freeze
// and advance the null clock to drive frames. The four frame-rate settings
// are members (ApplyFrameRates); OnFrameRatesChanged fills them from the
// variables FixedEngineFPS, FixedGameFPS, MinGameFPS and RecGameFPS, using
// the default getters while a variable is not registered.
//
// The object owns the console command registry and the developer console:
// the registry calls back into the two command steps, which the game
// replaces, and into the console's print. It is also the timed sequences'
// skip-prompt host while it lives.
#pragma once

#include "foundation/Handle.h"
#include "foundation/HashedString.h"
#include "foundation/IniFile.h"
#include "foundation/Timer.h"
#include "foundation/VArray.h"
#include "foundation/VCoreApp.h"
#include "foundation/VMap.h"
#include "foundation/VString.h"
#include "shell/ConsoleCommand.h"
#include "shell/VConsoleCommandRegistry.h"
#include "shell/VConsoleHost.h"
#include "shell/VSkipPromptHost.h"
#include "shell/VConsole.h"
#include "shell/VDisplayGeometry.h"
#include "shell/VFrameTiming.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform
{
class Window;
struct WindowDesc;
struct WindowEvent;
struct WindowRect;
} // namespace platform

class EZNode;
class VBackdropQuad;
class VCamera;
class VConsole;
class VEntity;
class VFont;
class VListener;
class VMartenClient;
class VMaterialInterface;
class VMenu;
class VParamProvider;
class VRenderableInterface;
class VRTTIBase;
class VScreenQuad;
class VSequence;
class VSpriteBatch;
class VWindow;
struct VColor;

class VBaseGame : public VCoreApp, public VConsoleHost, public VSkipPromptHost
{
public:
    // A frame never runs more fixed steps than this; whole steps beyond it
    // are dropped (the game slows down instead of stalling after a long
    // pause), the fraction of a step is kept.
    static constexpr int32_t kMaxFixedStepsPerFrame = 60;

    // Construction does no input or output; it creates only the developer
    // console and installs the object as the skip-prompt host.
    VBaseGame();
    ~VBaseGame() override;

    // --- the bare application's answers ---
    const char* GetGameFolderName() const override;
    bool IsCoreApp() const override;
    // True while the force-logging flag is set (from construction until the
    // configuration variables are registered), else the variable DoLogging.
    bool DoLogging() const override;
    // Ignored while the force-logging flag is set; else sets DoLogging,
    // notifying its callback when the value changes.
    void SetDoLogging(bool enabled) override;

    // --- what the audio manager asks of the application ---
    // The main window's focus; true without a window.
    bool HasWindowFocus() const override;

    // --- slots of the base game, by step ---

    // Start-up (VBaseGameStartup.cpp, VBaseGameWindow.cpp, VBaseGameControls.cpp,
    // VBaseGameAssets.cpp): preinit, init and postinit and the steps they call, in
    // the order they run. The game replaces preinit (its render-path word),
    // CreateControls, SetUpDefaultControlBindings and CreateRenderPasses, each
    // running the engine's step as well.
    virtual void preinit();
    virtual void OnPreinitStart();
    virtual void addStreamSources();
    virtual void registerConfigVars();
    virtual void AddLocLanguages();
    virtual void AddLocStringFiles();
    virtual void RegisterConsoleCommands();
    virtual void init();
    virtual void setupWindowClass(platform::WindowDesc& desc);
    virtual void setupWindow();
    virtual void CreateRenderPasses();
    virtual void CreateSoundGroups();
    virtual void CreateControls();
    void SetUpDefaultControlBindings() override;
    virtual void LoadControlBindings();
    virtual void postinit();
    virtual void PreLoadEngineAssets();
    virtual void CreateCamera();
    virtual void RegisterAchievements();
    virtual void QueueStartupSequences();

    // The run loop (VBaseGameRunLoop.cpp): the passes of one frame in the
    // order Run calls them, and the start-up throttle of the first frames.
    // The game replaces none of them; a replacement runs the engine's
    // version, which drives the engine's managers.

    // False once the program is exiting; a quit from the system calls Exiting.
    virtual bool PumpMessages();
    // False while the window is minimised.
    virtual bool CanRun();
    virtual void BeginFrame();
    virtual void FixedTick();
    virtual void Update();
    virtual void FrameTick();
    virtual void PreRender();
    virtual void PostRender();
    virtual void Render();
    // Holds delta at 0 until the first frames are fast enough or 5 s passed.
    virtual void UpdateStartupThrottle(float& delta);
    virtual void OnStartupThrottleReached();
    virtual bool IsDebugCameraActive() const;
    virtual void UpdateDebugCamera();

    // Exit and shutdown (VBaseGameShutdown.cpp, VBaseGameWorld.cpp,
    // VBaseGameSlotDefaults.cpp): a quit request, the exit, and the shutdown
    // after the last frame. The game replaces none.
    virtual void RequestQuit();
    // Ends the program at the next PumpMessages.
    virtual void Exiting();
    virtual void StopAllSounds();
    virtual void Shutdown();

    // The console and the command line (VBaseGameConsoleGlue.cpp). A game
    // takes its own words first and hands the rest to the engine's; the game
    // replaces AllowConsoleInDemoMode only.

    // Runs the first word of a line through the registry; the game takes its
    // own words first and falls back to this.
    void ExecuteConsoleCommand(ConsoleArgs& args) override;
    // The words of the program's command line, once per pass; the engine
    // reads "TestLoc" and "FontGen" in the first pass.
    void HandleCommandLineTools(ConsoleArgs& args, bool secondPass) override;
    virtual bool AllowConsoleInDemoMode() const;

    // The window, the video mode and the renderer's resets (VBaseGameWindow.cpp,
    // VBaseGameVideo.cpp, VBaseGameSlotDefaults.cpp). The game replaces
    // GetIconResource.
    virtual void OnActivate(bool clicked);
    virtual void OnDeactivate();
    virtual void UpdateFinalViewport();
    virtual void OnVideoModeChanged();
    virtual void OnVideoConfigChanged();
    virtual void ApplyHighPerfMode();
    virtual void OnPreResetRenderer();
    virtual void OnPostResetRenderer();
    virtual void OnLostDevice();
    // The window icon's resource id; 0: no icon.
    virtual int32_t GetIconResource() const;
    virtual bool WantsMouseCursor() const;

    // Names of the engine's render passes, render groups and sound groups
    // (VBaseGameNames.cpp). The game keeps the engine's names and extends the
    // render path by them.
    virtual HashedString GetPreHudTargetSetterName() const;
    virtual HashedString GetDefaultPassName() const;
    virtual HashedString GetFinalTargetSetterName() const;
    virtual HashedString GetPreHudPassName() const;
    virtual HashedString GetHudPassName() const;
    virtual HashedString GetMenuPassName() const;
    virtual HashedString GetConsolePassName() const;
    virtual HashedString GetActualTargetSetterName() const;
    virtual HashedString GetFinalPassName() const;
    virtual HashedString GetDefaultGroupName() const;
    virtual HashedString GetDefaultBackdropGroupName() const;
    virtual HashedString GetDefaultAlphaGroupName() const;
    virtual HashedString GetPreHudGroupName() const;
    virtual HashedString GetHudGroupName() const;
    virtual HashedString GetHudGlyphGroupName() const;
    virtual HashedString GetMenuGroupName() const;
    virtual HashedString GetMenuGlyphGroupName() const;
    HashedString GetMenuBackdropGroupName() const override;
    HashedString GetMenuUnderlayGroupName() const override;
    virtual HashedString GetConsoleBackdropGroupName() const;
    virtual HashedString GetConsoleGroupName() const;
    virtual HashedString GetConsoleGlyphGroupName() const;
    virtual HashedString GetFinalGroupName() const;
    virtual HashedString GetSfxGroupId() const;
    virtual HashedString GetBgmGroupId() const;

    // Defaults of engine configuration variables (VBaseGameSlotDefaults.cpp).
    // The game replaces the field of view, the high-performance mode and the
    // music volume.
    virtual float GetDefaultFieldOfView() const;
    virtual float GetDefaultFixedAspectRatio() const;
    virtual float GetDefaultPixelSize() const;
    virtual float GetDefaultFixedEngineFPS() const;
    virtual float GetDefaultFixedGameFPS() const;
    virtual float GetDefaultMinGameFPS() const;
    virtual float GetDefaultRecGameFPS() const;
    virtual void GetDefaultBackgroundColor(VColor& out) const;
    virtual bool GetDefaultHighPerfMode() const;
    virtual float GetDefaultVolume() const;
    virtual float GetDefaultMusicVolume() const;
    virtual float GetDefaultSoundVolume() const;

    // The engine's assets and what draws with them (VBaseGameAssets.cpp,
    // VBaseGameSlotDefaults.cpp, VBaseGameWorld.cpp): fonts, materials, the
    // depth backdrop, the title and calibration screens, sprite lookups and
    // the sizes of the running averages. The game replaces ShowsTitleImage,
    // GetTitleTextureName, GetCalibrationTextureName and GetSpriteGroupName.
    virtual int32_t GetFrameTimeCount() const;
    virtual int32_t GetStepCountCount() const;
    virtual VFont* GetHudFont() const;
    VFont* GetMenuFont() const override;
    virtual VFont* GetConsoleFont() const;
    virtual VFont* GetDialogFont() const;
    // The font of in-world prompts (the frob prompt); the engine's is the HUD font.
    virtual VFont* GetGameFont() const;
    virtual VMaterialInterface* CreatePreHudMaterial();
    virtual VMaterialInterface* CreateFinalPassMaterial();
    VMaterialInterface* CreateMenuUnderlayMaterial() override;
    virtual bool WantsDepthBackdrop() const;
    virtual VEntity* CreateDepthBackdrop();
    virtual VMaterialInterface* CreateDepthBackdropMaterial();
    virtual VRenderableInterface* CreateDepthBackdropQuad();
    virtual bool ShowsTitleText() const;
    virtual bool ShowsTitleImage() const;
    HashedString GetTitleScreenGroupName() const override;
    const char* GetTitleTextureName() const override;
    float GetTitleScreenScale() const override;
    float GetTitleScreenYOffset() const override;
    const char* GetCalibrationTextureName() const override;
    float GetCalibrationScreenScale() const override;
    float GetCalibrationScreenYOffset() const override;
    virtual VMaterialInterface* FindSpriteMaterial(HashedString id);
    virtual VParamProvider* FindSpriteTemplate(HashedString id);
    virtual HashedString GetSpriteGroupName() const;
    // True unless the variable HighPerfMode is set.
    virtual bool AllowsEffects() const;

    // Menu factories (VBaseGameSlotDefaults.cpp): each returns a new menu that
    // the caller owns and hands to the menu manager; null when the menu cannot
    // be made. The engine's come from the makers the screens library
    // registers (VMenuCreators); the game replaces the title, audio and game
    // options menus.
    virtual VMenu* CreateTitleMenu();
    virtual VMenu* CreatePauseMenu();
    virtual VMenu* CreateControlsMenu();
    virtual VMenu* CreateControlGroupsMenu();
    virtual VMenu* CreateJoysticksMenu();
    virtual VMenu* CreateMouseMenu();
    virtual VMenu* CreateOptionsMenu();
    virtual VMenu* CreateAboutMenu();
    virtual VMenu* CreateLanguageMenu();
    virtual VMenu* CreateVideoMenu();
    virtual VMenu* CreateBrightnessMenu();
    virtual VMenu* CreateAudioMenu();
    virtual VMenu* CreateGameOptionsMenu();
    virtual VMenu* CreateAccessibilityMenu();
    virtual VMenu* CreateConfirmationMenu(bool threeButtons);
    virtual VMenu* CreateBindingsMenu(HashedString group, HashedString action);
    virtual VMenu* CreateTextEntryMenu(bool hasCancel);

    // The pause (VBaseGame.cpp). The game replaces neither.

    // Pause requests are counted; OnPause runs on 0 -> 1 and on 1 -> 0.
    void SetPaused(bool paused) override;
    virtual void OnPause(bool paused);

    // The world, its entities and the saves (VBaseGameWorld.cpp,
    // VBaseGameEntities.cpp): clearing the world, the camera, the entity and
    // save hooks, the handles of the game's own objects. The game replaces the
    // checkpoint save (SaveCheckpoint with a hint).
    virtual void RequestClearWorld(bool flag);
    virtual void ClearWorldNow(bool flag);
    virtual void ClearWorld(bool flag);
    virtual bool ShowWorld();
    virtual bool ReturnToTitle();
    // A new run from the title; false refuses it. The engine's has nothing
    // to prepare.
    virtual bool ResetRunState();
    // A title menu opened: the engine's clears the room's entities and the
    // sequences.
    virtual void EnterTitleState(VMenu* titleMenu);
    // Clears the room's entities; the engine has no player to remove.
    virtual void ResetGameWorld(bool removePlayer);
    // A menu is open or queued to open, or the console is open.
    bool IsModalUIActive() const override;
    virtual VCamera* GetCamera() const;
    virtual VCamera* GetGameCamera() const;
    virtual VCamera* GetCameraFor(int32_t ignored) const;
    virtual void DestroyAllEntities(bool markOnly);
    virtual void DestroyEntitiesOfTypes(const VArray<uint32_t>& types, bool markOnly);
    virtual void DestroyEntitiesExceptTypes(const VArray<uint32_t>& types, bool markOnly);
    virtual void SetEntitiesVisible(bool visible);
    virtual void DestroyNamedEntities(bool markOnly);
    virtual void SetNamedEntitiesVisible(bool visible);
    virtual void OnEntityStateSynced(VEntity* entity);
    virtual void OnEntityStateSaving(VEntity* entity, bool staysAlive);
    virtual void OnEntityEvent(VEntity* entity, const EZNode& record);
    virtual int32_t CompareEntities(Handle a, Handle b) const;
    virtual void SaveCheckpoint();
    // A checkpoint component asks for the save "checkpoint_" + hint; nothing
    // in the engine.
    virtual void SaveCheckpoint(Handle checkpoint, Handle context, const VString& hint);
    // The definition path a spawner's template names; the path unchanged in
    // the engine.
    virtual VString ResolveTemplatePath(const VString& path) const;
    virtual Handle GetPlayerHandle() const;
    virtual Handle GetWorldHandle() const;
    virtual Handle GetAchievementsHandle() const;
    virtual VString GetLastSaveText() const;
    virtual uint32_t GetSessionSeed() const;
    virtual void RenewSessionSeed(bool increment);
    // The seed of the game's fixed-time randomness; the engine has none (0).
    virtual uint32_t GetFixedTimeSeed() const;

    // Achievements, scripts and the game's texts and sounds
    // (VBaseGameWorld.cpp, VBaseGameSlotDefaults.cpp); the engine's do little
    // or nothing; the game replaces none yet.
    virtual void HandleScriptText(const VString& text);
    virtual void ResetAchievements();
    virtual void UnlockAchievement(HashedString id);
    // Asked by the script word "checkach"; the engine's does nothing.
    virtual void CheckAchievement(const VString& name);
    virtual HashedString GetGameStringFile() const;
    virtual VString GetGameString(HashedString key) const;
    // A text of the game's campaign tables (dialog speaker names and texts);
    // the engine has none (empty).
    virtual VString ResolveCampaignString(const VString& file, HashedString section, HashedString key) const;
    virtual VString CopyText(const VString& text) const;
    virtual void PlayFeedbackSound(int32_t kind);
    // Told the dialog cues 0 to 6 (VDialogConsumerComponent); the engine's does nothing.
    virtual void PlayDialogSound(int32_t cue);

    // The game's own texts and files (VBaseGameNames.cpp): its name, version,
    // company and the files it reads and writes. The game replaces
    // GetLanguageListFileName, GetWindowTitle, GetVersionText and GetGameVersion
    // (and the bare answer GetGameFolderName above).
    virtual const char* GetConfigFileName() const;
    const char* GetConsoleMemoryFileName() const override;
    virtual const char* GetControlBindingsFileName() const;
    virtual const char* GetSplashFileName() const;
    virtual const char* GetHeaderFileName() const;
    virtual const char* GetLanguageListFileName() const;
    virtual const char* GetVersionFileName() const;
    virtual const char* GetWindowTitle() const;
    virtual const char* GetVersionText() const;
    virtual const char* GetCompanyUrl() const;
    virtual const char* GetEngineName() const;
    // "1.10.NNNN" of the engine version, a temporary text (valid this frame).
    virtual const char* GetEngineVersionText() const;
    // Key "EngineVersion" of section "Version" of the version store, 0 when missing.
    virtual int32_t GetEngineVersion() const;
    virtual int32_t GetGameVersion() const;
    virtual const char* GetCompanyLegalNotice() const;
    virtual const char* GetCompanyCredit() const;
    virtual const char* GetCompanyWebAddress() const;
    virtual const char* GetCompanySiteName() const;

    // The event service (VBaseGameSlotDefaults.cpp). The game replaces
    // GetPlinthGameId.

    // The game's id at the event service; 0: none.
    virtual int32_t GetPlinthGameId() const;
    virtual void SendMartenRequest(const VString& request);
    virtual void SendMartenKeyedRequest(const VString& request, const VString& key);

    // The libraries' build description for the start-up log and whether menus
    // may be shown (VBaseGameSlotDefaults.cpp). The game replaces neither.
    virtual const char* GetLibraryConfigText() const;
    bool AllowsMenuVisibility() const override;

    // --- console host: the registry's print and history save ---
    // Prints to the developer console.
    void PrintToConsole(const char* text) override;
    // Writes the console's history; a failure is logged.
    void SaveConsoleHistory(const char* path) override;

    // --- skip-prompt host of the timed sequences ---
    // The modal test of the game (a menu open or queued, or the console open).
    bool IsMenuModal() override;
    bool IsPressed(HashedString actionSet, HashedString action, float threshold) override;
    bool IsAltHeld() override;
    // No binding texts yet: empty and unchanged.
    VString GetBindingText(VLocStringRef& ref, bool& changed) override;
    // No prompt font yet: 0, so no prompt is drawn.
    float GetPromptFontHeight() override;
    void MeasurePromptText(const VString& text, float scale, float& width, float& height) override;
    void QueuePromptText(const VString& text, float x, float y, float scale) override;

    // --- non-virtual operations ---

    // Console commands (all forwarded to the registry). The usage text is
    // interned; registering a name again overwrites it.
    void AddConsoleCommand(HashedString name, ConsoleCommandFn handler, VString usage, bool devOnly);
    // Echoes the line, runs it through ExecuteConsoleCommand and saves the history.
    void RunConsoleLine(const char* text);
    // Completion of the text's first word; returns its byte length, 0 without one.
    uint32_t MatchConsoleCommands(const char* text, VArray<ConsoleMatch>& out) const;
    // Hands the stored command line's words to HandleCommandLineTools.
    void RunCommandLine(bool secondPass);
    // The command line as received; Run stores it before start-up.
    void SetCommandLine(const VString& text);
    VConsoleCommandRegistry& GetConsoleCommands() { return mConsoleCommands; }
    const VConsoleCommandRegistry& GetConsoleCommands() const { return mConsoleCommands; }
    VConsole& GetConsole() { return *mConsole; }
    bool IsConsoleOpen() const;
    // Toggles the console (its key, the pause key while it is open, start-up's
    // StartInConsole). In demo mode it opens only when the game allows it and
    // DevMode is on as well.
    void ToggleConsole();

    // The debug PC name of the event service ("debugname"); empty: the
    // computer's name is used.
    const VString& GetDebugName() const { return mDebugName; }
    void SetDebugName(const VString& name);
    // The event service's client id, from the debug name or the computer's name.
    VString GetClientId() const;
    // The event service's client, made on first use without a host; the game
    // gives it its host.
    VMartenClient& GetMartenClient();

    // The application object: creates a plain VBaseGame when none is stored
    // and the exiting flag is clear; null when exiting and none is stored, or
    // when the stored object is only a bare VCoreApp.
    static VBaseGame* GetInstance();

    // The whole life of the program: start-up, one frame per loop until
    // PumpMessages answers false, then Shutdown. Each loop lasts at least the
    // frame period (GetFramePeriodTicks); what presentation did not wait of
    // it is slept.
    void Run(const char* commandLine);
    // 1 / FixedEngineFPS when that is set, else one refresh of the game's
    // display, else one frame of kDefaultFrameRate; in clock ticks.
    int64_t GetFramePeriodTicks() const;
    static constexpr int32_t kDefaultFrameRate = 60;

    // Writes the configuration file into the user's configuration folder.
    // False when it was not written.
    bool SaveConfig();

    // 2 with the forced quick-start flag, else 1 when QuickStart is set, else 0.
    int32_t GetQuickStartMode() const;

    // The product of the time-scale factors in key order; 1.0 when none.
    float GetTimeScale() const;
    // Other subsystems slow the game with a factor under a key of their own.
    void SetTimeScaleFactor(HashedString key, float factor) { mTimeScaleFactors.Set(key, factor); }
    void RemoveTimeScaleFactor(HashedString key);
    float GetSlowMotion() const { return mSlowMotion; }
    void SetSlowMotion(float factor) { mSlowMotion = factor; }

    // Recomputes the mouse mode; force applies it even when unchanged.
    void UpdateCursorClip(bool force);
    // Confines the cursor to the window's client area when the rules ask for it.
    void ClipCursorToClient(bool force);
    bool IsMouseMode() const { return mMouseMode; }
    // The Fullscreen variable, or a game resolution equal to the monitor's size:
    // the size cached with the monitor rectangle (useCached, or no window yet)
    // or the window's display read fresh.
    bool IsFullscreen(bool useCached) const;
    // The game's window has the keyboard focus.
    bool HasFocus() const;

    // Running averages: one sample each per frame.
    void GetFpsAverage();
    void SampleStepCount();
    float GetAverageFrameRate() const;
    float GetStepCountSum() const { return mStepRingSum; }

    void StopwatchToggle();
    void StopwatchSplit();
    void StopwatchReset();
    bool IsStopwatchRunning() const { return mStopwatchRunning; }
    bool IsStopwatchPaused() const { return mStopwatchPaused; }
    float GetStopwatchElapsed() const { return mStopwatchElapsed; }
    const VArray<float>& GetStopwatchLaps() const { return mStopwatchLaps; }
    // The stopwatch overlay's text: the localised stopwatch text with its
    // placeholder filled by the elapsed time, then per lap "\n" and the
    // localised lap text filled by the lap number (from 1), the lap time and
    // its difference to the previous lap. The localised texts are never used
    // as formats. Cut to fit; returns the text's length.
    size_t BuildStopwatchText(const char* stopwatchText, const char* lapText, char* out,
                              size_t outSize) const;

    // Frame-rate settings: each becomes 1 / value when the value is above 0, else 0.
    void ApplyFrameRates(float fixedEngineFPS, float fixedGameFPS, float minGameFPS, float recGameFPS);
    // Change callback of the four frame-rate variables.
    static void OnFrameRatesChanged();

    // Resets the renderer's device (after a loss).
    void ResetRenderer();

    // --- engine configuration variables ---
    // Change callbacks of the engine's variables (registerConfigVars). Each
    // reads its variables and acts on the stored game object; with no game
    // object, or a variable not registered, it does nothing. The corrections
    // of Tate, PixelSize, ColorBlindType and the four video sizes store the
    // corrected value and notify only when it changed.
    static void OnLanguageChanged();
    static void OnFieldOfViewChanged();
    static void OnHighPerfModeChanged();
    static void OnBrightnessChanged();
    static void OnTateChanged();
    static void OnPixelSizeChanged();
    static void OnBackgroundColorChanged();
    static void OnAudioConfigChanged();
    static void OnMouseScalarChanged();
    static void OnLockCursorChanged();
    static void OnGlyphSetChanged();
    static void OnColorBlindTypeChanged();
    // Windowed sizes below the minimum are raised to it; full-screen sizes
    // below 1 become -1 (the monitor's size), others below the minimum are
    // raised to it. A size of 0 would leave the game nothing to divide by.
    static void OnVideoSizeChanged();
    static constexpr int32_t kMinVideoWidth = 320;
    static constexpr int32_t kMinVideoHeight = 240;
    // The largest picture side the engine asks of the renderer.
    static constexpr int32_t kMaxVideoSide = 16384;
    // The first of 1024x768, 800x600, 640x480 strictly smaller than the
    // monitor in both sizes, else 320x240. Registration takes the monitor
    // rectangle cached before it (CachePrimaryMonitor).
    static void GetDefaultWindowedSize(int32_t monitorWidth, int32_t monitorHeight, int32_t& width,
                                       int32_t& height);
    // 2 to the power of minus Brightness, read by the final pass.
    float GetBrightnessFactor() const { return mBrightness; }

    // Opens a web page in the desktop's browser, or one of the program's own
    // folders in its file manager, after leaving full-screen. Accepted: an
    // "http://" or "https://" address without blanks or control bytes, or an
    // existing folder below the user's data folder of the game or the
    // program's folder (no "." or ".." parts). Anything else is refused and
    // logged, so no text can name a program to run. False when refused or
    // the opener could not be started.
    bool OpenUrl(const VString& url);

    const VFrameTiming& GetTiming() const { return mTiming; }
    // The sum of fixed steps starts again from 0, with no part step left:
    // what runs on the game's clock (jump times, bobbing flyers) then plays
    // the same after it, whenever it was called.
    void RestartFixedClock();
    // Objects the game registers by name ("Light Manager" and the like), not
    // owned; a miss gives null.
    VMap<HashedString, VRTTIBase*>& GetNamedObjects() { return mNamedObjects; }
    VRTTIBase* FindNamedObject(HashedString name) const
    {
        const auto* found = mNamedObjects.Find(name);
        return found != nullptr ? found->value : nullptr;
    }
    int32_t GetPauseCount() const { return mPauseCount; }
    bool IsStartupThrottleReached() const { return mStartupThrottleReached; }
    void SetForceLogging(bool force) { mForceLogging = force; }
    bool IsForcedQuickStart() const { return mForcedQuickStart; }
    void SetForcedQuickStart(bool forced) { mForcedQuickStart = forced; }
    void SuppressPauseKey() { mPauseKeySuppressed = true; }
    void SetConsoleHotkeySuppressed(bool suppressed) { mConsoleHotkeySuppressed = suppressed; }
    float GetScreenFade() const { return mScreenFade; }
    void SetScreenFade(float level) { mScreenFade = level; }
    IniFile& GetVersionStore() { return mVersionStore; }
    const IniFile& GetVersionStore() const { return mVersionStore; }

    // The game's window; the object owns it.
    platform::Window* GetWindow() const { return mWindow.get(); }
    void SetWindow(std::unique_ptr<platform::Window> window);
    bool IsWindowShown() const { return mWindowShown; }
    void SetWindowShown(bool shown) { mWindowShown = shown; }

    const char* GetCommandLine() const { return mCommandLine; }

    // --- the default assets (VBaseGameAssets.cpp) ---
    // The glyph sheets in member order: xbox, ps and gen for the HUD, the
    // menus and the console each, then the menus' interface sheet.
    static constexpr int32_t kGlyphSheetCount = 10;
    // The fonts, the console backdrop, the camera, the two screen quads and
    // the "Depth Backdrop" named entity.
    void LoadEngineAssets();
    // Destroys each asset's material, then the asset; Shutdown calls it
    // before the renderer goes.
    void ReleaseEngineAssets();
    // The viewport that fits the target aspect into the back buffer, with
    // bars above and below or left and right; an odd Tate (a quarter turn)
    // inverts the aspect.
    static VFinalViewport FitFinalViewport(float width, float height, float aspect, int32_t tate);
    // Replaces the engine camera (a game's CreateCamera stores its own); the
    // object owns it.
    void SetCamera(VCamera* camera);
    VSpriteBatch* GetGlyphSheet(int32_t index) const
    {
        return index >= 0 && index < kGlyphSheetCount ? mGlyphSheets[index] : nullptr;
    }
    VBackdropQuad* GetConsoleBackdrop() const { return mConsoleBackdrop; }
    VScreenQuad* GetPreHudQuad() const { return mPreHudQuad; }
    VScreenQuad* GetFinalQuad() const { return mFinalQuad; }

    // --- start-up and shutdown ---

    // Input, renderer and audio, in that order. False when the renderer could
    // not create its device (it has shown its box): start-up ends there.
    bool initSubSystems();
    // Start and destroy the input handler; the next access makes a new one.
    void InitInput();
    void ShutdownInput();
    // Appends a start-up screen between input-blocking gaps; the list owns it.
    // In quick start every timed entry gets a duration of 0.
    void QueueStartupSequence(VSequence* sequence);
    // Takes the first entry out of the start-up list (the caller owns it);
    // null when the list is empty.
    VSequence* TakeNextStartupSequence();
    uint32_t GetStartupSequenceCount() const { return mStartupSequences.count; }
    // Set when start-up could not finish; the run loop then shuts down at
    // once and the program ends with a failure status.
    bool IsStartupFailed() const { return mStartupFailed; }
    // The user's configuration folder followed by the file name (folders
    // created when missing). False (out empty) when there is no user folder.
    bool GetConfigFilePath(const char* fileName, VString& out) const;
    const VString& GetComputerName() const { return mComputerName; }

    // Destroys the engine's singletons in their fixed order; a singleton
    // that does not exist is skipped, so a second run destroys nothing.
    // threadsFinished false (the wait for the threads gave up): the log, the
    // thread registry, the temporary-string pool and the hashed-string table
    // are kept for the threads that still run.
    static void EngineTeardown(bool threadsFinished);
    static int32_t GetTeardownStepCount();
    // The step's name; null outside the range.
    static const char* GetTeardownStepName(int32_t index);
    // The hashed-string table is destroyed by the teardown only when the
    // process ends after it (the program's entry point says so): ids kept in
    // static data would otherwise name other texts in a new table.
    static void SetProcessEndsAfterTeardown(bool ends);
    // --- the window, video options and display modes ---

    // Takes the platform window out of an engine window as the game's window.
    void SetGameWindow(std::unique_ptr<VWindow> window);
    // The class procedure of the game window: hands the event to WndProc.
    static void WindowProcedure(VWindow& window, const platform::WindowEvent& event);
    // The game window's reactions to one of its events.
    void WndProc(const platform::WindowEvent& event);
    // Runs the procedures of the splash and the game window for their queued
    // events; false when a quit was requested (RequestQuit), which it takes.
    bool DispatchWindowEvents();
    // A quit was requested and no pump has taken it yet.
    bool IsQuitRequested() const { return mQuitRequested; }
    bool IsMaximised() const { return mMaximised; }
    bool IsSizing() const { return mSizing; }

    // Applies every video option at once; a call from inside a running call
    // does nothing. A size below 1 or beyond the display (or the largest
    // picture the renderer takes) is refused and logged.
    void SetAllVideoOptions(int32_t width, int32_t height, bool vsync, bool fullscreen, int32_t fxaa, int32_t tate);
    // SetAllVideoOptions with the configured size and options.
    void ApplyVideoConfig();
    // Change callback form of ApplyVideoConfig for the Video variables.
    static void OnVideoOptionChanged();
    // SetAllVideoOptions with this size and the configured options.
    void ApplyResolution(int32_t width, int32_t height);
    // "WxH", "W H", "WxH" with blanks after the separator: true with both
    // numbers; false for any other form or a number beyond 32 bits.
    static bool ParseResolution(const char* text, int32_t& width, int32_t& height);
    // Recomputes the video fields from the configuration, then tells the game
    // (OnVideoModeChanged) and the resolution listeners.
    void UpdateVideoMode();
    void ApplyWindowStyle(bool skip);
    // Fits the client area to the mode's size around its centre.
    void AdjustWindowSize();
    // Centres the window on its display.
    void CenterWindow();
    // The display rectangle of the window (fresh) or the cached one.
    void GetWindowMonitorInfo(platform::WindowRect& out, bool useCached);
    // Caches the primary display's rectangle as the monitor rectangle.
    void CachePrimaryMonitor();
    void ToggleFullscreen();
    void LeaveFullscreen();
    // The cursor in game pixels.
    void CursorToGame(float& x, float& y) const;
    // Appends the distinct sizes of the primary display to the list, then
    // sorts the list by width, then height.
    static void EnumerateDisplayModes(VArray<VDisplaySize>& list);
    const VArray<VDisplaySize>& GetDisplayModes() const { return mDisplayModes; }
    VArray<VDisplaySize>& GetDisplayModeList() { return mDisplayModes; }

    void AddResolutionListener(VListener* listener);
    void RemoveResolutionListener(VListener* listener);
    const VArray<VListener*>& GetResolutionListeners() const { return mResolutionListeners; }

    int32_t GetGameWidth() const { return mGameWidth; }
    int32_t GetGameHeight() const { return mGameHeight; }
    int32_t GetBackBufferWidth() const { return mBackBufferWidth; }
    int32_t GetBackBufferHeight() const { return mBackBufferHeight; }
    int32_t GetChosenWidth() const { return mChosenWidth; }
    int32_t GetChosenHeight() const { return mChosenHeight; }
    float GetAspect() const
    {
        return mGameHeight > 0 ? static_cast<float>(mGameWidth) / static_cast<float>(mGameHeight) : 0.0f;
    }
    const VFrame43& GetFrame43() const { return mFrame43; }

    // --- answers to what the renderer, input and audio ask (VCoreApp) ---
    platform::Window* GetAppWindow() const override { return mWindow.get(); }
    int32_t GetScreenWidth() const override { return mGameWidth; }
    int32_t GetScreenHeight() const override { return mGameHeight; }
    // No shift: the menus and their pointer mapping are stretched over the
    // whole picture, and the 4:3 frame's offset is in pixels, which the
    // interface quads would add to clip space and so lose every menu off a
    // screen that is not 4:3.
    float GetScreenOffsetX() const override { return 0.0f; }
    float GetScreenOffsetY() const override { return 0.0f; }
    bool IsInputBlocked() const override;
    float GetMenuSlideOffset() const override;
    bool IsMenuOpen() const override;
    float AdjustTopMenuXOffset(float offset) const override;
    float GetTopMenuYOffset() const override;
    float GetFadeOutAmount() const override { return mScreenFade; }
    float GetScreenBrightness() const override { return mBrightness; }
    float GetMenuPauseOpacity() const override;
    uint32_t GetMenuTintColor() const override;
    float GetTopMenuTitleYOffset() const override;
    VString GetMenuString(HashedString file, HashedString section, HashedString key) const override;
    void GetMenuPointer(float& x, float& y) const override;
    void GetMenuPointerMapping(float& offsetX, float& offsetY, float& scaleX, float& scaleY) const override;

    // ---- Entities (VBaseGameEntities.cpp) ----
    // The entities spawned for the game's world (the spawn component appends
    // each one it makes). The fixed step removes the dead ones.
    VArray<VEntity*>& GetEntities() { return mEntities; }
    // For every entity whose delete component is dead: its followers are
    // told, it is destroyed and its slot removed.
    void RemoveDeadEntities();
    // Destroys every entity of the named-object map and takes it out; the
    // map's other objects are not the game's to destroy and stay.
    void ReleaseNamedEntities();
    // The engine's end of a fixed step for entities: the dead are removed,
    // then the respawns asked for during the step are carried out.
    void FinishEntityStep();

protected:
    // Stores a new object as the application object unless one is stored;
    // the stored one is returned (the new one is deleted when it lost).
    static VCoreApp* StoreNewInstance(VCoreApp* fresh);

    VFrameTiming mTiming;

private:
    void FixedStepQuery();
    void RunTickGroup(uint8_t mask, float dt);
    void UpdateHotKeys();
    void UpdateStopwatch();
    // The per-frame texts in the HUD font (VBaseGameOverlays.cpp).
    void DrawOverlays();

    VConsoleCommandRegistry mConsoleCommands;
    std::unique_ptr<VConsole> mConsole;

    VCamera* mCamera = nullptr;
    VMap<HashedString, VRTTIBase*> mNamedObjects;
    int32_t mPauseCount = 0;
    bool mStartupThrottleReached = false;
    bool mPauseKeySuppressed = false;
    VFont* mHudFont = nullptr;
    VFont* mMenuFont = nullptr;
    VFont* mConsoleFont = nullptr;
    VSpriteBatch* mGlyphSheets[kGlyphSheetCount] = {};
    VBackdropQuad* mConsoleBackdrop = nullptr;
    VScreenQuad* mPreHudQuad = nullptr;
    VScreenQuad* mFinalQuad = nullptr;

    std::unique_ptr<float[]> mFrameRing;
    int32_t mFrameRingNext = 0;
    float mFrameRingSum = 0.0f;
    std::unique_ptr<float[]> mStepRing;
    int32_t mStepRingNext = 0;
    float mStepRingSum = 0.0f;

    const char* mCommandLine = nullptr;
    int32_t mDisplayRefreshRate = 0; // Hz, 0 when unknown
    int32_t ReadDisplayRefreshRate() const;
    void PaceFrame(int64_t frameStart);

    float mBrightness = 1.0f;
    VMap<HashedString, float> mTimeScaleFactors;
    float mSlowMotion = 1.0f;
    bool mForcedQuickStart = false;
    bool mForceLogging = true;

    int32_t mGameWidth = 0;
    int32_t mGameHeight = 0;
    int32_t mBackBufferWidth = 0;
    int32_t mBackBufferHeight = 0;
    int32_t mMonitorLeft = -1;
    int32_t mMonitorTop = -1;
    int32_t mMonitorRight = -1;
    int32_t mMonitorBottom = -1;

    std::unique_ptr<platform::Window> mWindow;
    bool mConsoleHotkeySuppressed = false;
    bool mWindowShown = false;
    bool mMouseMode = false;
    int32_t mSavedCursorX = 0;
    int32_t mSavedCursorY = 0;

    // The window, video options and display modes.
    VArray<VListener*> mResolutionListeners;
    VArray<VDisplaySize> mDisplayModes;
    int32_t mChosenWidth = -1;
    int32_t mChosenHeight = -1;
    VFrame43 mFrame43;
    bool mMaximised = false;
    bool mSizing = false;
    bool mQuitRequested = false;

    VArray<float> mStopwatchLaps;
    bool mStopwatchRunning = false;
    bool mStopwatchPaused = false;
    float mStopwatchElapsed = 0.0f;

    IniFile mVersionStore;
    float mScreenFade = 1.0f;

    // start-up and shutdown
    void ApplyLanguage(bool startupOnly);
    // False when the wait gave up after the deadlock box.
    bool WaitForThreads();
    Timer mInitTimer;
    // Owned until taken out; what is left at the exit or with the object is destroyed.
    VArray<VSequence*> mStartupSequences;
    void DestroyStartupSequences();
    VString mComputerName;
    bool mStartupFailed = false;

    // entities
    VArray<VEntity*> mEntities;

    // console commands
    VString mDebugName;
    std::unique_ptr<VMartenClient> mMartenClient;
};
