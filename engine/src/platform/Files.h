// Files and folders of the platform layer.
//
// Paths here are the system's own ("Config/x.ini"); the engine's Windows-form
// paths go through MapPath first. Every function reports failure by its
// result and leaves what it could not change as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

struct FileInfo
{
    bool isFolder = false;
    // Names beginning with "." are hidden, as the desktop shows them.
    bool hidden = false;
    std::uint64_t size = 0;
};

struct FolderEntry
{
    std::string name;
    bool isFolder = false;
    bool hidden = false;
};

// Turns an engine path into a system path: every "\" becomes "/", and when
// the path does not exist as written, each component is looked up ignoring
// letter case (ASCII). Components that match nothing are kept as written, so
// the result also serves for files about to be created.
std::string MapPath(std::string_view enginePath);

// The whole content of a regular file. False (and out emptied) when it is
// missing, a folder or unreadable.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out);

// Creates or truncates the file and writes the bytes. False when the file
// cannot be created or not every byte was written.
bool WriteWholeFile(const std::string& path, const void* data, std::size_t size);

// Appends the bytes, creating the file when missing.
bool AppendToFile(const std::string& path, const void* data, std::size_t size);

// True for an existing regular file (not a folder).
bool FileExists(const std::string& path);

// True for an existing folder.
bool FolderExists(const std::string& path);

// Opens a regular file for binary reading ("rb") and takes its size from the
// open file, so the file is looked up once. Null (size 0) when it is missing,
// not a regular file or does not open.
std::FILE* OpenRegularFile(const std::string& path, std::uint64_t& size);

// Facts about a file or folder; false when nothing exists there.
bool GetFileInfo(const std::string& path, FileInfo& out);

// Copies a regular file's bytes to the destination, creating or truncating
// it. The destination is not touched when the source cannot be read.
bool CopyFile(const std::string& source, const std::string& destination);

// Gives an existing regular file a second name (a hard link), without
// copying it. False, nothing changed, when the new name exists, the source is
// missing or the file system cannot link.
bool LinkFile(const std::string& existing, const std::string& newPath);

// True when both paths name one and the same existing file.
bool IsSameFile(const std::string& a, const std::string& b);

// Removes a file (not a folder). False when it did not exist or stays.
bool DeleteFile(const std::string& path);

// Moves source to destination in one step, replacing a destination that
// exists: afterwards the destination holds either its old or the new content,
// never neither, and the source is gone only on success. Works across file
// systems through a temporary copy beside the destination.
bool ReplaceFile(const std::string& source, const std::string& destination);

// The system's words for why the last failed file operation of the calling
// thread failed ("Permission denied"); "unknown error" when it gave none.
std::string LastFileError();

// Creates one folder. True when the folder exists afterwards.
bool MakeFolder(const std::string& path);

// Creates the folder and every missing folder on the way to it.
bool MakeFolders(const std::string& path);

// The entries of a folder whose names match the wildcard pattern ("*" any
// run, "?" one byte, letter case ignored; "*.*" matches every name), without
// "." and "..", sorted by name and appended to out. Hidden entries are
// included and marked.
// False when the folder cannot be read.
bool ListFolder(const std::string& folder, std::string_view pattern, std::vector<FolderEntry>& out);

// The wildcard match used by ListFolder.
bool MatchWildcard(std::string_view pattern, std::string_view name);

// What tells whether an earlier listing of a folder still holds: the folder's
// identity and the time its entries (or its own facts) last changed. Settled
// when that time lies far enough in the past that any later change is sure to
// carry another stamp.
struct FolderStamp
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t changed = 0; // nanoseconds
    bool settled = false;
};

// False when no folder exists there ("" is the current folder).
bool GetFolderStamp(const std::string& path, FolderStamp& out);

// The file system calls this layer made since the program started, for tests
// and benches: look-ups of a file's facts, folder listings, folders it tried
// to make.
struct FileCallCounts
{
    std::uint64_t stats = 0;
    std::uint64_t listings = 0;
    std::uint64_t foldersMade = 0;
};
FileCallCounts GetFileCallCounts();

} // namespace platform
