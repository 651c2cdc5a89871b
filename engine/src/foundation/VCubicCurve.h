// Cubic Bezier curve through p0 and p3 with handles p1 and p2, kept in
// polynomial form for cheap evaluation.
#pragma once

#include "foundation/VVec3.h"

struct VCubicCurve
{
    VVec3 p0;
    VVec3 p1;
    VVec3 p2;
    VVec3 p3;
    VVec3 a;
    VVec3 b;
    VVec3 c;

    // Stores the points and computes the coefficients.
    void Build(const VVec3& q0, const VVec3& q1, const VVec3& q2, const VVec3& q3);
    // p0 at t = 0, p3 at t = 1.
    VVec3 Evaluate(float t) const;
};
