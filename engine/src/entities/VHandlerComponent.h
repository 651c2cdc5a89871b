// VHandlerComponent ("Handler"): the entity that answers for this one, so
// that what a thrown or spawned thing does is credited to its thrower or
// spawner.
//
// A handler that passes through is skipped when it is set. Chains are walked
// at most kMaxChain links: a chain read from a save may loop, and a loop ends
// the walk with no handler (SetHandler stores none, GetEffectiveHandler
// answers the owner). "MyHandler" is saved as a GUID; "PassThrough" comes
// from the definition only. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/Handle.h"

class VHandlerComponent : public VSerialComponent
{
    VOST_RTTI(VHandlerComponent, VSerialComponent)

public:
    static constexpr int32_t kMaxChain = 64;

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    void SetHandler(Handle handler);
    // The end of the chain; the owner when MyHandler does not resolve.
    Handle GetEffectiveHandler() const;

    Handle MyHandler;
    bool PassThrough = false;
};
