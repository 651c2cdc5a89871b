// Four-component float vector.
#include "foundation/VVec4.h"

// Blends two vectors linearly, building the result before storing it, so out may alias an input.
VVec4& VVec4::Lerp(VVec4& out, const VVec4& a, const VVec4& b, float t)
{
    out = VVec4(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t);
    return out;
}
