// HolmakGame: the game's application object, the one subclass of VBaseGame
// that the program makes. It answers the engine's questions about the
// game's names, files and defaults, registers the game's settings, actions
// and hooks, and holds the game-wide state that the world, player, menus and
// screen simulation share. What those libraries add reaches it through
// HolmakGameHooks.
#pragma once

#include "foundation/Handle.h"
#include "foundation/VArray.h"
#include "foundation/VMap.h"
#include "foundation/VString.h"
#include "game/application/DailyChallenge.h"
#include "game/application/HolmakGameHooks.h"
#include "shell/VBaseGame.h"

#include <cstdint>
#include <initializer_list>

class EZNode;
struct HolmakRenderObjects;
class VCamera;
class VFont;
class VNoise;
class VSound;
class VSpriteBatch;
class WebForm;

class HolmakGame : public VBaseGame
{
public:
    // Width and height of the low-resolution game screen.
    static constexpr int32_t kLowResWidth = 256;
    static constexpr int32_t kLowResHeight = 208;

    HolmakGame();
    ~HolmakGame() override;

    // Creates the game into the shared application pointer on the first call;
    // later calls return the same object. Null when it cannot be made, or
    // when the stored application object is not the game.
    static HolmakGame* GetInstance();
    // The stored game object, never created; null when there is none.
    static HolmakGame* GetExisting();

    // --- names, files and defaults ---
    const char* GetGameFolderName() const override;
    const char* GetLanguageListFileName() const override;
    const char* GetWindowTitle() const override;
    // "1.00.NNNN" of the game version, a temporary text (valid this frame).
    const char* GetVersionText() const override;
    // Key "Version" of section "GameVersion" of the version store; 0 when missing.
    int32_t GetGameVersion() const override;
    float GetDefaultFieldOfView() const override;
    bool GetDefaultHighPerfMode() const override;
    float GetDefaultMusicVolume() const override;
    int32_t GetPlinthGameId() const override;
    int32_t GetIconResource() const override;
    bool AllowConsoleInDemoMode() const override;
    bool ShowsTitleImage() const override;
    const char* GetTitleTextureName() const override;
    const char* GetCalibrationTextureName() const override;
    HashedString GetSpriteGroupName() const override;
    void RegisterAchievements() override;

    // --- start-up (HolmakGameStartup.cpp) ---
    // The engine's start-up, then the game's hooks in their order.
    void preinit() override;
    // The engine's init, then the game's render set-up, then the
    // high-performance switch.
    void init() override;
    // The engine's sources, then "HolFore.vpk", "HolForeVersion.vpk" and
    // every "*.hpk" the sources list, in listing order.
    void addStreamSources() override;
    // The engine's tools, then "QuickStart" <campaign> <map> <room x> <room y>.
    // Without all four words it prints its usage and sets nothing.
    void HandleCommandLineTools(ConsoleArgs& args, bool secondPass) override;
    // Menus closed and the game's render and audio objects released before
    // the engine writes its files.
    void Shutdown() override;
    void Exiting() override;
    // The engine's render path, then the game's, which extends it by name.
    void CreateRenderPasses() override;
    void QueueStartupSequences() override;
    // The main camera: field of view CRT.NormalFOV, the back buffer's aspect.
    void CreateCamera() override;
    // The engine's viewport, then the low-resolution screen's sizes.
    void UpdateFinalViewport() override;
    // Eye at (-d, 0, 0) with d = cot(fov / 2), so the plane through the origin
    // spans -1 to 1 vertically. Nothing without a main camera.
    void PlaceMainCamera(float fieldOfViewDegrees);
    // Quick start's second pass (the command line's four words read).
    void RunQuickStart(const HolmakQuickStartPlace& place);
    static constexpr const char* kQuickStartUsage = "Usage: QuickStart <campaign> <map> <room x> <room y>";

    // --- settings (HolmakGameConfig.cpp) ---
    // The engine's variables, then the game's 64 with their ranges.
    void registerConfigVars() override;
    // CRT.Sim on and HighPerfMode off.
    bool IsCrtSimulationOn() const;
    // CRT.PixelAspectRatioCRT with the simulation on, else ...NoCRT.
    float GetPixelAspectRatio() const;
    // Change callbacks of the game's variables.
    static void OnCrtSimChanged();
    static void ApplyBloomBufferScale();
    // Takes the frame's camera-effects amount again, then shows "Camera
    // Effects Pass" while it is above 0.
    static void UpdateCameraEffectsPass();
    static void OnNormalFovChanged();
    static void BuildNtscLut();
    static void OnShowBorderChanged();
    static void OnReverbChanged();
    static void OnFiltersChanged();
    static void OnDcBiasChanged();
    static void OnMultiSynthRateChanged();

    // --- frame and fixed-step hooks (HolmakGameFrame.cpp) ---
    // The composite ping-pong, the engine's update, Ctrl+T, demo mode, the
    // shaky camera, the music ducking and the play-time and split overlays.
    void Update() override;
    // The engine's step, the deferred script commands, the destroyed tiles,
    // then quick save and quick load unless a menu or the console is up.
    void FixedTick() override;
    // 0 to 1: how much of the filmic camera treatment shows now (menus,
    // intros, attract mode, game over, ending). 0 while the CRT simulation is off.
    float ComputeCameraEffectsAmount() const;
    // Takes the amount now and keeps it as the frame's (GetCameraEffectsAmount).
    float RefreshCameraEffectsAmount();
    // The game camera's vertical field of view in degrees: CRT.NormalFOV
    // widened toward CRT.FilmicFOV by the camera-effects amount.
    float ComputeGameFov() const;
    // Resets the main camera's axes, then shakes it by the noise generators;
    // without force nothing moves while the amount is 0.
    void ShakyCamStep(bool force);
    // The menu manager's opened and closed listener: the camera-effects
    // pass, then the shaky camera forced.
    static void OnMenuStackChanged();
    // The world and room cameras back to (128, 104, -17).
    void ResetLowResCameras();
    // Every entity's state into slot's "quicksave"; false when not written.
    bool QuickSave();
    // The slot's "quicksave" replaces the running game. The save is read
    // first into a scratch manager: a missing or damaged one is reported on
    // the console and the running game stays as it was (false).
    bool QuickLoad();
    static constexpr const char* kQuickSaveName = "quicksave";
    // The parity the composite, screen and monitor materials draw with this
    // frame: the value AdvanceCompositeFrame handed them before it flipped.
    bool GetFrameParity() const { return mFrameParity; }
    // The last volume the ducking sent to the music object (0 before any).
    float GetDuckedMusicVolume() const { return mDuckedVolume; }
    // The shaky camera's three noise generators (yaw and pitch, roll, field
    // of view); the render set-up makes them, the game object does not own them.
    static constexpr int32_t kShakyNoiseCount = 3;
    VNoise* GetShakyNoise(int32_t i) const { return i >= 0 && i < kShakyNoiseCount ? mShakyNoise[i] : nullptr; }
    void SetShakyNoise(int32_t i, VNoise* noise)
    {
        if (i >= 0 && i < kShakyNoiseCount)
        {
            mShakyNoise[i] = noise;
        }
    }
    // Split rows: the first row (1-6) of the final run of rows whose current
    // time is 0 or less; 0 when row 6 has a time.
    static int32_t FindCurrentSplitRow(const float current[6]);
    // "%02d:%02d.%02d" of |seconds| (minutes with the hours, days dropped).
    static VString FormatRaceTime(float seconds);

    // --- audio settings and the music object (HolmakGameAudio.cpp) ---
    // Cues 1 and 6 play the dialog blip tune on the music object.
    void PlayDialogSound(int32_t cue) override;
    // "theme.vm2" as "TitleThemeTune" unless it plays already.
    void PlayTitleTheme();
    void StopTitleTheme();
    // Loads the streamed sound "MultiSynth" at the audio manager's synth
    // rate as the game's music object, plays it looping, ducks it and sends
    // it the effect settings. Null (nothing kept) when it cannot be made;
    // the one already made when there is one.
    VSound* CreateMusicObject();
    // The reverb effect word of the Audio and Reverb variables; 0 while
    // Audio.Reverb is off.
    static uint32_t ReverbEffectWord();
    static constexpr const char* kDialogTuneFile = "DialogText.vm2";

    // --- actions and text tables (HolmakGameControls.cpp) ---
    // The game's input groups "Gameplay", "Overworld" and "GameUtil" before
    // the engine's.
    void CreateControls() override;
    // The engine's defaults, then the game's.
    void SetUpDefaultControlBindings() override;
    // The engine's tables, the game's four, then "<ID>_Strings.txt" of every
    // campaign document ("*.hdd") whose "Campaign" (else "Kernel") has an ID.
    void AddLocStringFiles() override;
    // The string table a campaign document names; empty when it names none.
    static VString CampaignStringTableOf(const EZNode& document);

    // --- entities and campaign texts (HolmakGameEntities.cpp) ---
    void OnEntityStateSynced(VEntity* entity) override;
    void OnEntityStateSaving(VEntity* entity, bool staysAlive) override;
    // The world entity is saved after every other entity.
    int32_t CompareEntities(Handle a, Handle b) const override;
    // Debug starts: higher priority first, then the room nearer (0, 0).
    static int32_t CompareDebugStarts(Handle a, Handle b);
    // The room of a world position.
    static void RoomOfPosition(float x, float y, int32_t& roomX, int32_t& roomY);
    // Override prefix + file, then campaign prefix + file; else the visible
    // text "[Unable to resolve string file.section.key.]".
    VString ResolveCampaignString(const VString& file, HashedString section, HashedString key) const override;
    // The path when a source has it, else with the override prefix, else with
    // the campaign prefix; empty when no source has any.
    VString ResolveCampaignPath(const VString& path) const;
    VString ResolveTemplatePath(const VString& path) const override;
    HashedString GetGameStringFile() const override;
    // Player destroyed and the deferred lists emptied only with the flag;
    // the other entities always.
    void ClearWorld(bool flag) override;
    // The same as ClearWorld: the title's roads out of a run pass true, so
    // no player (nor its HUD) outlives the run.
    void ResetGameWorld(bool removePlayer) override;
    // Empties the world's dynamic records and hides the wipe and tuner
    // quads (their groups stay on); false: the game starts play itself.
    bool ShowWorld() override;
    VMaterialInterface* FindSpriteMaterial(HashedString id) override;
    VParamProvider* FindSpriteTemplate(HashedString id) override;
    Handle GetPlayerHandle() const override;
    Handle GetWorldHandle() const override;

    // --- materials and menus (HolmakGameMaterials.cpp) ---
    VMaterialInterface* CreateMenuUnderlayMaterial() override;
    VMenu* CreateTitleMenu() override;
    VMenu* CreateOptionsMenu() override;
    VMenu* CreateAudioMenu() override;
    VMenu* CreateGameOptionsMenu() override;
    VFont* GetMenuFont() const override;
    VFont* GetDialogFont() const override;
    VCamera* GetGameCamera() const override;

    // --- checkpoints (HolmakGameCheckpoint.cpp) ---
    // The save of a slot that holds the run, its working set and checkpoints.
    static constexpr const char* kDefaultSaveName = "defaultsave";
    // The change-list numbers the game stamps its saves with; a checkpoint
    // from an older build does not count.
    static constexpr int32_t kEngineChangeList = 3482;
    static constexpr int32_t kProjectChangeList = 1115;
    // The attract mode's scene key. It plays in whatever slot was played
    // last, so nothing it does may read or write that slot's saves.
    static constexpr const char* kAttractModeScene = "The Attract Mode";
    static bool AttractModeRuns();
    // While the side-view player lives: every entity's state, the working set
    // copied to the package "checkpoint_" + lower-case hint ("death" for an
    // empty hint), and the slot's "defaultsave" written. A hint that is no
    // plain name (VCheckpointComponent::IsPlainHint) saves nothing. A failed
    // write is logged and shown; the previous file stays as it was.
    void SaveCheckpoint(Handle checkpoint, Handle context, const VString& hint) override;
    // The package name a hint gives; empty for a hint that is no plain name.
    static VString CheckpointSaveName(const VString& hint);
    // Both of the slot's checkpoints exist and come from a build at least as
    // new as the stamp limits. Each that counts is written to its out.
    bool FindCheckpointSaves(HashedString slot, HashedString& gameOver, HashedString& death) const;
    // The save manager stamps what it writes with the game's numbers.
    static void ApplySaveStamps();
    int32_t GetFailedCheckpointCount() const { return mFailedCheckpoints; }
    // The "Session Entity"'s seed; 0 without one.
    uint32_t GetSessionSeed() const override;
    void RenewSessionSeed(bool increment) override;
    // Seed + 1 with increment and a seed, else the calendar time; without a
    // "Session Entity" the request waits for ApplyPendingReseed.
    void ReseedSession(bool increment);
    void ApplyPendingReseed();
    bool IsReseedPending() const { return mReseedPending; }
    void SetDefaultDataFiles();
    VString GetLastSaveText() const override;
    // The entity of the checkpoint being saved, none outside SaveCheckpoint.
    Handle GetRecordedCheckpoint() const { return mRecordedCheckpoint; }

    // --- console commands (HolmakGameCommands.cpp, HolmakGameTestSaves.cpp) ---
    // The engine's commands, then the game's eighteen (the last seven need DevMode).
    void RegisterConsoleCommands() override;
    // The game's ten words first (any case), then the engine's table.
    void ExecuteConsoleCommand(ConsoleArgs& args) override;
    // The world torn down for a reload from a save: room entities, dynamic
    // records, world map state, the player, the session and loot entities
    // and the world's locations. The world entity stays, to take the loaded state.
    void TearDownWorldForLoad();
    // True when the save exists and reads whole: checked before anything is
    // torn down for it, so a bad save keeps the running game.
    static bool CanLoadSave(HashedString slot, HashedString save);

    // --- daily challenge (DailyChallenge.cpp) ---
    // The request with the fields and callback; each request keeps its own.
    virtual void PostDailiesRequest(const WebForm& fields, DailyReplyCallback callback);

    // --- game-wide state ---
    VEntity* GetPlayerEntity() const { return mPlayer; }
    void SetPlayerEntity(VEntity* player) { mPlayer = player; }
    VEntity* GetWorldEntity() const { return mWorldEntity; }
    void SetWorldEntity(VEntity* world) { mWorldEntity = world; }
    VEntity* GetDynWorldEntity() const { return mDynWorldEntity; }
    void SetDynWorldEntity(VEntity* world) { mDynWorldEntity = world; }
    VEntity* GetGroupManager() const { return mGroupManager; }
    void SetGroupManager(VEntity* manager) { mGroupManager = manager; }
    VCamera* GetWorldCamera() const { return mWorldCamera; }
    void SetWorldCamera(VCamera* camera) { mWorldCamera = camera; }
    VCamera* GetRoomCamera() const { return mRoomCamera; }
    void SetRoomCamera(VCamera* camera) { mRoomCamera = camera; }
    void SetMenuFont(VFont* font) { mMenuFont = font; }
    VFont* GetTextFont() const { return mTextFont; }
    void SetTextFont(VFont* font) { mTextFont = font; }
    VFont* GetHudFont() const override;
    void SetHudFont(VFont* font) { mHudFont = font; }
    VSound* GetMultiSynth() const { return mMultiSynth; }
    void SetMultiSynth(VSound* voice) { mMultiSynth = voice; }
    VMap<HashedString, VParamProvider*>& GetSpriteTemplates() { return mSpriteTemplates; }
    VMap<HashedString, VMaterialInterface*>& GetSpriteMaterials() { return mSpriteMaterials; }

    int32_t GetLowResWidth() const { return mLowResWidth; }
    int32_t GetLowResHalfWidth() const { return mLowResHalfWidth; }
    float GetLowResTexelStep() const { return mLowResTexelStep; }
    bool GetCompositeParity() const { return mCompositeParity; }
    void SetCompositeParity(bool parity) { mCompositeParity = parity; }
    bool IsCrtMode() const { return mCrtMode; }
    void SetCrtMode(bool on) { mCrtMode = on; }
    bool IsEndingReached() const { return mEndingReached; }
    void SetEndingReached(bool reached) { mEndingReached = reached; }
    HashedString GetCurrentSaveSlot() const { return mSaveSlot; }
    void SetCurrentSaveSlot(HashedString slot) { mSaveSlot = slot; }
    // 1 / the subpalette atlas's width and height; 0 until the table is read.
    float GetRcpSubpaletteWidth() const { return mRcpSubpaletteWidth; }
    float GetRcpSubpaletteHeight() const { return mRcpSubpaletteHeight; }
    void SetRcpSubpaletteSize(float rcpWidth, float rcpHeight)
    {
        mRcpSubpaletteWidth = rcpWidth;
        mRcpSubpaletteHeight = rcpHeight;
    }

    const VString& GetCampaignPrefix() const { return mCampaignPrefix; }
    const VString& GetCampaignOverridePrefix() const { return mCampaignOverridePrefix; }
    void SetCampaignPrefixes(const VString& prefix, const VString& overridePrefix)
    {
        mCampaignPrefix = prefix;
        mCampaignOverridePrefix = overridePrefix;
    }
    const VString& GetDefaultCampaign() const { return mDefaultCampaign; }
    void SetDefaultCampaign(const VString& document) { mDefaultCampaign = document; }
    const VString& GetChosenCampaign() const { return mChosenCampaign; }
    void SetChosenCampaign(const VString& document) { mChosenCampaign = document; }
    const VString& GetPlayerDefinition() const { return mPlayerDefinition; }
    const VString& GetMapPlayerDefinition() const { return mMapPlayerDefinition; }
    void SetPlayerDefinitions(const VString& sideView, const VString& map)
    {
        mPlayerDefinition = sideView;
        mMapPlayerDefinition = map;
    }

    // A room an entity was recorded in after it left its own, by GUID.
    struct RoomOf
    {
        int32_t x = 0;
        int32_t y = 0;
    };
    VMap<uint32_t, RoomOf>& GetEntityRooms() { return mEntityRooms; }
    VArray<Handle>& GetEntryPoints() { return mEntryPoints; }
    VArray<uint32_t>& GetDeferredEntityInstances() { return mDeferredInstances; }
    VArray<uint32_t>& GetDeferredSpawns() { return mDeferredSpawns; }

    // --- render set-up and screen simulation (HolmakGameRender.cpp) ---
    // Every renderable, material and support object of the game's picture,
    // once at the end of init; a required pass or group the render path
    // lacks gives a "Dev Error" and the picture without the CRT.
    virtual void CreateRenderObjects();
    // Gives back everything CreateRenderObjects made.
    virtual void DestroyRenderObjects();
    // Sets the CRT mode and switches "Screen Group" / "No CRT Group".
    virtual void ApplyCrtMode();
    void ApplyHighPerfMode() override;
    // The engine's assets, then the game's glyph atlases and fonts.
    void PreLoadEngineAssets() override;
    VMaterialInterface* CreatePreHudMaterial() override;
    VMaterialInterface* CreateDepthBackdropMaterial() override;
    // The render path's group by name; nothing for a group not made.
    void SetRenderGroupVisible(HashedString group, bool visible);
    // The quads of the tuner pictures and of the wipe (their groups stay on).
    void SetTunerVisible(bool visible);
    void SetWipeVisible(bool visible);
    // The frame's camera-effects amount, the one value the materials and the
    // camera-effects pass read: the frame hook takes it at the start of every
    // frame, UpdateCameraEffectsPass again (0 until then).
    float GetCameraEffectsAmount() const { return mCameraEffectsAmount; }
    void SetCameraEffectsAmount(float amount) { mCameraEffectsAmount = amount; }
    // The composite ping-pong, once a frame by the frame hook before
    // rendering: "Composite Pass" writes frame 2 with the parity set and
    // frame 1 without, the composite, screen and monitor materials take the
    // parity (GetFrameParity), then it flips.
    void AdvanceCompositeFrame();
    // The CRT simulation is on and the render path holds its passes.
    bool IsCrtPathOn() const;
    HolmakRenderObjects* GetRenderObjects() const { return mRender; }
    // The title takes over: the room entities, sequences and the world's
    // per-room state go, the CRT mode is set, the cameras and the clear go
    // back to their start, the title theme plays and SpeedrunWedge is
    // cleared and the configuration written.
    void ResetForTitle();
    // The base game's title steps are the reset: a title menu that opens
    // takes the picture over with the CRT mode set.
    bool ReturnToTitle() override;
    void EnterTitleState(VMenu* titleMenu) override;
    // A scene's tune (the ending's) plays on through the title's reset.
    void SetMusicHeldByScene(bool held) { mMusicHeldByScene = held; }
    bool IsMusicHeldByScene() const { return mMusicHeldByScene; }
    // Hides every tile-layer mesh of both world entities, the player's main
    // renderable and the room entities.
    void HideWorldView();
    // The listed tile layers (all three for an empty list) of the room
    // loaded last, on the world entity and then on the dynamic one.
    void BuildRoomLayers(std::initializer_list<int32_t> layers);
    // Layer 1 alone (destroyed, crumbled or regrown tiles).
    void RebuildCurrentRoomLayer();

private:
    // The room the entity counts as in: its entry in the entity-rooms map,
    // else the world's current room. False without a world room.
    bool RoomOfEntity(uint32_t guid, int32_t& x, int32_t& y, int32_t& currentX, int32_t& currentY,
                      HashedString& map) const;
    static bool IsWorldEntityObject(const VEntity* entity);
    // Frame steps (HolmakGameFrame.cpp, HolmakGameOverlays.cpp).
    void UpdatePlayTimeToggle();
    void UpdateDemoMode();
    void UpdateMusicDucking();
    void DrawPlayTime();
    void DrawSplits();
    void DestroyNamedEntity(HashedString name);
    // Step 17 of the render set-up: the group manager and the world entities.
    void SpawnSupportEntities();

    bool mFrameParity = false;
    VNoise* mShakyNoise[kShakyNoiseCount] = {};
    float mDuckCountdown = 0.0f;
    float mDuckedVolume = 0.0f;
    VString mPlayTimeLabel;
    bool mPlayTimeLabelBuilt = false;
    VString mSplitLabels[6];
    bool mSplitLabelsBuilt = false;

    Handle mRecordedCheckpoint;
    int32_t mFailedCheckpoints = 0;
    bool mReseedPending = false;
    bool mReseedIncrement = false;

    VFont* mMenuFont = nullptr;
    VFont* mTextFont = nullptr;
    VFont* mHudFont = nullptr;
    int32_t mLowResWidth = 0;
    int32_t mLowResHalfWidth = 0;
    float mLowResTexelStep = 0.0f;
    bool mCompositeParity = false;
    VMap<HashedString, VParamProvider*> mSpriteTemplates;
    VMap<HashedString, VMaterialInterface*> mSpriteMaterials;
    VCamera* mWorldCamera = nullptr;
    VCamera* mRoomCamera = nullptr;
    bool mCrtMode = false;
    bool mMusicHeldByScene = false;
    VEntity* mPlayer = nullptr;
    HashedString mSaveSlot;
    VArray<Handle> mEntryPoints;
    VEntity* mWorldEntity = nullptr;
    VEntity* mDynWorldEntity = nullptr;
    VSound* mMultiSynth = nullptr;
    bool mEndingReached = false;
    VString mDefaultCampaign;
    VString mChosenCampaign;
    VString mPlayerDefinition;
    VString mMapPlayerDefinition;
    VString mCampaignPrefix;
    VString mCampaignOverridePrefix;
    VMap<uint32_t, RoomOf> mEntityRooms;
    VArray<uint32_t> mDeferredInstances;
    VArray<uint32_t> mDeferredSpawns;
    VEntity* mGroupManager = nullptr;
    float mRcpSubpaletteWidth = 0.0f;
    float mRcpSubpaletteHeight = 0.0f;
    // The atlases and fonts of PreLoadEngineAssets (HolmakGameAssets.cpp).
    void ReleasePreloadedAssets(HolmakRenderObjects& objects);

    HolmakRenderObjects* mRender = nullptr;
    float mCameraEffectsAmount = 0.0f;
};
