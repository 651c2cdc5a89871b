// SaveSlotSummary: a slot's progress as its card shows it, read from the
// slot's checkpoints without loading the slot.
//
// A run lives in the slot's save "defaultsave": the working set and the
// packages "checkpoint_death" and "checkpoint_gameover". The player's record
// (GUID 0x80000001) and the world entity's (0x80000002) carry the progress.
// Saved values are outside input: a value that does not parse is refused on
// its own and the field keeps its default.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VString.h"

#include <cstdint>

class HolmakGame;
class SaveRecord;

struct SaveSlotSummary
{
    // Caps a record does not state: the item counters' own defaults.
    static constexpr int32_t kDefaultCap = 99;
    static constexpr int32_t kDefaultCoinsCap = 9999;

    uint8_t HasData = 0;
    uint8_t FromGameOver = 0;
    float Health = 0.0f;
    float MaxHealth = 0.0f;
    int32_t Keys = 0;
    int32_t Bombs = 0;
    int32_t Ammo = 0;
    int32_t Coins = 0;
    int32_t KeysCap = kDefaultCap;
    int32_t BombsCap = kDefaultCap;
    int32_t AmmoCap = kDefaultCap;
    int32_t CoinsCap = kDefaultCoinsCap;
    VString SecondaryDefinition;
    float PlayTime = 0.0f;
    int32_t Lives = 0;
    int32_t NewGamePlusLevel = 0;
    HashedString NextMap;
    HashedString CampaignStrings;
    uint8_t SpeedrunEnabled = 0;
};

// The fixed records of a run.
constexpr uint32_t kPlayerRecordGuid = 0x80000001u;
constexpr uint32_t kWorldRecordGuid = 0x80000002u;

// The slot's summary from its two checkpoints; HasData 0 when the slot has no
// usable pair. When the death checkpoint was taken with no life left, the
// game-over checkpoint's state (what a continue loads) with the later play time.
SaveSlotSummary BuildSaveSlotSummary(const HolmakGame& game, HashedString slot);
// One package of the slot's "defaultsave" read into a summary.
SaveSlotSummary ReadSaveSummary(HashedString package, HashedString slot, bool fromGameOver);
// The summary of a package's player and world records.
SaveSlotSummary SummaryFromRecords(const SaveRecord& player, const SaveRecord& world, bool fromGameOver);
