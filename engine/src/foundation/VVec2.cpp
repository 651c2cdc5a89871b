// Two-component float vector.
#include "foundation/VVec2.h"

#include <cmath>

// Multiplies a vector by its reciprocal length; a zero vector's infinite reciprocal yields (0, 0)
// instead.
VVec2& VVec2::Normalize(VVec2& out, const VVec2& v)
{
    const float s = 1.0f / std::sqrt(v.x * v.x + v.y * v.y);
    if (!std::isfinite(s))
    {
        out = VVec2();
        return out;
    }
    out = VVec2(v.x * s, v.y * s);
    return out;
}
