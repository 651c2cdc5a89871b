// Quaternion.
#include "foundation/VQuat.h"

#include "foundation/FloatMath.h"

#include <cmath>

// Builds rotations from an axis and angle or from a matrix, turns them back into matrices, and
// combines or blends them. The functions share no state. Results are built in a temporary or local
// before being assigned, which is what lets out be one of the inputs. ToMatrix alone also changes
// its source, by running it through Normalize first.
VQuat& VQuat::FromAxisAngle(VQuat& out, const VVec3& axis, float angle)
{
    VVec3 n;
    VVec3::Normalize(n, axis);
    // The quaternion holds half the angle: 90 degrees about z gives w and z of about 0.7071, with
    // x and y 0.
    const float s = std::sin(angle * 0.5f);
    out = VQuat(std::cos(angle * 0.5f), n.x * s, n.y * s, n.z * s);
    return out;
}

VQuat& VQuat::FromMatrix(VQuat& out, const VMatrix& mat)
{
    const auto& m = mat.m;
    // For a rotation matrix this sum is 4 * w * w, so identity gives 4, s = 1 and w = 1. A half
    // turn gives about 0, too small to divide by, so the branches below start from the largest
    // diagonal element.
    const float trace = m[0][0] + m[1][1] + m[2][2] + 1.0f;
    VQuat q;
    if (trace > 0.0001f)
    {
        const float s = std::sqrt(trace) * 0.5f;
        q.w = s;
        q.x = (m[2][1] - m[1][2]) * 0.25f / s;
        q.y = (m[0][2] - m[2][0]) * 0.25f / s;
        q.z = (m[1][0] - m[0][1]) * 0.25f / s;
    }
    else if (m[0][0] >= m[1][1] && m[0][0] >= m[2][2])
    {
        // A half turn about x has the diagonal 1, -1, -1, so g = sqrt(4) * 0.5 = 1 and x becomes
        // 1.
        const float g = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 0.5f;
        const float f = 0.25f / g;
        q.x = g;
        q.y = (m[1][0] + m[0][1]) * f;
        q.z = (m[2][0] + m[0][2]) * f;
        q.w = (m[2][1] - m[1][2]) * f;
    }
    else if (m[1][1] >= m[0][0] && m[1][1] >= m[2][2])
    {
        const float g = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 0.5f;
        const float f = 0.25f / g;
        q.y = g;
        q.x = (m[1][0] + m[0][1]) * f;
        q.z = (m[2][1] + m[1][2]) * f;
        q.w = (m[0][2] - m[2][0]) * f;
    }
    else
    {
        const float g = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 0.5f;
        const float f = 0.25f / g;
        q.z = g;
        q.x = (m[2][0] + m[0][2]) * f;
        q.y = (m[2][1] + m[1][2]) * f;
        q.w = (m[1][0] - m[0][1]) * f;
    }
    out = q;
    return out;
}

VMatrix& VQuat::ToMatrix(VMatrix& out, VQuat& q, bool rowForm)
{
    Normalize(q, q);
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    VMatrix r;
    r.m[0][0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    r.m[1][1] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    r.m[2][2] = 1.0f - 2.0f * x * x - 2.0f * y * y;
    r.m[3][3] = 1.0f;
    r.m[0][1] = 2.0f * x * y - 2.0f * w * z;
    r.m[0][2] = 2.0f * x * z + 2.0f * w * y;
    r.m[1][0] = 2.0f * x * y + 2.0f * w * z;
    r.m[1][2] = 2.0f * y * z - 2.0f * w * x;
    r.m[2][0] = 2.0f * x * z - 2.0f * w * y;
    r.m[2][1] = 2.0f * y * z + 2.0f * w * x;
    if (rowForm)
    {
        VMatrix::Transpose(r, r);
    }
    out = r;
    return out;
}

VQuat& VQuat::Normalize(VQuat& out, const VQuat& q)
{
    const float s = 1.0f / std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    // A zero length makes s infinite and a NaN component makes s NaN, so one test catches both.
    if (!std::isfinite(s))
    {
        out = VQuat(0.0f, 0.0f, 0.0f, 0.0f);
        return out;
    }
    out = VQuat(q.w * s, q.x * s, q.y * s, q.z * s);
    return out;
}

VQuat& VQuat::Scale(VQuat& out, const VQuat& q, float s)
{
    const float k = 1.0f / s;
    out = VQuat(q.w * k, q.x * k, q.y * k, q.z * k);
    return out;
}

VQuat& VQuat::Multiply(VQuat& out, const VQuat& a, const VQuat& b)
{
    out = VQuat(a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + b.w * a.x + a.y * b.z - a.z * b.y,
                a.w * b.y + b.w * a.y + a.z * b.x - a.x * b.z, a.w * b.z + b.w * a.z + a.x * b.y - a.y * b.x);
    return out;
}

VQuat& VQuat::Inverse(VQuat& out, const VQuat& q)
{
    const float length = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    out = VQuat(q.w / length, -q.x / length, -q.y / length, -q.z / length);
    return out;
}

VQuat& VQuat::Slerp(VQuat& out, const VQuat& a, const VQuat& b, float t)
{
    const float tolerance = 0.00001f;
    if (FloatNearlyEqual(a.w, b.w, tolerance) && FloatNearlyEqual(a.x, b.x, tolerance) &&
        FloatNearlyEqual(a.y, b.y, tolerance) && FloatNearlyEqual(a.z, b.z, tolerance))
    {
        out = a;
        return out;
    }
    VQuat from = a;
    float d = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    // q and -q are the same rotation; a negative dot product means the longer way round, so a is
    // negated.
    if (d < 0.0f)
    {
        d = -d;
        from = VQuat(-a.w, -a.x, -a.y, -a.z);
    }
    // Rounding can push the dot product of unit inputs just above 1, where acos gives NaN.
    d = MinFloat(d, 1.0f);
    const float angle = std::acos(d);
    const float s = std::sin(angle);
    float k1;
    float k2;
    // With d from 0 to 1 the angle is at most 90 degrees, so a tiny sine means nearly equal
    // rotations; linear weights avoid dividing by it.
    if (s < 0.00001f)
    {
        k1 = 1.0f - t;
        k2 = t;
    }
    else
    {
        k1 = std::sin((1.0f - t) * angle) / s;
        k2 = std::sin(t * angle) / s;
    }
    out =
        VQuat(k1 * from.w + k2 * b.w, k1 * from.x + k2 * b.x, k1 * from.y + k2 * b.y, k1 * from.z + k2 * b.z);
    return out;
}
