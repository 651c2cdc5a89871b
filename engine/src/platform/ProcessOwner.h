// Whose processes are whose.
#pragma once

#include "platform/System.h"

#include <string>

namespace platform
{

// True when the process runs as the calling process's user. False for a
// process that has ended or cannot be inspected. The null backend owns every
// process of its scripted list, so it answers true.
bool IsProcessOfCurrentUser(ProcessId id);

// True when the process runs the very program file at the path: the same
// file on the same device, not a copy or another file of the same name.
// False when the process has ended, cannot be inspected or runs another
// file. The null backend compares the path of its scripted list.
bool IsProcessRunningFile(ProcessId id, const std::string& programPath);

// The calling process's own id.
ProcessId GetCurrentProcessId();

} // namespace platform
