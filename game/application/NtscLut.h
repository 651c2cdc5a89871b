// The NTSC colour table of the screen simulation: the NES picture colours
// synthesised from their luma and chroma with a tunable tint and two chroma
// scalars, and the 1024 x 32 lookup texture (a 32 x 32 x 32 colour cube in
// 32 slices: blue picks the slice, red the column in it, green the row) that
// maps every colour to the synthesised colour of the nearest palette entry.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class NtscPaletteFile;

constexpr int32_t kNtscLutWidth = 1024;
constexpr int32_t kNtscLutHeight = 32;

// 256 colours as 0xAARRGGBB words (bytes blue, green, red, alpha in memory);
// only index 16 x row + column, rows 0-3 and columns 0-13, are generated.
using NtscPalette = std::array<uint32_t, 256>;

// Luma and chroma to a colour word with alpha 255: the FCC matrix, the
// chroma pulled back into gamut, the luma restored with the Rec. 601 weights.
uint32_t NtscYiqToRgb(float y, float i, float q);

// Every entry opaque black, then the 56 picture colours. A chromatic column
// whose hue direction has no length (both scalars 0, or one 0 where the
// other's term vanishes) has no chroma: i = q = 0.
void GenerateNtscPalette(NtscPalette& palette, float tint, float iScalar, float qScalar);

// The lookup texture's texels, row by row, as 0xAARRGGBB words with alpha
// 255. Ties go to the earlier candidate (columns in order, rows inside).
void BuildNtscLutTexels(const NtscPaletteFile& file, const NtscPalette& palette, std::vector<uint32_t>& texels);
