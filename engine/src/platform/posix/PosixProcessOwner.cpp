// Process owners on Linux: the owner of /proc/<id> is the process's user.
#include "platform/Backend.h"
#include "platform/ProcessOwner.h"
#include "platform/null/NullSystem.h"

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

bool IsProcessRunningFile(ProcessId id, const std::string& programPath)
{
    if (id <= 0 || programPath.empty())
    {
        return false;
    }
    if (IsNullBackend())
    {
        NullSystem* null = NullSystem::GetNull();
        return null != nullptr && null->GetProcessProgram(id) == programPath;
    }
    // The exe link opens the file the process was started from, even under
    // another name; device and inode tell whether it is this one.
    struct stat running;
    struct stat program;
    const std::string link = "/proc/" + std::to_string(id) + "/exe";
    return stat(link.c_str(), &running) == 0 && stat(programPath.c_str(), &program) == 0 &&
           running.st_dev == program.st_dev && running.st_ino == program.st_ino;
}

ProcessId GetCurrentProcessId()
{
    return static_cast<ProcessId>(getpid());
}

} // namespace platform
