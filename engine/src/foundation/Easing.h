// Easing and clamped blends used by fades.
#pragma once

#include "foundation/VVec3.h"

// t^3 (t (6t - 15) + 10); no clamping.
float SmootherStep(float t);

// x limited to 0..1; a NaN gives 0.
float Clamp01(float x);

// a + (b - a) k with k = t * s limited to 0..1 (a NaN k gives 0).
float LerpClampedScaled(float a, float b, float t, float s);

// LerpClampedScaled on x, y and z.
VVec3& Vec3LerpClampedScaled(VVec3& out, const VVec3& from, const VVec3& to, float t, float s);
