// Filling the placeholders of localised texts.
//
// A localised text comes from data, so it is never handed to printf as a
// format. FillPlaceholders reads its printf-style placeholders itself and
// formats each argument under a conversion of our choosing: "%%" gives "%";
// d, i, u, x, X take the next argument as an integer and f, F, e, E, g, G as
// a floating number (flags "-+ #0", a width up to 32 and a precision up to 9
// are honoured); any other placeholder, and a placeholder without an
// argument left, is copied as it stands.
#pragma once

#include <cstddef>
#include <cstdint>

struct LocFormatArg
{
    static LocFormatArg Int(int64_t value) { return LocFormatArg{false, value, 0.0}; }
    static LocFormatArg Float(double value) { return LocFormatArg{true, 0, value}; }

    bool isFloat = false;
    int64_t i = 0;
    double f = 0.0;
};

// Writes the filled text into out (outSize bytes, always terminated when
// outSize > 0, cut when it does not fit); returns the length written.
size_t FillPlaceholders(char* out, size_t outSize, const char* text, const LocFormatArg* args,
                        size_t argCount);
