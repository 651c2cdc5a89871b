// Four-component float vector ("Vec4" in data documents); also a plane
// (a, b, c, d) in x, y, z, w.
#pragma once

struct VVec4
{
    VVec4() = default;
    VVec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    // a + (b - a) * t per component.
    static VVec4& Lerp(VVec4& out, const VVec4& a, const VVec4& b, float t);
};
