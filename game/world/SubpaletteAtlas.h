// SubpaletteAtlas: where each numbered subpalette lies in the shared
// subpalette picture, as the layer meshes write it into their vertices,
// and the picture's reciprocal size the world shader reads.
//
// The layout document is campaign content (outside input): a size that is
// no positive number leaves the reciprocal as it was, so no coordinate is
// ever infinite or NaN. Main thread only.
#pragma once

#include "foundation/VArray.h"

#include <cstdint>

class EZNode;

struct SubpaletteCoord
{
    float U = 0.0f;
    float V = 0.0f;
    bool operator==(const SubpaletteCoord& other) const = default;
};

// Entry n is subpalette n.
VArray<SubpaletteCoord>& GetSubpaletteCoordTable();
// 1 / width and 1 / height of the picture; 0 until a document gives them.
float* GetSubpaletteAtlasRcp();
// Rebuilds the table from the document's "Subpalettes" child: each
// "Subpalette" with "Name", "X" and "Y" adds one entry, in order.
void BuildSubpaletteTable(const EZNode& root);
// What a cell of subpalette number n samples: (0, 0) for 255, for an empty
// table and for a negative number; entry 0 for a number past the table.
SubpaletteCoord SubpaletteCoordOf(int32_t n);
