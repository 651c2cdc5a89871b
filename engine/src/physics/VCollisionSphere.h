// VCollisionSphere: a sphere primitive (melee hits). Only spheres hit
// spheres; the radius follows the owner's smallest scale component.
#pragma once

#include "physics/VCollisionInstance.h"

class VCollisionSphere : public VCollisionInstance
{
    VOST_RTTI(VCollisionSphere, VCollisionInstance)

public:
    bool GenerateShapes(const VArray<VCollisionResult>& results, VArray<VCollisionShape>& shapes,
                        VCollisionInterface* mover, VCollisionInterface* mover2,
                        const VBounds& bounds) override;
    bool Overlap(VCollisionInterface*, const VVec3&, VCollisionInterface*, VArray<VCollisionResult>&) override
    {
        return false;
    }
    void LocalBounds(VBounds& out) override;

    float Radius = 0.0f;
};
