// Quaternion (w, x, y, z); identity is (1, 0, 0, 0). Matrices read and
// written here are in column-vector form unless the row form is asked for.
// Every function writes into `out` and returns it; `out` may alias an input.
#pragma once

#include "foundation/VMatrix.h"
#include "foundation/VVec3.h"

struct VQuat
{
    VQuat() = default;
    VQuat(float w_, float x_, float y_, float z_) : w(w_), x(x_), y(y_), z(z_) {}

    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Rotation by angle about the (normalised) axis.
    static VQuat& FromAxisAngle(VQuat& out, const VVec3& axis, float angle);
    // Rotation of a column-vector-form matrix.
    static VQuat& FromMatrix(VQuat& out, const VMatrix& m);
    // Normalises q in place first. rowForm gives the transpose, which row
    // vectors need.
    static VMatrix& ToMatrix(VMatrix& out, VQuat& q, bool rowForm);
    // Unit length; a zero or NaN quaternion becomes (0, 0, 0, 0).
    static VQuat& Normalize(VQuat& out, const VQuat& q);
    // Every component times 1 / s.
    static VQuat& Scale(VQuat& out, const VQuat& q, float s);
    // Hamilton product a * b.
    static VQuat& Multiply(VQuat& out, const VQuat& a, const VQuat& b);
    // Conjugate over the length.
    static VQuat& Inverse(VQuat& out, const VQuat& q);
    // Spherical interpolation along the shorter arc; the result is not
    // normalised. Equal inputs give a.
    static VQuat& Slerp(VQuat& out, const VQuat& a, const VQuat& b, float t);
};
