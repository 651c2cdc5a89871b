// Whole-file reads and writes of the user's settings files.
//
// A settings file that is missing is recreated from defaults by its owner; one
// that exists but cannot be read must be left alone, so the read tells the two
// apart. Writes go through a temporary file beside the target, so a failed
// write never leaves the old settings truncated.
#pragma once

#include <string>

enum class SettingsRead
{
    Read,      // out holds the bytes
    Missing,   // nothing exists at the path
    Unreadable // something is there but could not be read (a folder, no permission, a read error)
};

// Reads the whole file at an engine path into out (emptied first). A null or
// empty path counts as unreadable.
SettingsRead ReadSettingsFile(const char* path, std::string& out);

// Replaces the file at an engine path with the bytes. False when the file
// could not be written; the previous file is then unchanged.
bool WriteSettingsFile(const char* path, const std::string& bytes);
