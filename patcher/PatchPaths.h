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

// The folders on the way to the file below the local folder, made where
// missing, one at a time, each checked to lie inside the local folder after
// links are resolved. False, with the cause ("cannot write <folder>:
// <reason>", or one that leads outside) in why, when one cannot be had.
bool MakeContainedFolders(const std::string& localFolder, const VString& local, std::string& why);

// The request path of a file: the prefix, then the server folder and the
// remote name joined, cut at "/" and "\" into segments that are each
// percent-encoded (everything but letters, digits, "-", ".", "_" and "~"),
// joined again by "/". False, with the cause in why, for a control byte or a
// ".." segment.
bool BuildRemotePath(const char* prefix, const VString& remotepath, const VString& remote, VString& out,
                     std::string& why);

// The key of the file a relative name would reach below the local folder
// when its "." and ".." parts are taken as written (see FilePathKey); empty
// when it would leave the folder. For telling why a name was refused.
std::string LexicalFileKey(const std::string& localFolder, const VString& local);

// The key under which two paths count as one file: links and "." parts
// resolved, then ASCII letters folded to lower case, as the engine's lookup
// ignores letter case.
std::string FilePathKey(const std::string& path);

} // namespace patchpaths
