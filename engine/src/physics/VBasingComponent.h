// VBasingComponent ("Basing", "Base"): what an entity stands on, rides or
// hangs from, and what it carries.
//
// A carried entity knows its base; the base keeps the list of entities it
// carries, in the order they were based. Both are plain references: each
// side takes itself out of the other before it goes (destruction, death),
// and every new base takes the entity out of its old base's list first, so
// no list ever names an entity that is not based on its owner. The motion
// step (SpatialMotion.h) moves carried entities with their base and bases
// entities on contact through SpatialEntityHooks. Saves nothing. Main
// thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/Handle.h"
#include "foundation/VArray.h"
#include "foundation/VCallbackList.h"
#include "foundation/VVec3.h"

#include <cstdint>

class VEntity;
struct VCollisionResult;

class VBasingComponent : public VSerialComponent
{
    VOST_RTTI(VBasingComponent, VSerialComponent)

public:
    // (entity, base, false, false, false) after the carrying step moved it.
    using CarryCallbackList = VCallbackList<bool(VEntity*, VEntity*, bool, bool, bool)>;

    // Releases what it carries and leaves its base.
    ~VBasingComponent() override;

    // Bases this entity on the new base (refused for a hard attachment that
    // holds, a base without a basing component, a dead base, or sides that
    // may not ride each other: checked only when both entities have an
    // allegiance component). A different old base is left first.
    void BaseOn(Handle newBase);
    // Appends the entity to the base's list unless it is there; "OnBased" on
    // the base only when it was appended.
    static void AddCarried(VBasingComponent* base, VEntity* entity);
    // Removes the entity's first entry from the base's list and fires
    // "OnUnbased"; nothing when it is not listed.
    static void Unbase(VBasingComponent* base, VEntity* entity);
    // Leaves the base unless hard-attached without force; true when the old
    // base had a basing component to leave.
    bool UnbaseSelf(bool force);
    // Unbases every carried entity (each gets "OnUnbased" on this component)
    // and empties the list.
    void ReleaseCarried();
    // Hard-attaches to the base that is set, at the current offset from it.
    void CaptureBaseOffset();
    // Hard-attaches to the base at the offset, leaving any other base first
    // (quietly: the new base's "OnBased" does not fire). The pick-up of an
    // entity goes through this.
    void HardAttachTo(VEntity* newBase, const VVec3& offset);
    // BaseOffset, x negated when this entity's facing is mirrored.
    VVec3 GetBaseOffset() const;
    void InvokeCarryCallbacks();

    // The base of the object's basing component, or null.
    static VEntity* GetBase(VRTTIBase* object);
    // A contact between two basing entities: this one on the other, else the
    // other on this one with the normal turned round.
    static void BaseOnContact(VBasingComponent* self, const VCollisionResult& contact,
                              VBasingComponent* other);
    // The child bases on the base when the roles allow it and the normal is
    // within about 37 degrees of up (dot > 0.8).
    static bool TryBase(VBasingComponent* child, VBasingComponent* base, const VVec3& normal);
    // Whether an entity of side a may ride one of side b.
    static bool MayRide(int32_t a, int32_t b);

    // Death: clears both roles, releases what it carries, leaves its base.
    void OnKilled();

    // "Role", "HardAttach", "Impart".
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    VArray<VEntity*> Carried;
    VEntity* Base = nullptr;
    bool HardAttach = false;
    VVec3 BaseOffset;
    CarryCallbackList CarryCallbacks;
    bool CanBeParent = false;
    bool CanBeChild = false;
    float Impart = 0.0f;

private:
    // Base := none and HardAttach := false after leaving the base's list.
    void LeaveBase();
};
