// BoundingComponent ("Bounding", also "Bound" and "Bounds"): kills its
// entity once both its collision box and its sprite lie wholly beyond a
// watched side of the play area: the current region's bounds held by the
// world map, or with CameraBounded the 256 x 208 view round the game
// camera. Each side can be ignored; MayStartOutside spares an entity that
// has never been inside. The test runs on every Tick of both groups. An
// entity without a primitive and without an anim component is never
// killed. Nothing saved. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VTickable.h"

class BoundingComponent : public VSerialComponent, public VTickable
{
    VOST_RTTI(BoundingComponent, VSerialComponent)

public:
    static constexpr uint8_t kTickMask = 6;
    static constexpr float kViewHalfWidth = 128.0f;
    static constexpr float kViewHalfHeight = 104.0f;

    BoundingComponent();
    ~BoundingComponent() override;

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    void Tick(float dt, uint8_t groupBits) override;
    void PostTick(float, uint8_t) override {}

    // The area test and, when it says so, the kill.
    void Check();

    bool MayStartOutside = false;
    bool HasBeenInside = false;
    bool IgnoreTop = false;
    bool IgnoreBottom = false;
    bool IgnoreSides = false;
    bool CameraBounded = false;
};
