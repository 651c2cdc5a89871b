// The package tool: packs a folder into a ".vpk" package, lists one and
// extracts one, with the engine's own package reader and writer.
//
// Entry names are the files' paths below the folder with "\" separators, in
// byte order of those names, so the same folder always gives the same bytes.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace vpktool
{

struct ListedEntry
{
    std::string name;
    uint32_t offset = 0;
    uint32_t size = 0;
};

// Writes every regular file below the folder (the package itself excepted)
// into a new package at packagePath, replacing one that is there. False, with
// the reason in error, when the folder cannot be read, a name does not fit an
// entry, or the package cannot be written.
bool PackFolder(const std::string& folder, const std::string& packagePath, std::string& error);

// The entries of the package in directory order.
bool ListPackage(const std::string& packagePath, std::vector<ListedEntry>& out, std::string& error);

// Writes every entry below the folder, creating folders on the way. Entry
// names that would leave the folder (absolute, drive, "." or ".." parts,
// empty parts) are refused: when one is, nothing at all is written and the
// result is false.
bool ExtractPackage(const std::string& packagePath, const std::string& folder, std::string& error);

// The command line without the program name:
//   pack <folder> <package> | list <package> | extract <package> <folder>
// Returns the exit code: 0 done, 1 failed, 2 wrong usage.
int RunVpk(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace vpktool
