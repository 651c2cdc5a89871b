// The text-table tool: checks and normalises localisation tables, the version
// file and language lists (the engine's INI form) before they ship.
//
// A source must be UTF-8; every line is a blank line, a ';' comment, a
// "[section]" line or "key: value" / "key = value", at most 1023 bytes, and no
// key appears twice in a section (ignoring case, as the engine does). A text
// may hold only the placeholders the engine fills itself: "%%", "%s" (a
// template slot) and the number conversions d i u x X f F e E g G with flags,
// width and precision. The output has CR LF line ends and no byte-order mark.
#pragma once

#include <string>
#include <vector>

namespace loctool
{

// False with "file:line: reason" in error.
bool NormaliseTable(const std::string& text, const std::string& fileName, std::string& out,
                    std::string& error);

// loc <source> <output>. Returns the exit code.
int RunLoc(const std::vector<std::string>& args, std::string& err);

} // namespace loctool
