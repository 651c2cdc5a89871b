// VCheckpointComponent ("Checkpoint", "Check"): the names of the checkpoint
// saves the game writes when the player reaches the entity.
//
// A hint becomes part of a save name, so only a plain name (letters, digits,
// "_" and "-", at most kMaxHintLength characters) is kept; Load refuses
// anything else with a log line. An empty hint stands for the game's "death"
// save and is kept. Saves nothing. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/Handle.h"

class VCheckpointComponent : public VSerialComponent
{
    VOST_RTTI(VCheckpointComponent, VSerialComponent)

public:
    static constexpr uint32_t kMaxHintLength = 64;

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    // VBaseGame::SaveCheckpoint for each hint, in order.
    void SaveCheckpoints(Handle context);

    // True for a text that may stand in a save name.
    static bool IsPlainHint(const VString& hint);

    VArray<VString> Hints;

private:
    void AddHint(const VString& hint);
};
