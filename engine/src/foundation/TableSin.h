// Sine from a 256-entry table with linear interpolation, for effects that
// call it often and need no more than table precision.
#pragma once

// Sine of x in radians, any sign; NaN when x is not finite or too large to
// scale to table steps (beyond about 8e36).
float TableSin(float x);
