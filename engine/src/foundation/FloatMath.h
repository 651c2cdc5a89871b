// Scalar helpers of the engine's math. Their NaN behaviour is part of the
// contract: callers rely on a NaN collapsing to 0 or to the lower bound.
#pragma once

// x when x >= 0, -x when x < 0, 0 for a NaN.
float FloatAbs(float x);

// a when b > a, else b.
float MinFloat(float a, float b);

// a when b < a, else b.
float FloatMax(float a, float b);

// x limited to lo..hi; a NaN gives lo, and with hi < lo the result is hi.
float Clamp(float x, float lo, float hi);

// 1 for x > 0, -1 for x < 0, else 0 (a NaN too).
float Sign(float x);

// Relative test: |a - b| <= tolerance * min(|a|, |b|), so 0 equals only 0.
bool FloatNearlyEqual(float a, float b, float tolerance);
// Sine of x >= 0 from a 256-entry table, linearly interpolated; 0 for a
// value that is no number.
float FastSin(float x);
