// VCollisionBox: a box primitive. Movers sweep against its rectangle grown by
// their own half sizes (four outward edges at its top), so a moving box
// reduces to a moving point; overlaps compare rectangles in x and y.
#pragma once

#include "physics/VCollisionInstance.h"

class VCollisionBox final : public VCollisionInstance
{
    VOST_RTTI(VCollisionBox, VCollisionInstance)

public:
    bool GenerateShapes(const VArray<VCollisionResult>& results, VArray<VCollisionShape>& shapes,
                        VCollisionInterface* mover, VCollisionInterface* mover2,
                        const VBounds& bounds) override;
    bool Overlap(VCollisionInterface* mover, const VVec3& position, VCollisionInterface* mover2,
                 VArray<VCollisionResult>& out) override;
    void LocalBounds(VBounds& out) override { out = VBounds::FromHalfSize(HalfExtents); }
    // The shared bounds with the box's own read directly: every query and
    // every step's re-read asks for them.
    void WorldBounds(VBounds& out, uint32_t flags) override;
    void SweptBounds(VBounds& out, const VVec3& from, const VVec3& to, uint32_t flags) override;
    void PaddedBounds(VBounds& out) override;

    VVec3 HalfExtents;
};
