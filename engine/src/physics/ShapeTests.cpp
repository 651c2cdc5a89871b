// Swept shape tests.
#include "physics/ShapeTests.h"

#include "physics/CollisionMath.h"
#include "physics/VCollisionWorld.h"

#include <algorithm>
#include <cmath>

using namespace collisionmath;

namespace
{
// Finds the time at which a point moving from a to b meets a sphere, the side of a capsule, a
// triangle or an edge. TestShape picks the test by the shape's kind; each test solves for the time
// t, rejects negative times, fills the record and lets ApplySkin pull the time back by the skin
// width. Position comes from the shortened time, while the normal belongs to the true contact
// point. The skin is the existing collision world's, or 0.015 when there is none.
float Skin()
{
    const VCollisionWorld* world = VCollisionWorld::GetExisting();
    return world != nullptr ? world->SkinWidth : 0.015f;
}

VVec3 At(const float* g, int i)
{
    return VVec3(g[i], g[i + 1], g[i + 2]);
}
} // namespace

// Solves for the time at which the mover is skin away from the plane. Moving from x 0 to 10
// against a plane at x 4 with normal -x and skin 0.015, den is -10 and num -3.985, so t drops from
// 0.4 to 0.3985.
bool ApplySkin(const VVec3& n, const VVec3& p, const VVec3& a, const VVec3& b, float& t, float skin)
{
    const float den = VVec3::Dot(n, b) - VVec3::Dot(n, a);
    const float num = VVec3::Dot(n, p) + skin - VVec3::Dot(n, a);
    // Motion parallel to the plane gives 0 and leaves t alone. NaN needs its own test because it
    // compares unequal to 0.
    if (den != 0.0f && !std::isnan(den))
    {
        t = std::min(t, num / den);
        t = std::max(t, 0.0f);
    }
    // Tested after the pull-back, so a surface just past the end of the move still counts: over 10
    // units, t 1.001 becomes 0.9995 with skin 0.015.
    return t <= 1.0f;
}

// Solves the quadratic for the distance to the centre being r and takes the earlier root. From x 0
// to 10 with centre 5 and radius 1, qa is 100, qb 50, qc 24 and s 10, giving 0.6 and 0.4, so t is
// 0.4.
bool TestSphere(const float* g, const VVec3& a, const VVec3& b, VCollisionResult& record)
{
    const VVec3 c = At(g, 0);
    const float r = g[3];
    const VVec3 d = Sub(b, a);
    const VVec3 m = Sub(c, a);
    const float qa = VVec3::Dot(d, d);
    const float qb = VVec3::Dot(m, d);
    const float qc = VVec3::Dot(m, m) - r * r;
    const float s = std::sqrt(qb * qb - qa * qc);
    const float t1 = (qb + s) * (1.0f / qa);
    const float t2 = (qb - s) * (1.0f / qa);
    const float t = std::min(t1, t2);
    // Written as a negation so that NaN fails too: a path that misses takes the root of a negative
    // number, and a move of zero length ends in 0 times infinity. A start inside the sphere has a
    // negative earlier root and is no hit.
    if (!(t >= 0.0f))
    {
        return false;
    }
    const VVec3 q = Add(a, Mul(d, t));
    record.Normal = Normalized(Sub(q, c));
    record.Hit = Handle();
    record.Time = t;
    if (!ApplySkin(record.Normal, q, a, b, record.Time, Skin()))
    {
        return false;
    }
    record.Position = Add(a, Mul(d, record.Time));
    return true;
}

bool TestCapsule(const float* g, const VVec3& a, const VVec3& b, VCollisionResult& record)
{
    const VVec3 p0 = At(g, 0);
    const VVec3 p1 = At(g, 3);
    const float r = g[6];
    const VVec3 d = Sub(b, a);
    const VVec3 e = Sub(p1, p0);
    const VVec3 w = Sub(a, p0);
    // Removing the parts along the axis reduces the problem to a circle of radius r around it.
    const VVec3 dp = Sub(d, Projected(d, e));
    const VVec3 wp = Sub(w, Projected(w, e));
    const float qa = VVec3::Dot(dp, dp);
    const float qb = 2.0f * VVec3::Dot(dp, wp);
    const float qc = VVec3::Dot(wp, wp) - r * r;
    const float disc = qb * qb - 4.0f * qa * qc;
    // A zero axis leaves the whole motion in Dp's projection, so a is 0 then too.
    if (disc < 0.0f || qa == 0.0f)
    {
        return false;
    }
    const float s = std::sqrt(disc);
    const float t = std::min((s - qb) / (2.0f * qa), (-qb - s) / (2.0f * qa));
    if (t < 0.0f)
    {
        return false;
    }
    const VVec3 q = Add(a, Mul(d, t));
    const VVec3 fromP0 = Sub(q, p0);
    record.Normal = Normalized(Sub(fromP0, Projected(fromP0, e)));
    record.Hit = Handle();
    record.Time = t;
    if (!ApplySkin(record.Normal, q, a, b, record.Time, Skin()))
    {
        return false;
    }
    record.Position = Add(a, Mul(d, record.Time));
    // The cylinder solved above is endless; these two tests keep only contacts between the planes
    // through p0 and p1. The rounded ends are not covered here.
    return VVec3::Dot(fromP0, e) >= 0.0f && VVec3::Dot(Sub(q, p1), Sub(p0, p1)) >= 0.0f;
}

bool TestTriangle(const float* g, const VVec3& a, const VVec3& b, VCollisionResult& record)
{
    const VVec3 p[4] = {At(g, 0), At(g, 3), At(g, 6), At(g, 0)};
    const VVec3 d = Sub(b, a);
    const VVec3 n = Normalized(Cross(Normalized(Sub(p[1], p[0])), Normalized(Sub(p[2], p[0]))));
    const float den = VVec3::Dot(n, d);
    // Only motion against the normal hits, so the order of the corners decides which side is
    // solid. The negated form also rejects NaN.
    if (!(den < 0.0f))
    {
        return false;
    }
    const float t = (VVec3::Dot(n, p[0]) - VVec3::Dot(n, a)) / den;
    if (t < 0.0f)
    {
        return false;
    }
    const VVec3 q = Add(a, Mul(d, t));
    record.Normal = n;
    record.Hit = Handle();
    record.Time = t;
    if (!ApplySkin(n, q, a, b, record.Time, Skin()))
    {
        return false;
    }
    record.Position = Add(a, Mul(d, record.Time));
    // Cross(n, edge) points into the triangle, so a negative product puts q outside that edge. A
    // point exactly on an edge passes, and p[3] repeats the first corner to close the loop.
    for (int k = 0; k < 3; ++k)
    {
        if (VVec3::Dot(Sub(q, p[k]), Cross(n, Sub(p[k + 1], p[k]))) < 0.0f)
        {
            return false;
        }
    }
    return true;
}

bool TestEdge(const float* g, const VVec3& a, const VVec3& b, VCollisionResult& record)
{
    const VVec3 p0 = At(g, 0);
    const VVec3 p1 = At(g, 3);
    const VVec3 d = Sub(b, a);
    const VVec3 e = Normalized(Sub(p1, p0));
    // The normal lies in the xy plane, so z plays no part in the time. An edge running towards +x
    // has normal -y and stops only motion with a positive y part.
    const VVec3 n(e.y, -e.x, 0.0f);
    const float den = VVec3::Dot(n, d);
    if (!(den < 0.0f))
    {
        return false;
    }
    const float t = (VVec3::Dot(n, p0) - VVec3::Dot(n, a)) / den;
    if (t < 0.0f)
    {
        return false;
    }
    const VVec3 q = Add(a, Mul(d, t));
    record.Normal = n;
    record.Hit = Handle();
    record.Time = t;
    if (!ApplySkin(n, q, a, b, record.Time, Skin()))
    {
        return false;
    }
    const VVec3 q2 = Add(a, Mul(d, record.Time));
    record.Position = q2;
    const VVec3 along = Sub(p1, p0);
    const VVec3 back = Sub(p0, p1);
    // Either the true contact or the shortened position may satisfy each end, so a slanted move
    // that crosses an end within the skin distance still hits.
    const bool pastStart = VVec3::Dot(Sub(q, p0), along) >= 0.0f || VVec3::Dot(Sub(q2, p0), along) >= 0.0f;
    const bool beforeEnd = VVec3::Dot(Sub(q, p1), back) >= 0.0f || VVec3::Dot(Sub(q2, p1), back) >= 0.0f;
    return pastStart && beforeEnd;
}

bool TestShape(const VCollisionShape& shape, const VVec3& a, const VVec3& b, VCollisionResult& record)
{
    switch (shape.Kind)
    {
        case kShapeSphere:
            return TestSphere(shape.Geometry, a, b, record);
        case kShapeCapsule:
            return TestCapsule(shape.Geometry, a, b, record);
        case kShapeTriangle:
            return TestTriangle(shape.Geometry, a, b, record);
        case kShapeEdge:
            return TestEdge(shape.Geometry, a, b, record);
        default:
            return false;
    }
}
