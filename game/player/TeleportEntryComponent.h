// TeleportEntryComponent ("TeleportEntry"): the side-view player's short
// walk into a room after entering at its left or right edge. For 0.3 s the
// horizontal input is blended toward Direction, the weight falling with
// the square root of the time left. Nothing is saved. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"

class TeleportEntryComponent : public VSerialComponent
{
    VOST_RTTI(TeleportEntryComponent, VSerialComponent)

public:
    static constexpr float kWalkTime = 0.3f;

    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    // One fixed step: started becomes true while more than 0.075 s of the
    // walk are left (never false here); moveX is blended toward Direction.
    void StepEase(bool& started, float& moveX, float dt);

    // -1 while no walk runs.
    float Timer = -1.0f;
    // +1 right, -1 left.
    float Direction = 0.0f;
};
