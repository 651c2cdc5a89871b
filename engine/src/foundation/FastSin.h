// Sine from a table of 256 samples of one period, linearly interpolated: the
// engine's blink, cursor and screen-shake sine, where table precision is
// enough and the call is frequent.
#pragma once

// Sine of x in radians, for x >= 0 (the index is the truncated x x 256 / 2
// pi). A value that is no number answers 0; beyond about 4e5 radians, where
// no fraction is left, the table index wraps so the result stays a sine.
float FastSin(float x);
