// AttachmentInformantComponent ("AttachmentInformant", also "Throw"): tells
// the entity's animation what its throw and attach frames spawn and how the
// spawned thing leaves the hand. At post-spawn it becomes the only entry of
// each of the animation's five spawn hook lists (next entity, launch
// velocity, cost, target, lead); each hook finds the component again when
// called and answers the neutral value without one.
//
// A thrown definition's launch comes from its "Throw" / "InitialVelocity"
// child: "Inherit" and one "Normal", "Upwards" or "Drop" child with a
// "Vector". The next entity name comes from definitions, scripts and saved
// state: only names that stay inside the stream sources (no root, drive or
// ".." part) are taken; any other is refused with a log line and the
// previous choice stays. NextEntity and NextVelocity are saved. Main thread
// only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/Handle.h"
#include "foundation/VString.h"
#include "foundation/VVec3.h"

class VEntity;

class AttachmentInformantComponent : public VSerialComponent
{
    VOST_RTTI(AttachmentInformantComponent, VSerialComponent)

public:
    static constexpr int32_t kNormal = 0;
    static constexpr int32_t kUpwards = 1;
    static constexpr int32_t kDrop = 2;

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    void PostSpawn(Handle spawner, bool restored) override;
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    // NextEntity := name, NextVelocity := its launch for the kind; false
    // (nothing changed) for a name that leaves the stream sources.
    bool SetNextThrow(Handle owner, int32_t kind, const VString& name);
    // The definition's launch vector for the kind; sets Inherit when the
    // definition has "InitialVelocity". Zero for a missing file or kind.
    VVec3 ComputeInitialVelocity(const VString& name, Handle owner, int32_t kind);

    // The object's animation plays "Throw", "AIR_Throw" or "Drop".
    static bool IsThrowing(VRTTIBase* object);

    // The informant hooks, on the thrower.
    static VString NextEntityOf(VEntity* thrower, HashedString sequence);
    static VVec3 LaunchVelocityOf(VEntity* thrower, HashedString sequence, VEntity* spawned);
    static void CostOf(VEntity* thrower, HashedString sequence, HashedString& name, int32_t& amount);
    static HashedString TargetOf(VEntity* thrower);
    static float LeadOf(VEntity* thrower, Handle target);

    // A name the informant may load: not empty and inside the sources.
    static bool IsAcceptableName(const VString& name);

    VString NextEntity;
    VVec3 NextVelocity;
    HashedString CostName;
    int32_t CostAmount = 0;
    float Inherit = 0.0f;
    HashedString TargetName;
    float Lead = 0.0f;
};
