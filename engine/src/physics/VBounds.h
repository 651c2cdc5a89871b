// VBounds: an axis-aligned box given by its minimum and maximum corners.
#pragma once

#include "foundation/VVec3.h"

#include <cmath>

struct VBounds
{
    VVec3 min;
    VVec3 max;

    // fmin and fmax as inline compares (a NaN gives way to the other value):
    // every query builds bounds, and the library calls showed in profiles.
    static float Least(float a, float b) { return (b < a || a != a) ? b : a; }
    static float Most(float a, float b) { return (b > a || a != a) ? b : a; }

    // The per-component minimum and maximum of two points.
    static VBounds FromPoints(const VVec3& a, const VVec3& b)
    {
        VBounds out;
        out.min = VVec3(Least(a.x, b.x), Least(a.y, b.y), Least(a.z, b.z));
        out.max = VVec3(Most(a.x, b.x), Most(a.y, b.y), Most(a.z, b.z));
        return out;
    }
    // From -|h| to +|h| per component.
    static VBounds FromHalfSize(const VVec3& h)
    {
        VBounds out;
        out.max = VVec3(std::fabs(h.x), std::fabs(h.y), std::fabs(h.z));
        out.min = VVec3(-out.max.x, -out.max.y, -out.max.z);
        return out;
    }
    // Component-wise sum: min to min, max to max.
    VBounds& operator+=(const VBounds& other)
    {
        min = VVec3(min.x + other.min.x, min.y + other.min.y, min.z + other.min.z);
        max = VVec3(max.x + other.max.x, max.y + other.max.y, max.z + other.max.z);
        return *this;
    }
    // Moves both corners by v.
    VBounds& Translate(const VVec3& v)
    {
        min = VVec3(min.x + v.x, min.y + v.y, min.z + v.z);
        max = VVec3(max.x + v.x, max.y + v.y, max.z + v.z);
        return *this;
    }
};
