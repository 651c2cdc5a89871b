// Cubic Bezier curve in polynomial form.
#include "foundation/VCubicCurve.h"

// Turns four Bezier points into the coefficients of p0 + c*t + b*t^2 + a*t^3, which Evaluate nests
// to avoid powers; a point changed later needs another Build.
void VCubicCurve::Build(const VVec3& q0, const VVec3& q1, const VVec3& q2, const VVec3& q3)
{
    p0 = q0;
    p1 = q1;
    p2 = q2;
    p3 = q3;
    c = VVec3(3.0f * (p1.x - p0.x), 3.0f * (p1.y - p0.y), 3.0f * (p1.z - p0.z));
    // b uses c, and a uses both, so the order matters.
    b = VVec3(3.0f * (p2.x - p1.x) - c.x, 3.0f * (p2.y - p1.y) - c.y, 3.0f * (p2.z - p1.z) - c.z);
    a = VVec3(p3.x - p0.x - c.x - b.x, p3.y - p0.y - c.y - b.y, p3.z - p0.z - c.z - b.z);
}

VVec3 VCubicCurve::Evaluate(float t) const
{
    return VVec3(p0.x + t * (c.x + t * (b.x + t * a.x)), p0.y + t * (c.y + t * (b.y + t * a.y)),
                 p0.z + t * (c.z + t * (b.z + t * a.z)));
}
