// LevelTitleCardSequence: the card before a level or a retry (2.8 s, per
// frame, not skippable). Begin may reload a checkpoint (a death's, or the
// game over's when the death checkpoint's player has no lives left), fades
// to black and respawns the player; the card shows the map's four texts,
// the separator and the lives line while it fades in (0.65 s) and out (from
// 2.15 s). Its End starts the level intro unless it was interrupted.
//
// Started by the title menu, the save-slot screen, the death scene and the
// level outro under its own name "Level Title Card".
#pragma once

#include "foundation/Handle.h"
#include "foundation/SaveRecord.h"
#include "foundation/VArray.h"
#include "foundation/VMap.h"
#include "foundation/VString.h"
#include "shell/VTimedSequence.h"

#include <cstdint>

class VEntity;

class LevelTitleCardSequence : public VTimedSequence
{
public:
    static constexpr const char* kName = "Level Title Card";
    static constexpr float kDuration = 2.8f;
    static constexpr float kFadeRamp = 0.65f;
    static constexpr float kFadeOutStart = 2.15f;
    static constexpr float kMusicDelay = 0.35f;

    LevelTitleCardSequence(bool isRetry, float restorePlayTime, bool reloadCheckpoint,
                           const VMap<uint32_t, SaveRecord>& carriedRecords);

    void Begin() override;
    void End(bool interrupted) override;
    bool Update(float time, float delta) override;

    // The fade level at elapsed time e.
    static float FadeAt(float e);
    // The lives line: "%d" of the template by count, then "%s" by the
    // singular word for exactly 1, else the plural. Plain replacement, so a
    // template of any text is safe.
    static VString LivesLine(const VString& pattern, int32_t count, const VString& singular,
                             const VString& plural);
    // The count the line shows: lives + 1, 0 without lives, 99 with
    // infinite lives.
    static int32_t LivesCount(bool hasLives, int32_t lives, bool infiniteLives);
    // From the death checkpoint's player record (read is false when it
    // could not be read): whether the retry takes the game-over path; the
    // record's positive play time replaces playTime on that path.
    static bool IsGameOverPath(bool read, const SaveRecord& record, float& playTime);

    struct CardLine
    {
        float y = 0.0f;
        VString text;
    };
    // The card's six lines, top to bottom: the map's name header, name,
    // description header and description, the separator and the lives line.
    static VArray<CardLine> CardLines(VEntity* player);

    // The count for the player: its lives component and god mode.
    static int32_t LivesCountOf(VEntity* player);
    // The player's lives line from the "HolmakGame" strings of "LevelIntro".
    static VString LivesLineOf(VEntity* player);

    bool IsRetry() const { return mIsRetry; }
    bool ReloadsCheckpoint() const { return mReloadCheckpoint; }
    float GetRestorePlayTime() const { return mRestorePlayTime; }
    bool TookGameOverPath() const { return mGameOverPath; }

private:
    // The lines with the game's text font, centred on the 256-wide scene
    // screen; nothing without a font.
    void DrawCard() const;

    bool mIsRetry = false;
    float mRestorePlayTime = -1.0f;
    bool mReloadCheckpoint = false;
    VMap<uint32_t, SaveRecord> mCarriedRecords;
    // The player the card staged, given back even when it is no longer the game's player.
    Handle mStaged;
    bool mGameOverPath = false;
};
