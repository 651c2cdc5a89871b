// VCollisionPoint: a point primitive. It hits boxes as a moving point; a box
// moving at a point asks itself for its own edges, so it never registers a
// contact with one.
#pragma once

#include "physics/VCollisionInstance.h"

class VCollisionPoint : public VCollisionInstance
{
    VOST_RTTI(VCollisionPoint, VCollisionInstance)

public:
    bool GenerateShapes(const VArray<VCollisionResult>& results, VArray<VCollisionShape>& shapes,
                        VCollisionInterface* mover, VCollisionInterface* mover2,
                        const VBounds& bounds) override;
    bool Overlap(VCollisionInterface*, const VVec3&, VCollisionInterface*, VArray<VCollisionResult>&) override
    {
        return false;
    }
    void LocalBounds(VBounds& out) override { out = VBounds(); }
};
