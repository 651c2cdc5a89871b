// VCollisionBox: a box primitive. Movers sweep against its rectangle grown by
// their own half sizes (four outward edges at its top), so a moving box
// reduces to a moving point; overlaps compare rectangles in x and y.
#pragma once

#include "physics/VCollisionInstance.h"

class VCollisionBox : public VCollisionInstance
{
    VOST_RTTI(VCollisionBox, VCollisionInstance)

public:
    bool GenerateShapes(const VArray<VCollisionResult>& results, VArray<VCollisionShape>& shapes,
                        VCollisionInterface* mover, VCollisionInterface* mover2,
                        const VBounds& bounds) override;
    bool Overlap(VCollisionInterface* mover, const VVec3& position, VCollisionInterface* mover2,
                 VArray<VCollisionResult>& out) override;
    void LocalBounds(VBounds& out) override { out = VBounds::FromHalfSize(HalfExtents); }

    VVec3 HalfExtents;
};
