// Scalar helpers of the engine's math.
#include "foundation/FloatMath.h"

// Ordered comparisons are false for a NaN, so operand order and the last fallback decide what a
// NaN becomes.
float FloatAbs(float x)
{
    if (x >= 0.0f)
    {
        return x;
    }
    return x < 0.0f ? -x : 0.0f;
}

float MinFloat(float a, float b)
{
    return b > a ? a : b;
}

float FloatMax(float a, float b)
{
    return b < a ? a : b;
}

float Clamp(float x, float lo, float hi)
{
    const float m = (lo >= x || x != x) ? lo : x;
    return m > hi ? hi : m;
}

float Sign(float x)
{
    if (x > 0.0f)
    {
        return 1.0f;
    }
    return x < 0.0f ? -1.0f : 0.0f;
}

bool FloatNearlyEqual(float a, float b, float tolerance)
{
    // With tolerance 0.01, 100 and 100.5 pass, since 0.5 <= 1.
    return FloatAbs(a - b) <= tolerance * MinFloat(FloatAbs(a), FloatAbs(b));
}
