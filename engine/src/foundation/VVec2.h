// Two-component float vector.
#pragma once

struct VVec2
{
    VVec2() = default;
    VVec2(float x_, float y_) : x(x_), y(y_) {}

    float x = 0.0f;
    float y = 0.0f;

    static float Dot(const VVec2& a, const VVec2& b) { return a.x * b.x + a.y * b.y; }

    // v scaled to unit length; (0, 0) when the length is zero or not finite.
    static VVec2& Normalize(VVec2& out, const VVec2& v);
};
