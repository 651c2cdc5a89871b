// Where the program and the user's files are, and the machine's name.
//
// Folders are returned without a trailing "/". The user's documents folder is
// the folder named by VOST_USER_ROOT when that is set (tests point it at a
// temporary folder), else the desktop's documents folder (XDG), else
// ~/Documents.
#pragma once

#include <string>

namespace platform
{

// Full path of the running program (from /proc/self/exe); empty when unknown.
std::string GetProgramPath();

// Folder that holds the running program; empty when unknown.
std::string GetProgramFolder();

// The current working folder; empty when unknown.
std::string GetWorkingFolder();

// Changes the working folder. False when the folder cannot be entered.
bool SetWorkingFolder(const std::string& folder);

// Makes the program's folder the working folder.
bool SetWorkingFolderToProgramFolder();

// The user's documents folder, read afresh on every call; empty when no
// home folder is known. The folder is not created here.
std::string GetDocumentsFolder();

// The user's cache folder: $XDG_CACHE_HOME when it is an absolute path,
// else ~/.cache; empty when no home folder is known. Not created here.
std::string GetCacheFolder();

// The machine's network name, whole (callers cut it to their own limit);
// empty when the system gives none.
std::string GetHostName();

} // namespace platform
