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
// Pixels start transparent black. An 8-bit picture may use palette colours only.
#pragma once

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

// Reads a source; false with "file:line: reason" in error.
bool ParsePicture(const std::string& text, const std::string& fileName, Picture& out, std::string& error);

// The bytes of the output file for the extension ".bmp" or ".dds"; false with
// the reason when the picture does not fit the form.
bool EncodePicture(const Picture& picture, const std::string& outputName, std::vector<uint8_t>& bytes,
                   std::string& error);

// pix <source> <output>. Returns the exit code.
int RunPix(const std::vector<std::string>& args, std::string& err);

} // namespace pixtool
