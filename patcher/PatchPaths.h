// Where the patch list may write and what it may start.
//
// Everything stays inside the install root, the folder of the patcher
// program: the local folder must be a folder inside it, each file name a
// relative name that stays inside the local folder, and the game program a
// regular file inside it. Links are followed before the check, so a link
// cannot lead out. The names of the list may use "\" or "/".
#pragma once

#include "foundation/VString.h"

#include <string>

namespace patchpaths
{

// The folder with links resolved; empty when it does not exist.
std::string CanonicalFolder(const std::string& folder);

// The local folder of the list as a system path inside the root (the root's
// canonical form, see CanonicalFolder). Relative names are taken from the
// root. False when it is not an existing folder inside the root.
bool ResolveLocalFolder(const std::string& root, const VString& localpath, std::string& out);

// The file below the local folder (a system path inside the root), checked
// with its ".part" file too. False for an absolute name, a drive, "..", "~",
// a name that leads out through a link, or a dangling link.
bool ResolveContainedFile(const std::string& root, const std::string& localFolder, const VString& local,
                          std::string& out);

// The program to start: an existing regular file inside the root. False
// otherwise, or when the name holds a separator.
bool ResolveProgram(const std::string& root, const std::string& localFolder, const VString& exe,
                    std::string& out);

} // namespace patchpaths
