// HolmakGame: the game's application object, the one subclass of VBaseGame
// that the program makes. It answers the engine's questions about the
// game's names, files and defaults.
#pragma once

#include "shell/VBaseGame.h"

class HolmakGame : public VBaseGame
{
public:
    HolmakGame();
    ~HolmakGame() override;

    // Creates the game into the shared application pointer on the first call;
    // later calls return the same object. Null when it cannot be made, or
    // when the stored application object is not the game.
    static HolmakGame* GetInstance();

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

    // The game's input groups "Gameplay" and "Overworld" (with the Jump and
    // Enter combo and the overworld stick) before the engine's.
    void CreateControls() override;
    // The engine's defaults, then the game's.
    void SetUpDefaultControlBindings() override;

    // --- render pipeline ---
    // The engine's start-up, then the game's render-path word ("holtarget").
    void preinit() override;
    // The engine's render path, then the game's, which extends it by name.
    void CreateRenderPasses() override;

    // --- checkpoints (HolmakGameCheckpoint.cpp) ---
    // While the player lives: every entity's state, then the working set as
    // "checkpoint_" + hint ("death" for an empty hint) in "defaultsave". A
    // hint that is no plain name (VCheckpointComponent::IsPlainHint) saves
    // nothing.
    void SaveCheckpoint(Handle checkpoint, Handle context, const VString& hint) override;
    // The save name a hint gives; empty for a hint that is no plain name.
    static VString CheckpointSaveName(const VString& hint);
    // The entity of the checkpoint being saved, none outside SaveCheckpoint.
    Handle GetRecordedCheckpoint() const { return mRecordedCheckpoint; }

private:
    Handle mRecordedCheckpoint;
};
