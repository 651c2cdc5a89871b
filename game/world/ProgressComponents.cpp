// Lives, play time, splits and new-game-plus: loading, saving and the clocks.
#include "game/world/ProgressComponents.h"

#include "entities/EZNodeAccessors.h"
#include "entities/VEntity.h"
#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VTickMgr.h"
#include "game/world/SavedValues.h"

#include <algorithm>
#include <cstdio>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

RunClock::InputLockedQuery gInputLocked = nullptr;

constexpr uint8_t kFrameStart = 1;

std::string IndexedKey(const char* format, int32_t index)
{
    char key[32];
    std::snprintf(key, sizeof key, format, index);
    return key;
}
} // namespace

// --- lives ---

void LivesComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString def = Id("Default");
    if (node.HasValue(def))
    {
        int32_t value = 0;
        if (SavedValues::ParseInt(node.GetValue(def), value))
        {
            Lives = StartingLives = value;
        }
    }
    SavedValues::ReadInt(node, "Lives", Lives);
    SavedValues::ReadInt(node, "StartingLives", StartingLives);
}

HashedString LivesComponent::GetDataName() const
{
    static const HashedString name = Id("Lives");
    return name;
}

void LivesComponent::Save(EZNode& node, VArray<VString>&)
{
    EZNodeWriteInt(node, Id("Lives"), Lives);
    EZNodeWriteInt(node, Id("StartingLives"), StartingLives);
}

// --- clocks ---

void RunClock::SetInputLockedQuery(InputLockedQuery query)
{
    gInputLocked = query;
}

RunClock::RunClock()
{
    groupMask = kFrameStart;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, groupMask);
    }
}

RunClock::~RunClock()
{
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, groupMask);
    }
}

bool RunClock::Runs(VEntity* owner)
{
    bool locked = true;
    return owner != nullptr && gInputLocked != nullptr && gInputLocked(*owner, locked) && !locked;
}

void PlayTimeComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    SavedValues::ReadFloat(node, "PlayTime", Time);
}

HashedString PlayTimeComponent::GetDataName() const
{
    static const HashedString name = Id("PlayTime");
    return name;
}

void PlayTimeComponent::Save(EZNode& node, VArray<VString>&)
{
    EZNodeWriteFloat(node, Id("PlayTime"), Time);
}

void PlayTimeComponent::Tick(float dt, uint8_t groupBits)
{
    if (groupBits == kFrameStart && Runs(GetOwner()))
    {
        Time += dt;
    }
}

void SplitsComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    SavedValues::ReadFloat(node, "PlayTime", PlayTime);
    SavedValues::ReadFloat(node, "RecordTime", RecordTime);
    int32_t count = 0;
    if (SavedValues::ReadInt(node, "NumCurrentTimes", count) && count >= 1)
    {
        for (int32_t i = 0; i < kLevels; ++i)
        {
            SavedValues::ReadFloat(node, IndexedKey("CurrentTimes[%d]", i).c_str(), CurrentTimes[i]);
        }
    }
    count = 0;
    if (SavedValues::ReadInt(node, "NumRecordTimes", count) && count >= 1)
    {
        for (int32_t i = 0; i < kLevels; ++i)
        {
            SavedValues::ReadFloat(node, IndexedKey("RecordTimes[%d]", i).c_str(), RecordTimes[i]);
        }
    }
    SavedValues::ReadBool(node, "bEnabled", Enabled);
}

HashedString SplitsComponent::GetDataName() const
{
    static const HashedString name = Id("Splits");
    return name;
}

void SplitsComponent::Save(EZNode& node, VArray<VString>&)
{
    EZNodeWriteFloat(node, Id("PlayTime"), PlayTime);
    EZNodeWriteFloat(node, Id("RecordTime"), RecordTime);
    EZNodeWriteInt(node, Id("NumCurrentTimes"), kLevels);
    for (int32_t i = 0; i < kLevels; ++i)
    {
        EZNodeWriteFloat(node, Id(IndexedKey("CurrentTimes[%d]", i).c_str()), CurrentTimes[i]);
    }
    EZNodeWriteInt(node, Id("NumRecordTimes"), kLevels);
    for (int32_t i = 0; i < kLevels; ++i)
    {
        EZNodeWriteFloat(node, Id(IndexedKey("RecordTimes[%d]", i).c_str()), RecordTimes[i]);
    }
    EZNodeWriteBool(node, Id("bEnabled"), Enabled);
}

void SplitsComponent::Tick(float dt, uint8_t groupBits)
{
    if (groupBits == kFrameStart && Runs(GetOwner()))
    {
        PlayTime += dt;
    }
}

void SplitsComponent::ResetCurrent()
{
    PlayTime = 0.0f;
    CurrentTimes.fill(0.0f);
    Enabled = false;
    if (VConfigVarMgr* vars = VConfigVarMgr::GetInstance())
    {
        const VConfigVar* wedge = vars->GetVar(HashedString::None(), Id("SpeedrunWedge"));
        Enabled = wedge != nullptr && wedge->type == VConfigVarType::Bool && wedge->value.b;
    }
}

void SplitsComponent::UpdateRecord()
{
    if (RecordTime > PlayTime || RecordTime <= 0.0f)
    {
        RecordTime = PlayTime;
        RecordTimes = CurrentTimes;
    }
}

void SplitsComponent::PublishTimes(float* currentOut, int32_t currentCount, float* recordOut, int32_t recordCount,
                                   float& play, float& record) const
{
    for (int32_t i = 0; currentOut != nullptr && i < std::min(currentCount, kLevels); ++i)
    {
        currentOut[i] = CurrentTimes[i];
    }
    for (int32_t i = 0; recordOut != nullptr && i < std::min(recordCount, kLevels); ++i)
    {
        recordOut[i] = RecordTimes[i];
    }
    play = PlayTime;
    record = RecordTime;
}

// --- new game plus ---

void NewGamePlusComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    SavedValues::ReadInt(node, "PotentialLevel", PotentialLevel);
    SavedValues::ReadInt(node, "ActualLevel", ActualLevel);
}

HashedString NewGamePlusComponent::GetDataName() const
{
    static const HashedString name = Id("NewGamePlus");
    return name;
}

void NewGamePlusComponent::Save(EZNode& node, VArray<VString>&)
{
    EZNodeWriteInt(node, Id("PotentialLevel"), PotentialLevel);
    EZNodeWriteInt(node, Id("ActualLevel"), ActualLevel);
}

void NewGamePlusComponent::Commit()
{
    PotentialLevel = ActualLevel = std::max(PotentialLevel, ActualLevel);
}
