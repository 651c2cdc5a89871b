// VCollisionInterface: every object of the collision world. It joins the
// world's list on construction and leaves it on destruction, so the list is
// always in registration order; ties between contacts go to the earlier
// object. Main thread only; no decision operation may start another query.
#pragma once

#include "foundation/VArray.h"
#include "foundation/VRTTIBase.h"
#include "foundation/VVec3.h"
#include "physics/VBounds.h"
#include "physics/VCollisionShape.h"

#include <cstdint>

class VCollisionOwner;

// WorldBounds / SweptBounds flags.
constexpr uint32_t kBoundsPadSkin = 1;
constexpr uint32_t kBoundsOffset = 2;

class VCollisionInterface : public VRTTIBase
{
    VOST_RTTI(VCollisionInterface, VRTTIBase)

public:
    VCollisionInterface();
    ~VCollisionInterface() override;
    VCollisionInterface(const VCollisionInterface&) = delete;
    VCollisionInterface& operator=(const VCollisionInterface&) = delete;

    // Appends the geometry mover can hit; results is the trace's list so far,
    // bounds the mover's swept bounds; mover2 is the mover again.
    virtual bool GenerateShapes(const VArray<VCollisionResult>& results, VArray<VCollisionShape>& shapes,
                                VCollisionInterface* mover, VCollisionInterface* mover2,
                                const VBounds& bounds) = 0;
    virtual bool FilterTest(const uint32_t* flags, const uint32_t* mask) = 0;
    // Appends contacts with mover placed at position.
    virtual bool Overlap(VCollisionInterface* mover, const VVec3& position, VCollisionInterface* mover2,
                         VArray<VCollisionResult>& out) = 0;
    virtual void LocalBounds(VBounds& out) = 0;
    virtual void WorldBounds(VBounds& out, uint32_t flags);
    virtual void SweptBounds(VBounds& out, const VVec3& from, const VVec3& to, uint32_t flags);
    // The bounds every query compares with: SweptBounds from and to its
    // WorldPosition, padded by the skin width.
    virtual void PaddedBounds(VBounds& out);
    virtual bool IsDetached() = 0;
    virtual bool ReportsContact(VCollisionInterface* other, const VCollisionResult* record) = 0;
    virtual bool Blocks(VCollisionInterface* other, const VCollisionResult* record) = 0;
    virtual bool BlocksContact(VCollisionInterface* other, const VCollisionResult* record) = 0;
    virtual void NotifyTouchedOther(VCollisionInterface* self, VCollisionInterface* other,
                                    const VCollisionResult* record) = 0;
    virtual void NotifyTouchedByOther(VCollisionInterface* self, VCollisionInterface* other,
                                      const VCollisionResult* record) = 0;
    virtual bool InvokeBlocks(VCollisionInterface* a, VCollisionInterface* b) = 0;
    virtual bool InvokeBlocksContact(VCollisionInterface* a, VCollisionInterface* b,
                                     const VCollisionResult* c) = 0;
    virtual bool InvokeReportsContact(VCollisionInterface* a, VCollisionInterface* b) = 0;
    virtual void SetOwner(VCollisionOwner* owner) = 0;
    virtual VCollisionOwner* GetOwner() = 0;
    virtual void SetResponse(int32_t response) = 0;
    virtual int32_t GetResponse() = 0;
    virtual void SetCurrentResponse(int32_t response) = 0;
    virtual int32_t GetCurrentResponse() = 0;
    virtual void SetFilter(uint32_t mask) = 0;
    virtual uint32_t GetFilter() = 0;
    virtual void SetEnabled(bool on) = 0;
    virtual bool IsEnabled() = 0;
    virtual void SetSwitchable(bool on) = 0;
    virtual bool IsSwitchable() = 0;
    virtual VVec3 GetOffset() = 0;
    virtual void SetOffset(const VVec3& offset) = 0;
    virtual VVec3 ScaledOffset() = 0;
    virtual VVec3 WorldPosition() = 0;
    virtual bool CanRehit(const VCollisionResult* record) = 0;

    // The order in which objects joined the world (ascending along the
    // world's list); the broad phase sorts its candidates by it.
    uint64_t GetRegistrationSerial() const { return registrationSerial; }

protected:
    // Turns local bounds in out into WorldBounds: the offset and the skin the
    // flags ask for.
    void ApplyBoundsFlags(VBounds& out, uint32_t flags);

private:
    friend class VCollisionWorld;
    uint64_t registrationSerial = 0;
    // Broad-phase bookkeeping of the world.
    uint32_t worldId = 0;
    // Its place in the world's list (holes included).
    uint32_t listSlot = 0;
    // Where the object lies in the world's list of objects to re-file (or ~0).
    uint32_t dirtySlot = ~0u;
    uint8_t place = 0;
    bool visitAlways = false;
    // Filed again since the step began.
    bool movedLately = false;
    // 0 not yet known, 1 a box, 2 anything else.
    uint8_t kind = 0;
    int32_t cellMinX = 0;
    int32_t cellMinY = 0;
    int32_t cellMaxX = -1;
    int32_t cellMaxY = -1;
    // Its entry in the world's table of filed bounds (or ~0).
    uint32_t boundsSlot = ~0u;
};
