// Three-component float vector ("Vec3" in data documents).
#pragma once

struct VVec3
{
    VVec3() = default;
    VVec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static float Dot(const VVec3& a, const VVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static float Length(const VVec3& v);
    static float LengthSq(const VVec3& v);

    // v scaled to unit length; (0, 0, 0) when the length is zero or not finite.
    static VVec3& Normalize(VVec3& out, const VVec3& v);

    // The part of v along axis; a zero axis gives v unchanged.
    static VVec3& Project(VVec3& out, const VVec3& axis, const VVec3& v);

    // a + (b - a) * t per component.
    static VVec3& Lerp(VVec3& out, const VVec3& a, const VVec3& b, float t);

    // Multiplies v by s in place.
    static VVec3& Scale(VVec3& v, float s);
};
