// The text-table tool: checks and normalises localisation tables, the version
// file and language lists (the engine's INI form) before they ship.
//
// A source must be UTF-8; every line is a blank line, a ';' comment, a
// "[section]" line or "key: value" / "key = value", at most 1023 bytes, and no
// key appears twice in a section (ignoring case, as the engine does). A text
// may hold only the placeholders the engine fills itself: "%%", "%s" (a
// template slot), "%1" to "%9" (numbered slots) and the number conversions
// d i u x X f F e E g G with flags, width and precision. The output has CR LF line ends and no byte-order mark.
// An empty source (nothing but blank lines) is refused.
#pragma once

#include <string>
#include <vector>

namespace loctool
{

// False with "file:line: reason" in error.
bool NormaliseTable(const std::string& text, const std::string& fileName, std::string& out,
                    std::string& error);

// The keys of a key list that no table holds, one "list:line: no table has
// File [Section] Key" line each ("-" for keys before any section line).
// A key list line is "<file> <section or -> <key>"; a word may hold
// "{a..b}" (the whole numbers a to b) and "{x,y}" (each of the texts), every
// combination counting. tables maps a table's file name to its text; the
// tables are read with the engine's INI reader. False with "list:line:
// reason" in error for a bad list.
bool FindMissingKeys(const std::string& keyList, const std::string& listName,
                     const std::vector<std::pair<std::string, std::string>>& tables, std::vector<std::string>& missing,
                     std::string& error);

// The command line's usage text.
const char* Usage();

// loc <source> <output>, or loc --missing <key list> <table>... (prints
// the keys no table has; exit code 1 when there are any). Returns the exit code.
int RunLoc(const std::vector<std::string>& args, std::string& err);

} // namespace loctool
