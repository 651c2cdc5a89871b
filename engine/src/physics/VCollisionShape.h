// VCollisionShape and VCollisionResult: the geometry a collision object
// offers one mover, and one contact of a trace or overlap.
#pragma once

#include "foundation/Handle.h"
#include "foundation/HashedString.h"
#include "foundation/VVec3.h"

#include <cstdint>
#include <limits>

enum VCollisionShapeKind : int32_t
{
    kShapeNone = 0,
    kShapeSphere = 1,   // centre (3), radius
    kShapeCapsule = 2,  // P0 (3), P1 (3), radius
    kShapeTriangle = 3, // P0, P1, P2; hit from its front only
    kShapeReserved = 4,
    kShapeEdge = 5, // P0 (3), P1 (3); a wall seen in the x-y plane
};

enum VCollisionResponse : int32_t
{
    kResponseStop = 0,
    kResponseSlide = 1,
    kResponseRedirect = 2,
    kResponseBounce = 3,
    kResponsePenetrate = 4,
};

struct VCollisionShape
{
    int32_t Kind = kShapeNone;
    float Geometry[12] = {};
    HashedString Surface; // none ("NULL") for primitives
    bool Flag = false;    // the geometry carries a surface friction in Param
    float Param = 0.0f;

    // Each geometry float nearly equal (tolerance 0.00001) to its peer.
    static bool GeometryEquals(const VCollisionShape& a, const VCollisionShape& b);

    static VCollisionShape Edge(const VVec3& p0, const VVec3& p1);
    static VCollisionShape Sphere(const VVec3& centre, float radius);
};

struct VCollisionResult
{
    Handle Hit;
    VVec3 Position;
    VVec3 Normal;      // from the geometry towards the mover; OnContact may rewrite it
    VVec3 ShapeNormal; // as the shape test produced it; responses use this one
    float Time = std::numeric_limits<float>::infinity();
    float Reserved = 0.0f;
    VCollisionShape Shape;

    void Clear() { *this = VCollisionResult(); }
};
