// Whose processes are whose.
#pragma once

#include "platform/System.h"

namespace platform
{

// True when the process runs as the calling process's user. False for a
// process that has ended or cannot be inspected. The null backend owns every
// process of its scripted list, so it answers true.
bool IsProcessOfCurrentUser(ProcessId id);

} // namespace platform
