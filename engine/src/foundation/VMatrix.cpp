// 4x4 float matrix for row vectors.
#include "foundation/VMatrix.h"

#include <cmath>

// Builds, combines and takes apart 4x4 matrices for row vectors: the axes sit in rows 0 to 2, the
// translation in row 3, and a product a * b applies a first. Builders write into out and return
// it, so calls can be nested. Multiply and Transpose finish their result in a local, so out may be
// one of their inputs. Both projections look down negative z and map depth to 0..1.
VMatrix& VMatrix::Identity(VMatrix& out)
{
    // Relies on a default-constructed matrix being all zero, since only the diagonal is set
    // afterwards.
    out = VMatrix();
    out.m[0][0] = out.m[1][1] = out.m[2][2] = out.m[3][3] = 1.0f;
    return out;
}

VMatrix& VMatrix::FromRows(VMatrix& out, const VVec4& r0, const VVec4& r1, const VVec4& r2, const VVec4& r3)
{
    const VVec4 rows[4] = {r0, r1, r2, r3};
    for (int r = 0; r < 4; ++r)
    {
        out.m[r][0] = rows[r].x;
        out.m[r][1] = rows[r].y;
        out.m[r][2] = rows[r].z;
        out.m[r][3] = rows[r].w;
    }
    return out;
}

VMatrix& VMatrix::FromBasis(VMatrix& out, const VVec3& xAxis, const VVec3& yAxis, const VVec3& zAxis)
{
    return FromRows(out, VVec4(xAxis.x, xAxis.y, xAxis.z, 0.0f), VVec4(yAxis.x, yAxis.y, yAxis.z, 0.0f),
                    VVec4(zAxis.x, zAxis.y, zAxis.z, 0.0f), VVec4(0.0f, 0.0f, 0.0f, 1.0f));
}

void VMatrix::GetAxes(const VMatrix& m, VVec3& xAxis, VVec3& yAxis, VVec3& zAxis)
{
    xAxis = VVec3(m.m[0][0], m.m[0][1], m.m[0][2]);
    yAxis = VVec3(m.m[1][0], m.m[1][1], m.m[1][2]);
    zAxis = VVec3(m.m[2][0], m.m[2][1], m.m[2][2]);
}

VVec3& VMatrix::GetScale(VVec3& out, const VMatrix& m)
{
    VVec3 x, y, z;
    GetAxes(m, x, y, z);
    // Lengths carry no sign, so a mirroring scale of -2 reads back as 2.
    out = VVec3(VVec3::Length(x), VVec3::Length(y), VVec3::Length(z));
    return out;
}

VMatrix& VMatrix::Copy(VMatrix& out, const VMatrix& m)
{
    out = m;
    return out;
}

VMatrix& VMatrix::Transpose(VMatrix& out, const VMatrix& m)
{
    VMatrix t;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            t.m[r][c] = m.m[c][r];
        }
    }
    out = t;
    return out;
}

VMatrix& VMatrix::Multiply(VMatrix& out, const VMatrix& a, const VMatrix& b)
{
    VMatrix p;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            p.m[r][c] =
                a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
        }
    }
    out = p;
    return out;
}

VMatrix& VMatrix::Scaling(VMatrix& out, const VVec3& s)
{
    out = VMatrix();
    out.m[0][0] = s.x;
    out.m[1][1] = s.y;
    out.m[2][2] = s.z;
    out.m[3][3] = 1.0f;
    return out;
}

VMatrix& VMatrix::UniformScaling(VMatrix& out, float s)
{
    return Scaling(out, VVec3(s, s, s));
}

VMatrix& VMatrix::Translation(VMatrix& out, const VVec3& t)
{
    Identity(out);
    out.m[3][0] = t.x;
    out.m[3][1] = t.y;
    out.m[3][2] = t.z;
    return out;
}

VMatrix& VMatrix::RotationX(VMatrix& out, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    out = VMatrix();
    out.m[0][0] = 1.0f;
    out.m[1][1] = c;
    // The angle is in radians; with row vectors a quarter turn takes (0, 1, 0) to (0, 0, -1).
    out.m[1][2] = -s;
    out.m[2][1] = s;
    out.m[2][2] = c;
    out.m[3][3] = 1.0f;
    return out;
}

VMatrix& VMatrix::RotationY(VMatrix& out, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    out = VMatrix();
    out.m[0][0] = c;
    out.m[0][2] = s;
    out.m[1][1] = 1.0f;
    out.m[2][0] = -s;
    out.m[2][2] = c;
    out.m[3][3] = 1.0f;
    return out;
}

VMatrix& VMatrix::RotationZ(VMatrix& out, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    out = VMatrix();
    out.m[0][0] = c;
    out.m[0][1] = -s;
    out.m[1][0] = s;
    out.m[1][1] = c;
    out.m[2][2] = 1.0f;
    out.m[3][3] = 1.0f;
    return out;
}

VMatrix& VMatrix::RotationAxis(VMatrix& out, const VVec3& axis, float angle)
{
    VVec3 n;
    // The formula below holds only for a unit axis. For the axis (0, 0, 1) it gives the same
    // matrix as RotationZ.
    VVec3::Normalize(n, axis);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    const float x = n.x, y = n.y, z = n.z;
    return FromRows(out, VVec4(t * x * x + c, t * x * y - z * s, t * x * z + y * s, 0.0f),
                    VVec4(t * x * y + z * s, t * y * y + c, t * y * z - x * s, 0.0f),
                    VVec4(t * x * z - y * s, t * y * z + x * s, t * z * z + c, 0.0f),
                    VVec4(0.0f, 0.0f, 0.0f, 1.0f));
}

VMatrix& VMatrix::LookAt(VMatrix& out, const VVec3& p, const VVec3& a, const VVec3& b, const VVec3& c)
{
    // The columns hold -a, b and -c, and row 3 moves p to the origin: its x becomes -Dot(a, p) +
    // Dot(a, p) = 0. With perpendicular unit axes, the point p + c lands at z = -1, so c is the
    // viewing direction.
    return FromRows(out, VVec4(-a.x, b.x, -c.x, 0.0f), VVec4(-a.y, b.y, -c.y, 0.0f),
                    VVec4(-a.z, b.z, -c.z, 0.0f),
                    VVec4(VVec3::Dot(a, p), -VVec3::Dot(b, p), VVec3::Dot(c, p), 1.0f));
}

VMatrix& VMatrix::PerspectiveFov(VMatrix& out, float fov, float aspect, float nearZ, float farZ,
                                 float referenceAspect)
{
    float xScale;
    float yScale;
    // From the reference aspect upwards fov is the vertical angle. Below it the horizontal angle
    // stays at its reference value and the vertical view grows instead. With fov 90 degrees and
    // reference 2, aspect 2 gives scales 0.5 and 1, and aspect 1 gives 0.5 and 0.5.
    if (aspect >= referenceAspect)
    {
        yScale = 1.0f / std::tan(fov * 0.5f);
        xScale = yScale / aspect;
    }
    else
    {
        xScale = 1.0f / std::tan(std::atan(std::tan(fov * 0.5f) * referenceAspect));
        yScale = xScale * aspect;
    }
    out = VMatrix();
    out.m[0][0] = xScale;
    out.m[1][1] = yScale;
    // After the division by w = -z, z = -nearZ gives 0 and z = -farZ gives 1; nearZ and farZ must
    // differ.
    out.m[2][2] = farZ / (nearZ - farZ);
    out.m[2][3] = -1.0f;
    out.m[3][2] = nearZ * farZ / (nearZ - farZ);
    return out;
}

VMatrix& VMatrix::Orthographic(VMatrix& out, float left, float right, float top, float bottom, float nearZ,
                               float farZ)
{
    out = VMatrix();
    out.m[0][0] = 2.0f / (right - left);
    out.m[1][1] = 2.0f / (top - bottom);
    // w stays 1 here, so depth runs linearly from 0 at z = -nearZ to 1 at z = -farZ.
    out.m[2][2] = 1.0f / (nearZ - farZ);
    out.m[3][0] = (left + right) / (left - right);
    out.m[3][1] = (top + bottom) / (bottom - top);
    out.m[3][2] = nearZ / (nearZ - farZ);
    out.m[3][3] = 1.0f;
    return out;
}

void VMatrix::GetFrustumPlanes(const VMatrix& m, VVec4 planes[6])
{
    // A row vector's clip component k is its dot product with column k, so adding or subtracting
    // columns yields plane equations directly. They are not normalised, so a plane's value at a
    // point is not a distance.
    auto column = [&m](int k) { return VVec4(m.m[0][k], m.m[1][k], m.m[2][k], m.m[3][k]); };
    auto add = [](const VVec4& a, const VVec4& b, float sign)
    { return VVec4(a.x + sign * b.x, a.y + sign * b.y, a.z + sign * b.z, a.w + sign * b.w); };
    const VVec4 c3 = column(3);
    planes[0] = add(c3, column(2), 1.0f);
    planes[1] = add(c3, column(2), -1.0f);
    // The last four are w - y, w + y, w + x and w - x: top, bottom, left and right, each
    // non-negative inside.
    planes[2] = add(c3, column(1), -1.0f);
    planes[3] = add(c3, column(1), 1.0f);
    planes[4] = add(c3, column(0), 1.0f);
    planes[5] = add(c3, column(0), -1.0f);
}
