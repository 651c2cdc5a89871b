// The map tool's text form of a map file, both ways.
//
//   map <major>.<minor>        optional first statement: the file's version
//                              (4.4 when absent)
//   room <x> <y>               a room, its statements up to "end":
//     layer <0|1|2>            26 rows of 32 cell codes follow, then "end";
//                              a layer not given has no tiles
//     exit north|south|west|east [kind=<n>] [room=<x>,<y>] [map=<name>]
//          [entry=<name>] [offset=<x>,<y>] [options=<digits 1-4>]
//     instance <id> <x> <y> [name=<text>] [definition=<text>]
//          [text=<text>] [reserved=<16 hex digits>]
//   end
//   region <x> <y> <w> <h> [color=<b0>,<b1>,<b2>,<b3>] [colorflag=<n>]
//     data <xml>               the properties, lines joined with newlines
//   end
//   remap <a> <b>              subpalette a is drawn as b
//   legend <char> <code> [<code> <code> <code>]
//                              a char for the layers below written as chars:
//     layer <n> chars          26 lines "<row> <32 chars>", rows 0-25 in order
//     layer <n> blocks         13 lines "<row> <16 chars>", each char a 2 x 2
//                              block (one code for all four cells, or four
//                              from the top left, row by row)
//                              "." is no tile; a char is defined once
//
// A cell code is "." (no tile: column and row -1) or
//   [a|c|e|m<mode>:]<column>,<row>[@<swatch>][/<subpalette>]
// with a animated, c custom, e empty (static when no letter); the
// subpalette is the byte the file stores. Instance ids are decimal or 0x hex.
#pragma once

#include "worldfiles/MapFile.h"

#include <string>

namespace maptool
{

// False with "file:line: reason".
bool ParseMapText(const std::string& text, const std::string& file, MapFileContents& out, std::string& error);

// The text of a map as the game reads it; parsing it gives the same file back.
std::string PrintMapText(const MapFileContents& map);

// The code of a cell as the game stores it; and the cell of a code (false
// when it is not one), its Subpalette being the file's byte.
std::string FormatCell(const MapCell& cell);
bool ParseCell(const std::string& code, MapCell& out);

} // namespace maptool
