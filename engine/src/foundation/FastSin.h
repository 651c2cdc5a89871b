// FastSin: the sine of the blinking effects (the console cursor, the end of
// life flicker), from a 256-entry table with linear interpolation.
#pragma once

// Sine of x >= 0 in radians, interpolated between table steps; 0 for a value
// that is not finite.
float FastSin(float x);
