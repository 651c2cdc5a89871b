/*
 * These tests pin down the conventions of the math types: scalar helpers, vectors, 4x4 matrices,
 * quaternions and small equation solvers. Vectors are rows multiplied from the left, so the left
 * matrix of a product acts first and translation sits in row 3. Most operations write to an output
 * argument, and several checks pass the same object as input and output. Results are compared with
 * hand-worked numbers or with a second route to the same answer, such as a quaternion matrix
 * against an axis rotation. Degenerate input such as zero length or NaN has a defined result that
 * callers may depend on.
 */
#include "foundation/FloatMath.h"
#include "foundation/MathSolvers.h"
#include "foundation/VMatrix.h"
#include "foundation/VQuat.h"
#include "foundation/VVec2.h"
#include "foundation/VVec3.h"
#include "foundation/VVec4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

const float kPi = 3.14159265358979f;
const float kNan = std::numeric_limits<float>::quiet_NaN();

// Row vector times matrix.
VVec4 Transform(const VVec4& v, const VMatrix& m)
{
    const float in[4] = {v.x, v.y, v.z, v.w};
    float r[4] = {};
    for (int c = 0; c < 4; ++c)
    {
        for (int k = 0; k < 4; ++k)
        {
            // Sums down column c, so r has to start at zero. There is no division by w, and
            // perspective results must be divided by the caller.
            r[c] += in[k] * m.m[k][c];
        }
    }
    return VVec4(r[0], r[1], r[2], r[3]);
}

// An eps of 0 demands equal components, which some callers use where the arithmetic is exact.
void ExpectVec4Near(const VVec4& a, const VVec4& b, float eps = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
    EXPECT_NEAR(a.w, b.w, eps);
}

void ExpectMatrixNear(const VMatrix& a, const VMatrix& b, float eps = 1e-5f)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_NEAR(a.m[r][c], b.m[r][c], eps) << "element " << r << c;
        }
    }
}

} // namespace

TEST(FloatMath, ScalarHelpersTable)
{
    struct Case
    {
        const char* what;
        float got;
        float expected;
    };
    // The NaN rows fix the order of the comparisons inside the helpers: FloatAbs, Clamp and Sign
    // turn NaN into 0, while MinFloat(1, NaN) hands back its second argument. With reversed
    // bounds, Clamp(0.5, 1, 0) gives 0, the bound passed last.
    const Case cases[] = {
        {"FloatAbs(-2)", FloatAbs(-2.0f), 2.0f},
        {"FloatAbs(3)", FloatAbs(3.0f), 3.0f},
        {"FloatAbs(NaN)", FloatAbs(kNan), 0.0f},
        {"MinFloat(1,2)", MinFloat(1.0f, 2.0f), 1.0f},
        {"MinFloat(2,1)", MinFloat(2.0f, 1.0f), 1.0f},
        {"MinFloat(1,NaN)", MinFloat(1.0f, kNan), kNan},
        {"FloatMax(1,2)", FloatMax(1.0f, 2.0f), 2.0f},
        {"FloatMax(2,1)", FloatMax(2.0f, 1.0f), 2.0f},
        {"Clamp(5,0,1)", Clamp(5.0f, 0.0f, 1.0f), 1.0f},
        {"Clamp(-5,0,1)", Clamp(-5.0f, 0.0f, 1.0f), 0.0f},
        {"Clamp(0.5,0,1)", Clamp(0.5f, 0.0f, 1.0f), 0.5f},
        {"Clamp(0.5,1,0)", Clamp(0.5f, 1.0f, 0.0f), 0.0f},
        {"Clamp(NaN,0,1)", Clamp(kNan, 0.0f, 1.0f), 0.0f},
        {"Sign(3)", Sign(3.0f), 1.0f},
        {"Sign(-0.1)", Sign(-0.1f), -1.0f},
        {"Sign(0)", Sign(0.0f), 0.0f},
        {"Sign(NaN)", Sign(kNan), 0.0f},
    };
    for (const Case& c : cases)
    {
        // NaN is unequal even to itself, so EXPECT_EQ would fail on a correct NaN result.
        if (std::isnan(c.expected))
        {
            EXPECT_TRUE(std::isnan(c.got)) << c.what;
        }
        else
        {
            EXPECT_EQ(c.got, c.expected) << c.what;
        }
    }
}

TEST(FloatMath, NearlyEqualIsRelative)
{
    EXPECT_TRUE(FloatNearlyEqual(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(FloatNearlyEqual(0.0f, 0.0f, 1.0f));
    // The gap is as large as the larger value itself, so a relative tolerance of one half rejects
    // it, however tiny it is.
    EXPECT_FALSE(FloatNearlyEqual(0.0f, 1e-9f, 0.5f));
    // The gap of 0.5 is about 0.0005 of 1000 and passes at 0.001. The same gap next to 1 fails
    // below.
    EXPECT_TRUE(FloatNearlyEqual(1000.0f, 1000.5f, 0.001f));
    EXPECT_FALSE(FloatNearlyEqual(1.0f, 1.5f, 0.001f));
}

TEST(Vectors, NormalizeProjectLerpScale)
{
    struct Case
    {
        VVec3 in;
        VVec3 expected;
    };
    const Case cases[] = {
        {{3, 0, 4}, {0.6f, 0, 0.8f}},
        {{0, 0, 0}, {0, 0, 0}},
        {{kNan, 1, 1}, {0, 0, 0}},
        {{0, -2, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases)
    {
        // Starting at 9 shows that zero and NaN input really write a zero vector and don't leave
        // the output alone.
        VVec3 out(9, 9, 9);
        VVec3::Normalize(out, c.in);
        EXPECT_NEAR(out.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(out.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(out.z, c.expected.z, 1e-6f);
    }
    VVec2 flat;
    VVec2::Normalize(flat, VVec2(0, 0));
    EXPECT_EQ(flat.x, 0.0f);
    EXPECT_EQ(flat.y, 0.0f);
    VVec2::Normalize(flat, VVec2(-3, 4));
    EXPECT_NEAR(flat.x, -0.6f, 1e-6f);
    EXPECT_NEAR(flat.y, 0.8f, 1e-6f);

    VVec3 p;
    // The second argument is the axis and the third the vector being projected. A zero axis gives
    // no direction, and the vector comes back unchanged.
    VVec3::Project(p, VVec3(0, 0, 0), VVec3(1, 2, 3));
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_EQ(p.z, 3.0f);
    // The dot product is 2 and the squared axis length 4, so the result is half the axis, (1, 0,
    // 0). The axis need not be unit length.
    VVec3::Project(p, VVec3(2, 0, 0), VVec3(1, 2, 3));
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, 0.0f);

    EXPECT_EQ(VVec3::Length(VVec3(3, 4, 0)), 5.0f);
    EXPECT_EQ(VVec3::LengthSq(VVec3(1, 2, 2)), 9.0f);

    VVec3 l;
    // A quarter of the way: 0 + 4/4 = 1, 10 + 10/4 = 12.5 and -2 + 4/4 = -1. These are exact in
    // binary, so plain equality works.
    VVec3::Lerp(l, VVec3(0, 10, -2), VVec3(4, 20, 2), 0.25f);
    EXPECT_EQ(l.x, 1.0f);
    EXPECT_EQ(l.y, 12.5f);
    EXPECT_EQ(l.z, -1.0f);
    VVec4 l4;
    VVec4::Lerp(l4, VVec4(0, 0, 0, 0), VVec4(2, 4, 6, 8), 0.5f);
    ExpectVec4Near(l4, VVec4(1, 2, 3, 4), 0.0f);
    VVec3 s(1, -2, 3);
    VVec3::Scale(s, 2.0f);
    EXPECT_EQ(s.z, 6.0f);
    EXPECT_EQ(s.y, -4.0f);
}

TEST(Matrix, ScaleThenTranslateAppliesLeftFirst)
{
    VMatrix scale, move, both;
    VMatrix::Scaling(scale, VVec3(2, 2, 2));
    VMatrix::Translation(move, VVec3(1, 0, 0));
    // The point x = 1 is doubled to 2 and then moved to 3. In the other order it would be moved to
    // 2 and doubled to 4, and m[3][0] would be 2.
    VMatrix::Multiply(both, scale, move);
    EXPECT_EQ(both.m[0][0], 2.0f);
    EXPECT_EQ(both.m[3][0], 1.0f);
    ExpectVec4Near(Transform(VVec4(1, 0, 0, 1), both), VVec4(3, 0, 0, 1));

    // A point picks up the translation from row 3; a direction (w = 0) does not.
    VMatrix::Translation(move, VVec3(5, -6, 7));
    ExpectVec4Near(Transform(VVec4(1, 2, 3, 1), move), VVec4(6, -4, 10, 1));
    ExpectVec4Near(Transform(VVec4(1, 2, 3, 0), move), VVec4(1, 2, 3, 0));

    // Multiplying in place gives the same as into a fresh matrix.
    VMatrix inPlace = scale;
    // The output is also the left operand, so Multiply must not read elements it has already
    // overwritten.
    VMatrix::Multiply(inPlace, inPlace, move);
    VMatrix fresh;
    VMatrix::Multiply(fresh, scale, move);
    ExpectMatrixNear(inPlace, fresh, 0.0f);
}

TEST(Matrix, RotationsTurnRowVectorsClockwise)
{
    struct Case
    {
        const char* what;
        VMatrix (*make)(float);
        VVec4 in;
        VVec4 expected;
    };
    // The lambdas adapt the output-argument functions to the table's plain function pointer, which
    // works only while they capture nothing. Each returns a copy, since m dies with the call.
    auto rx = [](float a)
    {
        VMatrix m;
        return VMatrix::RotationX(m, a);
    };
    auto ry = [](float a)
    {
        VMatrix m;
        return VMatrix::RotationY(m, a);
    };
    auto rz = [](float a)
    {
        VMatrix m;
        return VMatrix::RotationZ(m, a);
    };
    const Case cases[] = {
        {"Z", rz, {1, 0, 0, 1}, {0, -1, 0, 1}}, {"Z", rz, {0, 1, 0, 1}, {1, 0, 0, 1}},
        {"X", rx, {0, 1, 0, 1}, {0, 0, -1, 1}}, {"Y", ry, {0, 0, 1, 1}, {-1, 0, 0, 1}},
        {"Y", ry, {1, 0, 0, 1}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases)
    {
        // The comparison helper reports its own line on failure, so the trace is what tells which
        // axis was being tested.
        SCOPED_TRACE(c.what);
        ExpectVec4Near(Transform(c.in, c.make(kPi / 2)), c.expected);
    }
    VMatrix z;
    VMatrix::RotationZ(z, 0.3f);
    // Checks the sign of single elements: the negative sine stands above the diagonal for Z, which
    // is what makes row vectors turn clockwise.
    EXPECT_NEAR(z.m[0][1], -std::sin(0.3f), 1e-6f);
    EXPECT_NEAR(z.m[1][0], std::sin(0.3f), 1e-6f);
}

TEST(Matrix, RotationAxisMatchesTheAxisRotations)
{
    const float angle = 0.7f;
    VMatrix byAxis, direct;
    // Axes of length 3 and 0.5 must give the same matrix as a unit axis, so RotationAxis has to
    // normalise its axis.
    VMatrix::RotationAxis(byAxis, VVec3(3, 0, 0), angle);
    ExpectMatrixNear(byAxis, VMatrix::RotationX(direct, angle));
    VMatrix::RotationAxis(byAxis, VVec3(0, 1, 0), angle);
    ExpectMatrixNear(byAxis, VMatrix::RotationY(direct, angle));
    VMatrix::RotationAxis(byAxis, VVec3(0, 0, 0.5f), angle);
    ExpectMatrixNear(byAxis, VMatrix::RotationZ(direct, angle));
}

TEST(Matrix, LookAtMapsIntoCameraSpace)
{
    const VVec3 p(1, 2, 3);
    const VVec3 a(1, 0, 0), b(0, 1, 0), c(0, 0, 1);
    VMatrix view;
    // The offset from p is measured along the three axes, and the parts along a and c come out
    // negated while the part along b keeps its sign.
    VMatrix::LookAt(view, p, a, b, c);
    // q - p = (2, 3, 4) maps to (-2, 3, -4).
    ExpectVec4Near(Transform(VVec4(3, 5, 7, 1), view), VVec4(-2, 3, -4, 1));
    ExpectVec4Near(Transform(VVec4(1, 2, 3, 1), view), VVec4(0, 0, 0, 1));
}

TEST(Matrix, ProjectionDepthRunsFromNearToFar)
{
    const float nearZ = 0.5f, farZ = 100.0f;
    VMatrix persp;
    VMatrix::PerspectiveFov(persp, kPi / 3, 16.0f / 9.0f, nearZ, farZ, 4.0f / 3.0f);
    VMatrix ortho;
    // The bounds go in as left, right, top, bottom, so 6 comes before -6. The edge checks below
    // depend on this order.
    VMatrix::Orthographic(ortho, -8, 8, 6, -6, nearZ, farZ);
    for (const VMatrix* m : {&persp, &ortho})
    {
        const VVec4 atNear = Transform(VVec4(0, 0, -nearZ, 1), *m);
        const VVec4 atFar = Transform(VVec4(0, 0, -farZ, 1), *m);
        // Dividing by w lets one check serve both projections: w is the distance for the
        // perspective matrix and stays 1 for the orthographic one. Depth runs from 0 to 1, not
        // from -1 to 1.
        EXPECT_NEAR(atNear.z / atNear.w, 0.0f, 1e-5f);
        EXPECT_NEAR(atFar.z / atFar.w, 1.0f, 1e-5f);
    }
    // Right-handed: the perspective w is the distance in front of the camera.
    EXPECT_NEAR(Transform(VVec4(0, 0, -10, 1), persp).w, 10.0f, 1e-5f);
    // Orthographic edges: right to +1, top to +1, bottom to -1.
    ExpectVec4Near(Transform(VVec4(8, 6, -nearZ, 1), ortho), VVec4(1, 1, 0, 1));
    ExpectVec4Near(Transform(VVec4(-8, -6, -farZ, 1), ortho), VVec4(-1, -1, 1, 1));
    EXPECT_EQ(ortho.m[3][3], 1.0f);
    // With -1 here and 0 in m[3][3], w becomes -z.
    EXPECT_EQ(persp.m[2][3], -1.0f);
    EXPECT_EQ(persp.m[3][3], 0.0f);
}

TEST(Matrix, PerspectiveKeepsVerticalOrReferenceHorizontalView)
{
    const float fov = kPi / 3;
    const float t = std::tan(fov / 2);
    struct Case
    {
        float aspect;
        float xScale;
        float yScale;
    };
    // The half-angle tangent t is about 0.577, so 1/t is about 1.732. At aspect 16/9 the scales
    // are 0.974 and 1.732. At aspect 1 both are 1.299, which is also the x scale at 4/3: below the
    // reference the horizontal view stops shrinking and the vertical view grows instead.
    const Case cases[] = {
        {16.0f / 9.0f, 1 / t / (16.0f / 9.0f), 1 / t},        // wide: vertical kept
        {4.0f / 3.0f, 1 / t / (4.0f / 3.0f), 1 / t},          // at the reference
        {1.0f, 1 / (t * 4.0f / 3.0f), 1 / (t * 4.0f / 3.0f)}, // narrow: the reference width kept
    };
    for (const Case& c : cases)
    {
        VMatrix m;
        VMatrix::PerspectiveFov(m, fov, c.aspect, 1.0f, 10.0f, 4.0f / 3.0f);
        EXPECT_NEAR(m.m[0][0], c.xScale, 1e-5f) << c.aspect;
        EXPECT_NEAR(m.m[1][1], c.yScale, 1e-5f) << c.aspect;
    }
}

TEST(Matrix, BasisAxesScaleTransposeAndPlanes)
{
    VMatrix m;
    VMatrix::FromBasis(m, VVec3(2, 0, 0), VVec3(0, 3, 4), VVec3(0, 0, -1));
    VVec3 x, y, z;
    VMatrix::GetAxes(m, x, y, z);
    EXPECT_EQ(y.z, 4.0f);
    EXPECT_EQ(m.m[3][3], 1.0f);
    EXPECT_EQ(m.m[1][3], 0.0f);
    VVec3 s;
    // Scale is the length of each axis: (0, 3, 4) gives 5. Lengths carry no sign, so the flipped z
    // axis reads as 1 and a mirror can't be recovered from the scale.
    VMatrix::GetScale(s, m);
    EXPECT_EQ(s.x, 2.0f);
    EXPECT_EQ(s.y, 5.0f);
    EXPECT_EQ(s.z, 1.0f);

    VMatrix rows;
    VMatrix::FromRows(rows, VVec4(1, 2, 3, 4), VVec4(5, 6, 7, 8), VVec4(9, 10, 11, 12),
                      VVec4(13, 14, 15, 16));
    EXPECT_EQ(rows.m[2][1], 10.0f);
    // Source and destination are the same matrix, so the transpose must not lose an element before
    // its mirror is written.
    VMatrix::Transpose(rows, rows);
    EXPECT_EQ(rows.m[1][2], 10.0f);
    EXPECT_EQ(rows.m[0][3], 13.0f);

    // A point inside the orthographic box is on the inner side of all six planes.
    VMatrix ortho;
    VMatrix::Orthographic(ortho, -1, 1, 1, -1, 1, 10);
    VVec4 planes[6];
    VMatrix::GetFrustumPlanes(ortho, planes);
    // The plane equation applied to a point with w = 1: positive means the inner side.
    auto side = [](const VVec4& p, const VVec4& q) { return p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w; };
    for (const VVec4& plane : planes)
    {
        EXPECT_GT(side(plane, VVec4(0, 0, -5, 1)), 0.0f);
    }
    // And outside the far plane only the far plane says so.
    EXPECT_LT(side(planes[1], VVec4(0, 0, -20, 1)), 0.0f);
    EXPECT_GT(side(planes[0], VVec4(0, 0, -20, 1)), 0.0f);
}

TEST(Quat, MatrixRoundTripsAndRowFormIsTheTranspose)
{
    const VVec3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}, {-1, 0.5f, 0.2f}};
    // Angles near pi bring w close to zero, where a matrix to quaternion conversion that divides
    // by w would lose its precision.
    const float angles[] = {0.0f, 0.4f, 1.5f, 3.0f, -2.5f, 3.14159f};
    for (const VVec3& axis : axes)
    {
        for (float angle : angles)
        {
            VQuat q;
            VQuat::FromAxisAngle(q, axis, angle);
            // ToMatrix normalises the quaternion it is given, so each call gets its own copy and q
            // stays as made for the later comparison.
            VQuat forCol = q;
            VQuat forRow = q;
            VMatrix col, row, byAxis;
            VQuat::ToMatrix(col, forCol, false);
            VQuat::ToMatrix(row, forRow, true);
            VMatrix::RotationAxis(byAxis, axis, angle);
            ExpectMatrixNear(col, byAxis);
            VMatrix transposed;
            ExpectMatrixNear(row, VMatrix::Transpose(transposed, col), 0.0f);

            VQuat back;
            VQuat::FromMatrix(back, col);
            // q and -q are the same rotation, and FromMatrix may return either. The sign of their
            // dot product brings both to the same side before components are compared.
            const float sign = (back.w * q.w + back.x * q.x + back.y * q.y + back.z * q.z) < 0 ? -1.0f : 1.0f;
            EXPECT_NEAR(back.w * sign, q.w, 1e-4f);
            EXPECT_NEAR(back.x * sign, q.x, 1e-4f);
            EXPECT_NEAR(back.y * sign, q.y, 1e-4f);
            EXPECT_NEAR(back.z * sign, q.z, 1e-4f);
        }
    }
}

TEST(Quat, ToMatrixNormalisesInPlace)
{
    // The constructor takes w first, so this is the identity rotation at length 2. The caller's
    // object itself must end at length 1.
    VQuat q(2, 0, 0, 0);
    VMatrix m;
    VQuat::ToMatrix(m, q, false);
    EXPECT_EQ(q.w, 1.0f);
    VMatrix id;
    ExpectMatrixNear(m, VMatrix::Identity(id), 0.0f);
}

TEST(Quat, NormalizeMultiplyInverseScale)
{
    VQuat n;
    // Zero and NaN input both give the zero quaternion, which is not a rotation, so callers can't
    // take the result to be unit length.
    VQuat::Normalize(n, VQuat(0, 0, 0, 0));
    EXPECT_EQ(n.w, 0.0f);
    VQuat::Normalize(n, VQuat(kNan, 0, 0, 0));
    EXPECT_EQ(n.w, 0.0f);
    EXPECT_EQ(n.x, 0.0f);
    VQuat::Normalize(n, VQuat(0, 3, 0, 4));
    EXPECT_NEAR(n.x, 0.6f, 1e-6f);
    EXPECT_NEAR(n.z, 0.8f, 1e-6f);

    // Two quarter turns about z make a half turn.
    VQuat quarter, half, expected;
    VQuat::FromAxisAngle(quarter, VVec3(0, 0, 1), kPi / 2);
    // A quarter turn has w = z = 0.7071, so the product has w = 0.5 - 0.5 = 0 and z = 0.5 + 0.5 =
    // 1.
    VQuat::Multiply(half, quarter, quarter);
    VQuat::FromAxisAngle(expected, VVec3(0, 0, 1), kPi);
    EXPECT_NEAR(half.w, expected.w, 1e-6f);
    EXPECT_NEAR(half.z, expected.z, 1e-6f);

    // q * inverse(q) is the identity, also for a quaternion that is not unit.
    const VQuat q(1, 2, -1, 0.5f);
    VQuat inv, one;
    VQuat::Inverse(inv, q);
    VQuat unit;
    VQuat::Normalize(unit, q);
    // The inverse is checked against the normalised q, so Inverse itself returns unit length. The
    // length of q is 2.5; a result divided by the squared length 6.25 would leave w at 0.4 here.
    VQuat::Multiply(one, unit, inv);
    EXPECT_NEAR(one.w, 1.0f, 1e-5f);
    EXPECT_NEAR(one.x, 0.0f, 1e-5f);
    EXPECT_NEAR(one.y, 0.0f, 1e-5f);
    EXPECT_NEAR(one.z, 0.0f, 1e-5f);

    VQuat scaled;
    // Scale divides by the factor: 2 / 2 = 1 for w and 8 / 2 = 4 for z. VVec3::Scale above
    // multiplies.
    VQuat::Scale(scaled, VQuat(2, 4, 6, 8), 2.0f);
    EXPECT_EQ(scaled.w, 1.0f);
    EXPECT_EQ(scaled.z, 4.0f);
}

TEST(Quat, SlerpEndsAndMiddle)
{
    VQuat a, b, out;
    VQuat::FromAxisAngle(a, VVec3(0, 1, 0), 0.2f);
    VQuat::FromAxisAngle(b, VVec3(0, 1, 0), 1.4f);

    // Equal inputs must come back exactly. The angle between them is zero, and the usual formula
    // would divide by its sine.
    VQuat::Slerp(out, a, a, 0.7f);
    EXPECT_EQ(out.w, a.w);
    EXPECT_EQ(out.y, a.y);

    VQuat::Slerp(out, a, b, 0.0f);
    EXPECT_NEAR(out.w, a.w, 1e-6f);
    EXPECT_NEAR(out.y, a.y, 1e-6f);
    VQuat::Slerp(out, a, b, 1.0f);
    EXPECT_NEAR(out.w, b.w, 1e-6f);
    EXPECT_NEAR(out.y, b.y, 1e-6f);
    VQuat mid;
    // Both rotations share an axis, so halfway is simply the mean angle, (0.2 + 1.4) / 2 = 0.8.
    VQuat::FromAxisAngle(mid, VVec3(0, 1, 0), 0.8f);
    VQuat::Slerp(out, a, b, 0.5f);
    EXPECT_NEAR(out.w, mid.w, 1e-5f);
    EXPECT_NEAR(out.y, mid.y, 1e-5f);

    // The far way round is corrected: a is negated, so t = 0 gives -a.
    const VQuat negB(-b.w, -b.x, -b.y, -b.z);
    VQuat::Slerp(out, a, negB, 0.0f);
    EXPECT_NEAR(out.w, -a.w, 1e-6f);
    EXPECT_NEAR(out.y, -a.y, 1e-6f);
}

TEST(Solvers, QuadraticTable)
{
    struct Case
    {
        float a, b, c;
        bool ok;
        float x1, x2;
    };
    // x1 takes the positive square root and x2 the negative one, so the order is not by size: a =
    // -1 gives x1 = -1 and x2 = 1. With a = 0 the call fails, even though x + 1 = 0 has a
    // solution. A double root counts as success and fills both outputs.
    const Case cases[] = {
        {0, 1, 1, false, 0, 0},  {1, 0, -4, true, 2, -2},   {1, 0, 4, false, 0, 0},  {1, -3, 2, true, 2, 1},
        {-1, 0, 1, true, -1, 1}, {kNan, 1, 1, false, 0, 0}, {1, 2, 1, true, -1, -1},
    };
    for (const Case& c : cases)
    {
        // Starting at 7 shows that a failed call still writes 0 to both outputs.
        float x1 = 7, x2 = 7;
        EXPECT_EQ(SolveQuadratic(c.a, c.b, c.c, x1, x2), c.ok) << c.a << " " << c.b << " " << c.c;
        EXPECT_EQ(x1, c.x1);
        EXPECT_EQ(x2, c.x2);
    }
}

TEST(Solvers, LaunchAngleLeadsAMovingTarget)
{
    VVec2 out;
    // A standing target: straight at it with the given speed.
    SolveLaunchAngle(out, VVec2(0, 0), VVec2(3, 4), VVec2(0, 0), 10.0f, VVec2(9, 9));
    EXPECT_NEAR(out.x, 6.0f, 1e-5f);
    EXPECT_NEAR(out.y, 8.0f, 1e-5f);

    // A moving target is met: shot and target reach the same point at the same time.
    const VVec2 shooter(1, 1), target(10, 0), velocity(0, 3);
    const float speed = 5.0f;
    // The meeting time solves 16t^2 + 6t - 82 = 0, so t is about 2.08 and the shot about (4.32,
    // 2.52).
    SolveLaunchAngle(out, shooter, target, velocity, speed, VVec2());
    EXPECT_NEAR(std::sqrt(out.x * out.x + out.y * out.y), speed, 1e-4f);
    // The target has no horizontal speed, so its x stays at 10 and the meeting time follows from x
    // alone. The y check then uses that time.
    const float t = (target.x - shooter.x) / out.x;
    EXPECT_GT(t, 0.0f);
    EXPECT_NEAR(shooter.y + out.y * t, target.y + velocity.y * t, 1e-3f);

    // A target faster than the shot and running away: aim at where it is now.
    SolveLaunchAngle(out, VVec2(0, 0), VVec2(10, 0), VVec2(20, 0), 1.0f, VVec2());
    EXPECT_NEAR(out.x, 1.0f, 1e-6f);
    EXPECT_NEAR(out.y, 0.0f, 1e-6f);
}

TEST(Solvers, LaunchSpeedLandsOnTheTarget)
{
    // y(t) = launch.y + (vy - carrier.y) t + g/2 t^2 must reach target.y.
    const VVec2 launch(0, 0), target(12, 0), carrier(1, 0);
    const float g = -10.0f, vy = 10.0f;
    VVec2 out;
    // The height is zero at t = 0 and t = 2, and the later root is the landing. The carrier's
    // speed is added to the result, and 50 is too wide a limit to matter.
    SolveLaunchSpeed(out, launch, target, carrier, g, vy, VVec2(50, 0));
    // Lands at t = 2: vx = 12 / 2 + 1.
    EXPECT_NEAR(out.x, 7.0f, 1e-5f);
    EXPECT_EQ(out.y, vy);
    // The horizontal speed is limited by |limit.x|.
    SolveLaunchSpeed(out, launch, target, carrier, g, vy, VVec2(-3, 0));
    EXPECT_EQ(out.x, 3.0f);
    // Never reached (no gravity, no vertical speed): the limit's x is the answer.
    SolveLaunchSpeed(out, launch, VVec2(5, 5), VVec2(), 0.0f, 0.0f, VVec2(-2, 0));
    EXPECT_EQ(out.x, -2.0f);
    EXPECT_EQ(out.y, 0.0f);
}
