// VCollisionInstance: a collision object whose decisions come from callback
// lists, and the base of the primitives and of the tile world's object.
//
// The decision roles, as a sweep uses them: ReportsContact says a contact is
// recorded at all, Blocks that the object is solid to the mover in general,
// BlocksContact that this particular contact stops the mover. Every list
// answers false when empty (BlocksContact then equals Blocks).
#pragma once

#include "foundation/VCallbackList.h"
#include "physics/VCollisionInterface.h"

class VCollisionInstance;

// (self, other, record, 0, 0) for every list of an instance.
using VCollisionCallbackList =
    VCallbackList<bool(VCollisionInterface*, VCollisionInterface*, const VCollisionResult*, void*, void*)>;

class VCollisionInstance : public VCollisionInterface
{
    VOST_RTTI(VCollisionInstance, VCollisionInterface)

public:
    VCollisionInstance() = default;

    bool FilterTest(const uint32_t* flags, const uint32_t* mask) override;
    bool IsDetached() override { return Owner == nullptr; }
    bool ReportsContact(VCollisionInterface* other, const VCollisionResult* record) override;
    bool Blocks(VCollisionInterface* other, const VCollisionResult* record) override;
    bool BlocksContact(VCollisionInterface* other, const VCollisionResult* record) override;
    void NotifyTouchedOther(VCollisionInterface* self, VCollisionInterface* other,
                            const VCollisionResult* record) override;
    void NotifyTouchedByOther(VCollisionInterface* self, VCollisionInterface* other,
                              const VCollisionResult* record) override;
    bool InvokeBlocks(VCollisionInterface* a, VCollisionInterface* b) override;
    bool InvokeBlocksContact(VCollisionInterface* a, VCollisionInterface* b,
                             const VCollisionResult* c) override;
    bool InvokeReportsContact(VCollisionInterface* a, VCollisionInterface* b) override;
    void SetOwner(VCollisionOwner* owner) override;
    VCollisionOwner* GetOwner() override { return Owner; }
    void SetResponse(int32_t response) override;
    int32_t GetResponse() override { return Response; }
    void SetCurrentResponse(int32_t response) override { CurrentResponse = response; }
    int32_t GetCurrentResponse() override { return CurrentResponse; }
    void SetFilter(uint32_t mask) override { Filter = mask; }
    uint32_t GetFilter() override { return Filter; }
    void SetEnabled(bool on) override { Enabled = on; }
    bool IsEnabled() override { return Enabled; }
    void SetSwitchable(bool on) override { Switchable = on; }
    bool IsSwitchable() override { return Switchable; }
    VVec3 GetOffset() override { return Offset; }
    void SetOffset(const VVec3& offset) override;
    // Offset mirrored by the owning entity's facing component.
    VVec3 ScaledOffset() override;
    // ScaledOffset plus the owner's position.
    VVec3 WorldPosition() override;
    bool CanRehit(const VCollisionResult*) override { return false; }

    // The smallest component of the owner's scale; 1 without owner.
    float MinScale();

    VCollisionCallbackList TouchedOtherCallbacks;
    VCollisionCallbackList TouchedByOtherCallbacks;
    VCollisionCallbackList BlocksCallbacks;
    VCollisionCallbackList BlocksContactCallbacks;
    VCollisionCallbackList ReportsContactCallbacks;
    VCollisionOwner* Owner = nullptr;
    int32_t CurrentResponse = kResponseSlide;
    int32_t Response = kResponseSlide;
    uint32_t Filter = 1;
    bool Enabled = true;
    VVec3 Offset;
    bool Switchable = false;
};

// The entity behind a collision object's owner; null when it has none.
class VEntity;
VEntity* GetCollisionEntity(VCollisionInterface* object);
