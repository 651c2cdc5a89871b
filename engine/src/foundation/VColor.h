// Colours: four floats in 0..1, their packed byte form (B, G, R, A; a
// little-endian colour word with alpha on top) and the "#RRGGBB[AA]" text form.
#pragma once

#include <cstdint>

struct VPackedColor
{
    std::uint8_t b = 0;
    std::uint8_t g = 0;
    std::uint8_t r = 0;
    std::uint8_t a = 255;

    // 0xAARRGGBB.
    std::uint32_t ToWord() const;
};

struct VColor
{
    VColor() = default;
    VColor(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    // Each channel times 255, truncated, limited to 0..255 (NaN gives 0).
    static VPackedColor ToBytes(const VColor& colour);
    // Each byte times 1/255.
    static VColor FromBytes(const VPackedColor& bytes);
};

// Value of the hexadecimal digit at the cursor, which then moves on by one;
// any other byte gives 0 and also moves on, except the terminating zero byte,
// where the cursor stays. A null cursor gives 0.
int ParseHexDigit(const char*& cursor);

// Packed colour from "RRGGBB" or "RRGGBBAA" with an optional leading '#'.
// A short text is read as far as it goes; alpha is 255 unless given. A null
// text gives opaque black.
VPackedColor ParseHexColor(const char* text);
