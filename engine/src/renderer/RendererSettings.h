// The configuration values the renderer uses as table indices, always in
// range: Video.Tate picks one of four screen turns, Accessibility.
// ColorBlindType one of five colour-vision filters. A value outside its
// range (from the console or a hand-edited file) reads as 0.
#pragma once

#include <cstdint>

constexpr int32_t kTateCount = 4;
constexpr int32_t kColorBlindTypeCount = 5;

// 0 to 3.
int32_t ReadTateIndex();
// 0 to 4.
int32_t ReadColorBlindTypeIndex();
// The value when it is a valid index of a table of count entries, else 0.
int32_t BoundedIndex(int32_t value, int32_t count);
// A float variable's value, without creating it; def when absent.
float ReadRendererFloat(const char* section, const char* key, float def);
// A bool variable's value, without creating it; def when absent. A null
// section is the unnamed one.
bool ReadRendererBool(const char* section, const char* key, bool def);
