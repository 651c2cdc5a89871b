// The palette tool: turns the palette text into the RIFF palette
// "nes_palette_w_trans.pal" the engine reads.
//
// Source lines: "<index> <name> #RRGGBBFF" (FF is the entry's flags byte),
// blank lines and "#" comments. The 56 picture colours (index 16 x row +
// column, rows 0-3, columns 0-13) must be listed with exactly the bytes the
// NTSC colour formula gives and flags FF; entry 15 is the transparent magenta
// #FF00FF00. Entries not listed are opaque black.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace paltool
{

struct PaletteEntry
{
    std::string name;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t flags = 255;
};

// Red, green, blue of the 256 entries from the NTSC formula (tint 0, scalars 1);
// only the 56 picture colours are not black.
std::array<std::array<uint8_t, 3>, 256> ComputeNtscColours(float tint, float iScalar, float qScalar);

// One colour of the formula as blue, green, red, 255.
std::array<uint8_t, 4> YiqToRgb(float y, float i, float q);

// Reads the source; false with "file:line: reason" in error. The result holds
// 256 entries; unnamed ones have an empty name.
bool ParsePaletteSource(const std::string& text, const std::string& fileName, std::vector<PaletteEntry>& out,
                        std::string& error);

// The RIFF file of the entries.
std::vector<uint8_t> WriteRiffPalette(const std::vector<PaletteEntry>& entries);

// The source lines of the computed palette, for authoring.
std::string FormatPaletteSource();

// The command line's usage text.
const char* Usage();

// pal <source> <output.pal> | pal --print | pal --help. Returns the exit code.
int RunPal(const std::vector<std::string>& args, std::string& out, std::string& err);

} // namespace paltool
