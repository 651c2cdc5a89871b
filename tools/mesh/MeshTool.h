// The mesh tool: mesh text to ".m3d" 2.1 files.
//
// One statement a line, "//" starts a comment:
//   elements <name> ...   the streams in file order: position, normal,
//                         tangent, binormal (three numbers each), color
//                         (#RRGGBB or #RRGGBBAA), uv0-uv7 (two numbers;
//                         uvN:1 for one); once, before any vertex
//   tangents              the engine computes tangents on loading (needs
//                         position, normal and uv0 as the first three)
//   v <numbers...>        one vertex, its values in element order
//   tri <a> <b> <c>       a triangle of vertex numbers (from 0)
//   quad <a> <b> <c> <d>  the triangles a b c and a c d
//   cells <x> <y> <cell> <depth>, rows of '#' and '.', then end:
//                         the filled cells extruded into blocks, the grid's
//                         top-left corner at (x, y), rows downward, z from
//                         -depth/2 to +depth/2; only outer faces are made;
//                         front and back take uv across the grid's bounds
//                         (elements position normal uv0 only)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace meshtool
{

// The file's bytes from the mesh text. False with "file:line: reason".
bool BuildMesh(const std::string& text, const std::string& fileName, std::vector<uint8_t>& out, std::string& error);

// The command line's usage text.
const char* Usage();

// mesh <source> <output>. Returns the exit code.
int RunMesh(const std::vector<std::string>& args, std::string& err);

} // namespace meshtool
