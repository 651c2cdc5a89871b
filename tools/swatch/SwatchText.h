// The swatch tool's text form: a tile sheet and its three companion files.
//
//   sheet <file>                 the tile sheet, a pix picture source with
//                                "bits 8" (relative to this file); its sides
//                                are whole tiles of 8 pixels
//   collision                    one line per tile row, one kind (0-255, or
//                                "." for 0) per tile column, then "end"; without
//                                it the grid is the sheet's size, all 0
//   animation <name> <period> [random]
//     frame <column> <row>       in order
//   end
//   custom <name>
//     data <xml>                 before the first variant: the entry's
//                                properties, lines joined with newlines
//     variant <name> <column> <row>
//     data <xml>                 after a variant: that variant's properties
//   end
#pragma once

#include "worldfiles/SwatchInfo.h"

#include <string>

namespace swatchtool
{

struct SwatchSource
{
    // Relative to the source's folder; empty without a sheet.
    std::string sheet;
    int32_t sheetLine = 0;
    SwatchInfo swatch;
    // The grid was given (else it takes the sheet's size).
    bool collisionGiven = false;
};

// False with "file:line: reason".
bool ParseSwatchText(const std::string& text, const std::string& file, SwatchSource& out, std::string& error);

// Checks the swatch against its sheet of the given tile columns and rows and
// sizes an absent grid to it; false with "file:line: reason".
bool FitToSheet(SwatchSource& source, const std::string& file, int32_t columns, int32_t rows, std::string& error);

} // namespace swatchtool
