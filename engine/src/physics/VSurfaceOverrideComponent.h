// VSurfaceOverrideComponent ("VSurfaceOverride"): lets its entity see chosen
// surface types as others. Every contact the entity's own sweeps make has
// its surface passed through the table (one step, never looked up again),
// then through SurfaceCallbacks. Contacts others make with it are not
// touched. Writes no saved state.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VCallbackList.h"

class VSurfaceOverrideComponent : public VSerialComponent
{
    VOST_RTTI(VSurfaceOverrideComponent, VSerialComponent)

public:
    // Each "Override" child with both "In" and "Out" sets one entry; a later
    // entry with the same "In" replaces the earlier one.
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    static void MapSurface(VSurfaceOverrideComponent* component, HashedString& surface);

    // (pointer to the surface id, 0, 0, 0, 0); may change the id further.
    VCallbackList<bool(HashedString*, void*, void*, void*, void*)> SurfaceCallbacks;
    VMap<HashedString, HashedString> Overrides;
};
