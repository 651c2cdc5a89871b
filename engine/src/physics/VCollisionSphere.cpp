// VCollisionSphere: the summed-radius sphere a sphere mover sweeps against.
#include "physics/VCollisionSphere.h"

#include "physics/VCollisionBox.h"
#include "physics/VCollisionOwner.h"

// Lets a box mover make the shapes itself, and gives a sphere mover one sphere that joins both
// radii.
bool VCollisionSphere::GenerateShapes(const VArray<VCollisionResult>& results,
                                      VArray<VCollisionShape>& shapes, VCollisionInterface* mover,
                                      VCollisionInterface*, const VBounds& bounds)
{
    if (mover != nullptr && mover->IsA(VCollisionBox::StaticTypeId()))
    {
        return mover->GenerateShapes(results, shapes, this, this, bounds);
    }
    if (mover != nullptr && mover->IsA(VCollisionSphere::StaticTypeId()))
    {
        auto* other = static_cast<VCollisionSphere*>(mover);
        // The owner's position: a sphere's own offset is not applied here.
        const VVec3 centre = Owner != nullptr ? Owner->GetPosition() : VVec3();
        // Each radius is scaled by its own object: radii 2 and 3 with smallest scales 1 and 0.5
        // give 2 + 1.5 = 3.5.
        shapes.Add(VCollisionShape::Sphere(centre, other->Radius * other->MinScale() + Radius * MinScale()));
    }
    // A null mover or one of another type also gets true, with no shape added here.
    return true;
}

void VCollisionSphere::LocalBounds(VBounds& out)
{
    const float r = Radius * MinScale();
    out = VBounds::FromHalfSize(VVec3(r, r, r));
}
