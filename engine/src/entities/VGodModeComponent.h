// VGodModeComponent ("GodMode", "God"): three cheat switches that the health,
// lives and game-over code consult; all off unless saved state says otherwise.
#pragma once

#include "entities/VSerialComponent.h"

class VGodModeComponent : public VSerialComponent
{
    VOST_RTTI(VGodModeComponent, VSerialComponent)

public:
    // The saved bools, each when present.
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    bool bEnabled = false;              // no damage
    bool bInfiniteLivesEnabled = false; // lives are not used up
    bool bNoGameOverEnabled = false;    // the game does not end
};
