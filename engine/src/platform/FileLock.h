// Advisory locks on files, shared by every process of the user.
//
// A lock file lives in a folder that only the user may write (see
// MakePrivateFolder), so nobody else can take, swap or redirect it. The lock
// goes when it is unlocked, closed, or the process ends.
#pragma once

#include <string>

namespace platform
{

class FileLock
{
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Opens the lock file, creating it readable and writable by the user
    // only. A symbolic link at the path is refused. False when it cannot be
    // opened; a file already open is closed first.
    bool Open(const std::string& path);
    // Takes the lock when nobody holds it; true when taken (also when this
    // object already holds it). Never waits.
    bool TryLock();
    void Unlock();
    // Unlocks and closes.
    void Close();

    bool IsOpen() const { return mHandle >= 0; }
    bool IsLocked() const { return mLocked; }

private:
    int mHandle = -1;
    bool mLocked = false;
};

// Makes the folder (and the folders on the way) when missing, then checks the
// last one: a real folder (no symbolic link), owned by the user, writable by
// nobody else. A new folder is made readable and writable by the user only.
// False when the folder cannot be made or fails the check.
bool MakePrivateFolder(const std::string& path);

} // namespace platform
