// VCollisionPoint: hands the sweep question to the mover.
#include "physics/VCollisionPoint.h"

// Forwards the sweep to the mover, passing this point as both mover arguments; refusing a point
// mover keeps two points from calling each other without end.
bool VCollisionPoint::GenerateShapes(const VArray<VCollisionResult>& results, VArray<VCollisionShape>& shapes,
                                     VCollisionInterface* mover, VCollisionInterface*, const VBounds& bounds)
{
    if (mover == nullptr || mover->IsA(VCollisionPoint::StaticTypeId()))
    {
        return false;
    }
    return mover->GenerateShapes(results, shapes, this, this, bounds);
}
