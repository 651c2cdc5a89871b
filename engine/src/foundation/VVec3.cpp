// Three-component float vector.
#include "foundation/VVec3.h"

#include <cmath>

// Results go into a reference supplied by the caller, which is also returned so that calls can be
// nested. The right-hand side is built in full before it is stored, so out may be the same object
// as an input.
float VVec3::Length(const VVec3& v)
{
    return std::sqrt(LengthSq(v));
}

float VVec3::LengthSq(const VVec3& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

VVec3& VVec3::Normalize(VVec3& out, const VVec3& v)
{
    // A zero length divides to infinity here and a NaN length stays NaN, so the one finite test
    // below catches both.
    const float s = 1.0f / Length(v);
    if (!std::isfinite(s))
    {
        out = VVec3();
        return out;
    }
    out = VVec3(v.x * s, v.y * s, v.z * s);
    return out;
}

VVec3& VVec3::Project(VVec3& out, const VVec3& axis, const VVec3& v)
{
    const float axisSq = Dot(axis, axis);
    if (axisSq == 0.0f)
    {
        out = v;
        return out;
    }
    const float k = Dot(v, axis) / axisSq;
    out = VVec3(axis.x * k, axis.y * k, axis.z * k);
    return out;
}

VVec3& VVec3::Lerp(VVec3& out, const VVec3& a, const VVec3& b, float t)
{
    out = VVec3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    return out;
}

VVec3& VVec3::Scale(VVec3& v, float s)
{
    v.x *= s;
    v.y *= s;
    v.z *= s;
    return v;
}
