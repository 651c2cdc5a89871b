// Small vector helpers shared by the collision code (the engine's VVec3 keeps
// its operations as named statics; these read better in the sweep formulas).
#pragma once

#include "foundation/VVec3.h"

namespace collisionmath
{
inline VVec3 Add(const VVec3& a, const VVec3& b)
{
    return VVec3(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline VVec3 Sub(const VVec3& a, const VVec3& b)
{
    return VVec3(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline VVec3 Mul(const VVec3& a, float s)
{
    return VVec3(a.x * s, a.y * s, a.z * s);
}
inline VVec3 MulEach(const VVec3& a, const VVec3& b)
{
    return VVec3(a.x * b.x, a.y * b.y, a.z * b.z);
}
inline VVec3 Cross(const VVec3& a, const VVec3& b)
{
    return VVec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline VVec3 Normalized(const VVec3& v)
{
    VVec3 out;
    return VVec3::Normalize(out, v);
}
// The part of v along axis (v itself for a zero axis).
inline VVec3 Projected(const VVec3& v, const VVec3& axis)
{
    VVec3 out;
    return VVec3::Project(out, axis, v);
}
} // namespace collisionmath
