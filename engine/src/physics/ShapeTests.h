// Swept shape tests: a point moving from A to B against one static shape
// (the shapes already include the mover's size). A hit fills the record's
// Position, Normal and Time (0 to 1), kept the skin width short of the
// surface; Hit is left 0 for the sweep to fill. On a miss the record may be
// partly written. Allocation-free; single-precision throughout.
#pragma once

#include "foundation/VVec3.h"
#include "physics/VCollisionShape.h"

bool TestShape(const VCollisionShape& shape, const VVec3& a, const VVec3& b, VCollisionResult& record);
bool TestSphere(const float* geometry, const VVec3& a, const VVec3& b, VCollisionResult& record);
bool TestCapsule(const float* geometry, const VVec3& a, const VVec3& b, VCollisionResult& record);
bool TestTriangle(const float* geometry, const VVec3& a, const VVec3& b, VCollisionResult& record);
bool TestEdge(const float* geometry, const VVec3& a, const VVec3& b, VCollisionResult& record);

// Pulls time back so the mover stays skin short of the plane through point
// with the given normal; never below 0. True when the time is at most 1.
bool ApplySkin(const VVec3& normal, const VVec3& point, const VVec3& a, const VVec3& b, float& time,
               float skin);
