// The pixel-art tool: a text picture to a BMP (8, 24 or 32 bits) or an
// uncompressed 32-bit DDS, chosen by the output's extension.
//
// Source, one statement a line ("#" starts a comment line):
//   size <width> <height>          first statement
//   palette <file>                 the palette text (relative to this file)
//   bits 8|24|32                   BMP depth (24 by default; DDS is 32)
//   legend <char> <colour>         colour: a palette name, an index 0-255,
//                                  #RRGGBB or #RRGGBBAA
//   fill <char>                    the whole picture
//   rect <x> <y> <w> <h> <char>    a filled rectangle
//   noise <seed> <chars>           each pixel one of chars, MT19937 seeded
//   rows <x> <y>                   picture rows follow, up to "end"
//   scale <n>                      whole-number enlargement of the result
//   grid <step> <char>             lines every step pixels from the area's corner
//   gradient h|v|d <c0> <c1>       from c0 to c1 across, down or diagonally
//   layout ui|pad|touchpad         the engine's cell table of a sheet: every
//                                  cell of it must be drawn, at its place
//   cell <name> [<x> <y> <w> <h>]  makes the named cell the area that the
//                                  drawing statements work in (under a
//                                  layout its place is known)
//   whole                          the whole picture is the area again
//   from <cell>                    copies a cell of the same size here
//   flip h|v                       mirrors the area
//   shift <dx> <dy>                moves the area's pixels, wrapping round
//   shape <name>                   rows up to "end", kept for "place"
//   place <shape|cell> <x> <y>     stamps it (its clear pixels leave what is
//                                  below)
// Pixels start transparent black. An 8-bit picture may use palette colours only.
// "fill", "rect", "rows", "noise", "grid" and "gradient" work in the current
// area, with coordinates from its corner.
#pragma once

#include "renderer/VSpriteRect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pixtool
{

struct Picture
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t bits = 24;
    // Blue, green, red, alpha per pixel, top row first.
    std::vector<uint8_t> bgra;
    // Palette index per pixel, -1 where the colour came from outside the palette.
    std::vector<int32_t> index;
    // The 256 palette entries as red, green, blue, flags; empty without a palette.
    std::vector<uint8_t> palette;
};

// The cell table of a layout ("ui", "pad", "touchpad") in fractions of the
// picture, or null: the engine's own sheet tables, so art and engine cut alike.
const std::vector<VNamedSpriteRect>* FindLayout(const std::string& name);

// Reads a source; false with "file:line: reason" in error.
bool ParsePicture(const std::string& text, const std::string& fileName, Picture& out, std::string& error);

// The bytes of the output file for the extension ".bmp" or ".dds"; false with
// the reason when the picture does not fit the form.
bool EncodePicture(const Picture& picture, const std::string& outputName, std::vector<uint8_t>& bytes,
                   std::string& error);

// The command line's usage text.
const char* Usage();

// pix <source> <output>. Returns the exit code.
int RunPix(const std::vector<std::string>& args, std::string& err);

} // namespace pixtool
