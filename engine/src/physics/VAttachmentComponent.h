// VAttachmentComponent ("Attachment", "Attach"): a hard attachment made
// rigid. After the ordinary entities and the players have moved (tick order
// 100, groups 2 and 4) it places its entity at the base's offset in all four
// transforms, copies the base's facing and visibility, and passes
// subpalettes between the two sprites. Saves nothing. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VTickable.h"

#include <cstdint>

class VEntity;

class VAttachmentComponent : public VSerialComponent, public VTickable
{
    VOST_RTTI(VAttachmentComponent, VSerialComponent)

public:
    // The sprite step of PropagateToChildren: (this entity, its base, the
    // component). Installed by the sprite component's subsystem; nothing
    // passes subpalettes until then.
    using SubpaletteFn = void (*)(VEntity* self, VEntity* base, const VAttachmentComponent& attachment);

    static constexpr int32_t kTickOrder = 100;

    // Registers the tickable part (mask 6, order 100).
    VAttachmentComponent();
    ~VAttachmentComponent() override;

    // Group 2: facing and placement; every call: subpalettes and visibility.
    void PropagateToChildren(uint8_t groupBits);

    void Tick(float, uint8_t) override {}
    void PostTick(float dt, uint8_t groupBit) override;

    // "Transmit", "InheritSubpalette", "OverrideOnly" (bool text) and "RelZ"
    // (float), each only when present.
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    static SubpaletteFn& GetSubpaletteHook();

    bool Transmit = false;
    bool InheritSubpalette = true;
    bool OverrideOnly = false;
    bool HasRelZ = false;
    float RelZ = 0.0f;
};
