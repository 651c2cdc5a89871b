// The reader of ".uv" glyph files (little-endian).
//
// New form: the bytes "font", a u32 version (ignored), then the body. Old
// form (no "font" at the start): the body alone, with one-byte codes.
// Body: u32 glyph count, a 56-byte metrics block whose first i32 is the line
// height, then per glyph its code (u16, or u8 in the old form), width (u32),
// uLeft, vTop, uRight, vBottom (f32), left and right bearing (i32).
// A later record with the same code replaces the earlier one. A file whose
// records run past its end is refused and yields no glyphs.
#pragma once

#include "foundation/VMap.h"
#include "renderer/VGlyph.h"

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kGlyphMetricsBytes = 56;

struct GlyphFile
{
    bool oldForm = false;
    uint8_t metrics[kGlyphMetricsBytes] = {};
    int32_t lineHeight = 0;
    VMap<uint16_t, VGlyph> glyphs;
};

// False with the reason in error; out is then empty.
bool ReadGlyphFile(const uint8_t* bytes, size_t size, GlyphFile& out, std::string& error);
