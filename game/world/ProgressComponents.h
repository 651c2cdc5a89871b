// The run's progress kept on the player entity and saved in its record:
// lives, play time, the speedrun splits and the new-game-plus level. They
// only store numbers; the player, the scenes and the script words apply the
// rules that spend and award them.
//
// Saved values are outside input: a value that does not parse as its type
// (or a float that is not finite) is refused on its own with a log line and
// the field keeps what it had; the other keys still load.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VTickable.h"

#include <array>
#include <cstdint>

class VEntity;

// "Lives": lives left besides the one being played, and the count a new run
// or a game over restarts with.
class LivesComponent : public VSerialComponent
{
    VOST_RTTI(LivesComponent, VSerialComponent)

public:
    // A definition's "Default" sets both; a saved "Lives"/"StartingLives" wins.
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    void PostSpawn(Handle, bool) override {}
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    int32_t Lives = 0;
    int32_t StartingLives = 0;
};

// Both clocks run on the frame-start group only while their owner is a player
// whose input is free (no transition, cinematic, menu or death holds it).
class RunClock : public VTickable
{
public:
    // Whether the entity is a player whose input is locked; the player library
    // fills it. Unset: every owner counts as locked, so no clock runs.
    using InputLockedQuery = bool (*)(VEntity& owner, bool& locked);
    static void SetInputLockedQuery(InputLockedQuery query);

protected:
    RunClock();
    ~RunClock() override;
    static bool Runs(VEntity* owner);
    void PostTick(float, uint8_t) override {}
};

// "PlayTime": seconds actually played.
class PlayTimeComponent : public VSerialComponent, public RunClock
{
    VOST_RTTI(PlayTimeComponent, VSerialComponent)

public:
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    void PostSpawn(Handle, bool) override {}
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;
    void Tick(float dt, uint8_t groupBits) override;

    float Time = 0.0f;
};

// "Splits": the speedrun timer, one split per level of the run and the best
// run's total and splits.
class SplitsComponent : public VSerialComponent, public RunClock
{
    VOST_RTTI(SplitsComponent, VSerialComponent)

public:
    static constexpr int32_t kLevels = 6;

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    void PostSpawn(Handle, bool) override {}
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;
    void Tick(float dt, uint8_t groupBits) override;

    // A new run's timing: clock and splits cleared, Enabled from "SpeedrunWedge".
    void ResetCurrent();
    // The run becomes the record when it is faster, or when there is none.
    void UpdateRecord();
    // Copies the splits into the display arrays (as many as each holds).
    void PublishTimes(float* currentOut, int32_t currentCount, float* recordOut, int32_t recordCount, float& play,
                      float& record) const;

    bool Enabled = false;
    float PlayTime = 0.0f;
    float RecordTime = 0.0f;
    std::array<float, kLevels> CurrentTimes{};
    std::array<float, kLevels> RecordTimes{};
};

// "NewGamePlus": the level earned in this run and the level in force.
class NewGamePlusComponent : public VSerialComponent
{
    VOST_RTTI(NewGamePlusComponent, VSerialComponent)

public:
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    void PostSpawn(Handle, bool) override {}
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    // The ending: both become the larger of the two.
    void Commit();

    int32_t PotentialLevel = 0;
    int32_t ActualLevel = 0;
};
