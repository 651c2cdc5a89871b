// VPusherComponent ("Pusher"): whether an entity pushes and may be pushed,
// and the pushes found during its current move, applied right after it
// (IntegrateSpatial). Saves nothing. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/Handle.h"
#include "foundation/VVec3.h"

struct PushEntry
{
    Handle entity; // the pushed entity
    VVec3 push;    // world units
};

class VPusherComponent : public VSerialComponent
{
    VOST_RTTI(VPusherComponent, VSerialComponent)

public:
    VPusherComponent();

    // "CanPush" and "CanBePushed": true for "true" in any case, else false.
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    void AddPush(Handle entity, const VVec3& push);

    bool CanPush = false;
    bool CanBePushed = false;
    // Keeps its storage when cleared.
    VArray<PushEntry> PendingPushes;
};
