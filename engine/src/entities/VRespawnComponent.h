// VRespawnComponent ("Respawn"): remembers the definition an entity was built
// from so that a script can rebuild the entity in place.
//
// Respawn is asked for from inside message delivery (a script word run by
// one of the entity's own components), so it only notes the entity and its
// definition; the rebuild runs once delivery has unwound, at the end of the
// fixed step (RunPendingRespawns), and no code then runs in a deleted
// component. The entity object, its handle and its LiveEntityMap entry stay;
// only its components are new. It saves and restores nothing.
#pragma once

#include "entities/VSerialComponent.h"

class VRespawnComponent : public VSerialComponent
{
    VOST_RTTI(VRespawnComponent, VSerialComponent)

public:
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    // Nothing for a null component, one without owner or without definition.
    static void Respawn(VRespawnComponent* component);
    // Rebuilds every entity asked for since the last call, in the order asked
    // (an entity asked for twice is rebuilt once); entities destroyed in the
    // meantime are skipped.
    static void RunPendingRespawns();
    static uint32_t GetPendingCount();

    HashedString definitionId;
};
