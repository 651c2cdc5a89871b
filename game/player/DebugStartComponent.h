// DebugStartComponent ("DebugStart", also "Start"): marks its entity as a
// start point. Every live one is in the game's start-point list, which
// entry placement sorts (higher Priority first, then the nearer room) when
// it places the player without an entry name. Saves nothing.
#pragma once

#include "entities/VSerialComponent.h"

#include <cstdint>

class DebugStartComponent : public VSerialComponent
{
    VOST_RTTI(DebugStartComponent, VSerialComponent)

public:
    DebugStartComponent();
    ~DebugStartComponent() override;

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    int32_t Priority = 0;
};
