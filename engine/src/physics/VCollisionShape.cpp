// VCollisionShape: geometry comparison and the two shapes primitives make.
#include "physics/VCollisionShape.h"

#include "foundation/FloatMath.h"

// Packs edges and spheres into one flat float array and compares shapes by that array alone, so
// Kind, Surface, Flag and Param play no part in equality.
bool VCollisionShape::GeometryEquals(const VCollisionShape& a, const VCollisionShape& b)
{
    for (int i = 0; i < 12; ++i)
    {
        if (!FloatNearlyEqual(a.Geometry[i], b.Geometry[i], 0.00001f))
        {
            return false;
        }
    }
    return true;
}

VCollisionShape VCollisionShape::Edge(const VVec3& p0, const VVec3& p1)
{
    VCollisionShape shape;
    shape.Kind = kShapeEdge;
    const float g[6] = {p0.x, p0.y, p0.z, p1.x, p1.y, p1.z};
    // Slots 6 to 11 keep their default zero, so comparing two edges comes down to their end
    // points.
    for (int i = 0; i < 6; ++i)
    {
        shape.Geometry[i] = g[i];
    }
    return shape;
}

VCollisionShape VCollisionShape::Sphere(const VVec3& centre, float radius)
{
    VCollisionShape shape;
    shape.Kind = kShapeSphere;
    shape.Geometry[0] = centre.x;
    shape.Geometry[1] = centre.y;
    shape.Geometry[2] = centre.z;
    shape.Geometry[3] = radius;
    return shape;
}
