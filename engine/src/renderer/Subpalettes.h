// Subpalettes: named rows of three colours that replace a sprite sheet's
// three key inks, and the texture filter that makes those inks pure red,
// green and blue.
//
// The table is one process-wide map, replaced whole by LoadSubpalettes from
// a data-tree document and a picture (both outside input: a name without
// "Name", "X" and "Y" is skipped; a pixel outside the picture reads as
// black). Main thread only.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VMap.h"

#include <cstdint>

class EZNode;
class VImage;

struct VSubpalette
{
    // Codes up to 0x00FFFFFF are RGB colours; 0xFF000001-3 the grey-level
    // defaults (VNesPalette::GetColorFloat).
    uint32_t colors[3] = {0xFF000001u, 0xFF000002u, 0xFF000003u};
};

using VSubpaletteTable = VMap<HashedString, VSubpalette>;

VSubpaletteTable& GetSubpaletteTable();
// Frees the table, then reads every "Subpalette" child (with "Name", "X",
// "Y") of the root's "Subpalettes" child: the pixels at (X, Y), (X + 1, Y)
// and (X + 2, Y) as RGB. A later entry of a name replaces the earlier.
void LoadSubpalettes(const EZNode& document, const VImage& image);
// Image filter: palette entries 0, 16 and 32 become pure red, green and
// blue. Pictures without those entries keep what they have.
void SetKeyPaletteColors(VImage& image);
