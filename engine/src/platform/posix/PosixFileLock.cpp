// File locks and private folders on Linux: flock(2) on files opened without
// following links.
#include "platform/Backend.h"
#include "platform/FileLock.h"
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform
{

// Holds a file descriptor and an exclusive flock on it. Open must come before TryLock, and Close,
// which the destructor and a new Open also run, unlocks before closing the descriptor.
// MakePrivateFolder stands apart: it creates a folder and accepts it only if this user owns it and
// nobody else may write to it.
FileLock::~FileLock()
{
    Close();
}

bool FileLock::Open(const std::string& path)
{
    Close();
    if (path.empty())
    {
        return false;
    }
    int handle = -1;
    do
    {
        handle = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0)
    {
        return false;
    }
    struct stat info;
    if (fstat(handle, &info) != 0 || !S_ISREG(info.st_mode))
    {
        close(handle);
        return false;
    }
    mHandle = handle;
    return true;
}

bool FileLock::TryLock()
{
    if (mHandle < 0)
    {
        return false;
    }
    if (mLocked)
    {
        return true;
    }
    int result = -1;
    do
    {
        // Does not wait: a lock held through another open of the file gives false at once.
        result = flock(mHandle, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    mLocked = result == 0;
    return mLocked;
}

void FileLock::Unlock()
{
    if (mHandle >= 0 && mLocked)
    {
        flock(mHandle, LOCK_UN);
    }
    mLocked = false;
}

void FileLock::Close()
{
    Unlock();
    if (mHandle >= 0)
    {
        close(mHandle);
        mHandle = -1;
    }
}

bool MakePrivateFolder(const std::string& path)
{
    if (path.empty())
    {
        return false;
    }
    std::string trimmed = path;
    // "/tmp/a//" becomes "/tmp/a", so the parent found below is "/tmp".
    while (trimmed.size() > 1 && trimmed.back() == '/')
    {
        trimmed.pop_back();
    }
    std::size_t slash = trimmed.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(trimmed.substr(0, slash)))
    {
        return false;
    }
    if (mkdir(trimmed.c_str(), 0700) != 0 && errno != EEXIST)
    {
        return false;
    }
    struct stat info;
    // lstat looks at the path itself, so a link to a folder is refused. An existing folder gets
    // the same checks as a new one.
    if (lstat(trimmed.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    {
        return false;
    }
    return info.st_uid == getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace platform
