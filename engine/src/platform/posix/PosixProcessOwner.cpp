// Process owners on Linux: the owner of /proc/<id> is the process's user.
#include "platform/Backend.h"
#include "platform/ProcessOwner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace platform
{

bool IsProcessOfCurrentUser(ProcessId id)
{
    if (IsNullBackend())
    {
        return true;
    }
    if (id <= 0)
    {
        return false;
    }
    struct stat info;
    const std::string folder = "/proc/" + std::to_string(id);
    return stat(folder.c_str(), &info) == 0 && info.st_uid == getuid();
}

} // namespace platform
