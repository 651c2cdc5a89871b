// 4x4 float matrix for row vectors (v' = v * M): stored row by row, m[R][C]
// is row R, column C, and the translation lives in row 3. Rotations turn
// counter-clockwise for column vectors, which is clockwise seen with row
// vectors. Projections are right-handed: view space looks down -z, and depth
// runs from 0 at the near plane to 1 at the far plane.
//
// Every function writes into `out` and returns it; `out` may alias an input.
#pragma once

#include "foundation/VVec3.h"
#include "foundation/VVec4.h"

struct VMatrix
{
    float m[4][4] = {};

    static VMatrix& Identity(VMatrix& out);
    static VMatrix& FromRows(VMatrix& out, const VVec4& r0, const VVec4& r1, const VVec4& r2,
                             const VVec4& r3);
    // Rows 0..2 are the axes (fourth element 0); row 3 is (0, 0, 0, 1).
    static VMatrix& FromBasis(VMatrix& out, const VVec3& xAxis, const VVec3& yAxis, const VVec3& zAxis);
    // The first three elements of rows 0, 1 and 2.
    static void GetAxes(const VMatrix& m, VVec3& xAxis, VVec3& yAxis, VVec3& zAxis);
    // Lengths of the first three elements of rows 0, 1 and 2.
    static VVec3& GetScale(VVec3& out, const VMatrix& m);
    static VMatrix& Copy(VMatrix& out, const VMatrix& m);
    static VMatrix& Transpose(VMatrix& out, const VMatrix& m);
    // a * b: with row vectors, a applies first.
    static VMatrix& Multiply(VMatrix& out, const VMatrix& a, const VMatrix& b);

    static VMatrix& Scaling(VMatrix& out, const VVec3& s);
    static VMatrix& UniformScaling(VMatrix& out, float s);
    static VMatrix& Translation(VMatrix& out, const VVec3& t);
    static VMatrix& RotationX(VMatrix& out, float angle);
    static VMatrix& RotationY(VMatrix& out, float angle);
    static VMatrix& RotationZ(VMatrix& out, float angle);
    // Rotation about the normalised axis; equals RotationX/Y/Z on the unit axes.
    static VMatrix& RotationAxis(VMatrix& out, const VVec3& axis, float angle);

    // View matrix of a camera at p with unit axes a, b, c: a point q maps to
    // (-(q - p).a, (q - p).b, -(q - p).c).
    static VMatrix& LookAt(VMatrix& out, const VVec3& p, const VVec3& a, const VVec3& b, const VVec3& c);

    // Perspective projection. At or above the reference aspect the vertical
    // field of view stays fov; narrower windows keep the horizontal field of
    // view the reference aspect would have.
    static VMatrix& PerspectiveFov(VMatrix& out, float fov, float aspect, float nearZ, float farZ,
                                   float referenceAspect);

    // Orthographic projection; top maps to +1 and bottom to -1.
    static VMatrix& Orthographic(VMatrix& out, float left, float right, float top, float bottom, float nearZ,
                                 float farZ);

    // Six unnormalised planes (a, b, c, d): near, far, top, bottom, left, right
    // for a projection matrix (column 3 combined with columns 2, 1 and 0).
    static void GetFrustumPlanes(const VMatrix& m, VVec4 planes[6]);
};
