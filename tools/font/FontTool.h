// The font tool: glyph pictures in text to a ".uv" glyph file and its 32-bit
// DDS sheet (white glyphs, coverage in alpha).
//
// Source, one statement a line ("#" starts a comment line outside a glyph):
//   line <height>                     the line height in pixels, first
//   sheet <width> <height>            the sheet's size
//   glyph <char>|U+XXXX [left <n>] [right <n>]
//                                     followed by exactly <height> rows of
//                                     '#' (ink) and '.' (clear), all as wide
//                                     as the glyph; the bearings default to
//                                     0 and 1
// Glyphs go onto the sheet in source order, left to right in rows a line
// high, one clear pixel around each.
#pragma once

#include "renderer/GlyphFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fonttool
{

struct GlyphSource
{
    uint16_t code = 0;
    int32_t width = 0;
    int32_t left = 0;
    int32_t right = 1;
    std::vector<std::string> rows;
};

struct FontSource
{
    int32_t lineHeight = 0;
    int32_t sheetWidth = 0;
    int32_t sheetHeight = 0;
    std::vector<GlyphSource> glyphs;
};

// False with "file:line: reason" in error.
bool ParseFont(const std::string& text, const std::string& fileName, FontSource& out, std::string& error);

// The ".uv" bytes (the form with the "font" header) and the DDS sheet's;
// false when the glyphs do not fit the sheet.
bool BuildFont(const FontSource& font, std::vector<uint8_t>& glyphFile, std::vector<uint8_t>& sheet,
               std::string& error);

// A line of text drawn with a built font (lines one below the other), as a
// 24-bit BMP on a dark ground, for looking at the glyphs.
bool DrawSample(const GlyphFile& glyphs, const std::vector<uint8_t>& sheet,
                const std::vector<std::string>& lines, int32_t scale, std::vector<uint8_t>& bmp,
                std::string& error);

// The command line's usage text.
const char* Usage();

// font <source> <output.uv> (the sheet goes beside it as .dds), or
// font --sample <file.uv> <file.dds> <output.bmp> <line>... Returns the exit code.
int RunFont(const std::vector<std::string>& args, std::string& err);

} // namespace fonttool
