// Easing and clamped blends.
#include "foundation/Easing.h"

// Supplies a polynomial ease and clamped linear blends; the vector blend runs the scalar one on
// each axis with the same t and s.
float SmootherStep(float t)
{
    return t * t * t * (t * (6.0f * t - 15.0f) + 10.0f);
}

float Clamp01(float x)
{
    if (x > 0.0f)
    {
        return x < 1.0f ? x : 1.0f;
    }
    return 0.0f;
}

float LerpClampedScaled(float a, float b, float t, float s)
{
    float k = t * s;
    // A NaN fails this comparison and becomes 0, so the result is a.
    k = k > 0.0f ? k : 0.0f;
    k = k < 1.0f ? k : 1.0f;
    return a + (b - a) * k;
}

VVec3& Vec3LerpClampedScaled(VVec3& out, const VVec3& from, const VVec3& to, float t, float s)
{
    out = VVec3(LerpClampedScaled(from.x, to.x, t, s), LerpClampedScaled(from.y, to.y, t, s),
                LerpClampedScaled(from.z, to.z, t, s));
    return out;
}
