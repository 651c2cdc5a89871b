// Files and folders on POSIX calls.
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace platform
{

namespace
{
// Carries out path-based file and folder requests with POSIX calls and reports failure by a false
// or null result. Descriptors sit in a FileHandle, so early returns close them. The two
// whole-buffer writers share WriteWith, and CopyFile shares its copy loop with the cross-device
// part of ReplaceFile. The state kept between calls is three process-wide counters, raised by
// CountedStat, ListFolder and MakeFolder and read by GetFileCallCounts. They use relaxed order
// because they are plain tallies that guard no other data.
std::atomic<std::uint64_t> gStats{0};
std::atomic<std::uint64_t> gListings{0};
std::atomic<std::uint64_t> gFoldersMade{0};

// Follows symbolic links, so a link is judged by its target. The fstat, lstat and plain stat calls
// elsewhere do not pass through here and stay out of the tally.
int CountedStat(const char* path, struct stat* facts)
{
    gStats.fetch_add(1, std::memory_order_relaxed);
    return stat(path, facts);
}

// Closes a descriptor on every path out.
class FileHandle
{
public:
    // Takes ownership of the descriptor. A negative value from a failed open is accepted and means
    // there is nothing to close.
    explicit FileHandle(int fd) : mFd(fd) {}
    ~FileHandle()
    {
        if (mFd >= 0)
        {
            close(mFd);
        }
    }
    // A copy would close the same number twice, and by then it could belong to another file.
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int Get() const { return mFd; }
    // Closes early so that the caller sees the result, which the destructor drops. Some file
    // systems report a failed write only at close.
    bool Close()
    {
        int fd = mFd;
        // Forgotten before the close, so the destructor cannot close it again even when close
        // fails.
        mFd = -1;
        return fd < 0 || close(fd) == 0;
    }

private:
    int mFd;
};

// Loops because write may take only part of the data: if it takes 60 of 100 bytes, the pointer
// moves on by 60 and 40 are left. A false result can leave part of the data written.
bool WriteAll(int fd, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0)
    {
        ssize_t written = write(fd, bytes, size);
        if (written < 0)
        {
            // A signal came before anything was written, so the same range is tried again.
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The caller's flag decides about old content: O_TRUNC drops it, O_APPEND writes after it. A
// missing file is created, but not its parent folders. Null data is accepted only with size 0.
bool WriteWith(const std::string& path, int flags, const void* data, std::size_t size)
{
    if (path.empty() || (data == nullptr && size > 0))
    {
        return false;
    }
    // The umask takes bits off 0666, and O_CLOEXEC keeps the descriptor out of programs started
    // later.
    FileHandle file(open(path.c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
    if (file.Get() < 0)
    {
        return false;
    }
    bool ok = WriteAll(file.Get(), data, size);
    // Close stands first so that it runs even after a failed write; both must succeed.
    return file.Close() && ok;
}

// Copies an open file into another; both positioned at their start.
bool CopyContents(int from, int to)
{
    std::vector<std::uint8_t> chunk(64 * 1024);
    for (;;)
    {
        ssize_t got = read(from, chunk.data(), chunk.size());
        if (got < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        if (got == 0)
        {
            return true;
        }
        if (!WriteAll(to, chunk.data(), static_cast<std::size_t>(got)))
        {
            return false;
        }
    }
}

// Gives "b" for "a/b" and an empty string for "a/".
std::string BaseName(const std::string& path)
{
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Gives "a/b" for "a/b/c", "." for "x" and "/" for "/x", so the result can always be opened as a
// folder path.
std::string FolderOf(const std::string& path)
{
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
    {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}
} // namespace

// Reads until read returns 0 instead of relying on the size, since files under /proc report 0 and
// others can grow meanwhile. Whenever it returns false, out is empty.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out)
{
    out.clear();
    if (path.empty())
    {
        return false;
    }
    FileHandle file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat facts
    {
    };
    // The facts come from the open descriptor, not the path, so the file checked is the file read.
    if (file.Get() < 0 || fstat(file.Get(), &facts) != 0 || !S_ISREG(facts.st_mode))
    {
        return false;
    }
    out.reserve(static_cast<std::size_t>(facts.st_size));
    std::uint8_t chunk[16 * 1024];
    for (;;)
    {
        ssize_t got = read(file.Get(), chunk, sizeof chunk);
        if (got < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            out.clear();
            return false;
        }
        if (got == 0)
        {
            return true;
        }
        out.insert(out.end(), chunk, chunk + got);
    }
}

// The old content goes at the open, before the new bytes arrive. Where it must survive a failure,
// write another file and hand that to ReplaceFile.
bool WriteWholeFile(const std::string& path, const void* data, std::size_t size)
{
    return WriteWith(path, O_TRUNC, data, size);
}

bool AppendToFile(const std::string& path, const void* data, std::size_t size)
{
    return WriteWith(path, O_APPEND, data, size);
}

std::string LastFileError()
{
    // Saved first, since later calls may change errno.
    const int error = errno;
    if (error == 0)
    {
        return "unknown error";
    }
    char buffer[256] = {};
    // The GNU form may answer a static text instead of filling the buffer.
    const char* text = strerror_r(error, buffer, sizeof(buffer));
    return text != nullptr && *text != 0 ? std::string(text) : "unknown error";
}

bool FileExists(const std::string& path)
{
    struct stat facts
    {
    };
    return !path.empty() && CountedStat(path.c_str(), &facts) == 0 && S_ISREG(facts.st_mode);
}

bool FolderExists(const std::string& path)
{
    struct stat facts
    {
    };
    return !path.empty() && CountedStat(path.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode);
}

// The caller owns the returned stream and must fclose it. On failure size is 0.
std::FILE* OpenRegularFile(const std::string& path, std::uint64_t& size)
{
    size = 0;
    if (path.empty())
    {
        return nullptr;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        return nullptr;
    }
    struct stat facts
    {
    };
    if (fstat(fileno(file), &facts) != 0 || !S_ISREG(facts.st_mode))
    {
        std::fclose(file);
        return nullptr;
    }
    size = static_cast<std::uint64_t>(facts.st_size);
    return file;
}

bool GetFileInfo(const std::string& path, FileInfo& out)
{
    struct stat facts
    {
    };
    if (path.empty() || CountedStat(path.c_str(), &facts) != 0)
    {
        return false;
    }
    out.isFolder = S_ISDIR(facts.st_mode);
    std::string trimmed = path;
    // Trailing slashes would hide the last name: "a/.git/" becomes "a/.git" and counts as hidden.
    // A lone "/" is kept and has an empty name, which is not hidden.
    while (trimmed.size() > 1 && trimmed.back() == '/')
    {
        trimmed.pop_back();
    }
    std::string name = BaseName(trimmed);
    out.hidden = !name.empty() && name[0] == '.' && name != "." && name != "..";
    // For folders and devices st_size is not a content length, so they report 0.
    out.size = S_ISREG(facts.st_mode) ? static_cast<std::uint64_t>(facts.st_size) : 0;
    return true;
}

bool CopyFile(const std::string& source, const std::string& destination)
{
    if (source.empty() || destination.empty())
    {
        return false;
    }
    FileHandle from(open(source.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat facts
    {
    };
    if (from.Get() < 0 || fstat(from.Get(), &facts) != 0 || !S_ISREG(facts.st_mode))
    {
        return false;
    }
    // Opened only after the source has proved to be a regular file, because O_TRUNC empties an
    // existing destination at once.
    FileHandle to(open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (to.Get() < 0)
    {
        return false;
    }
    bool ok = CopyContents(from.Get(), to.Get());
    return to.Close() && ok;
}

// Adds a second name for the same content. link fails when newPath is taken, so nothing is
// overwritten.
bool LinkFile(const std::string& existing, const std::string& newPath)
{
    return !existing.empty() && !newPath.empty() && FileExists(existing) &&
           link(existing.c_str(), newPath.c_str()) == 0;
}

// An inode number is unique only within its device, so both must match. Two hard links to one file
// are the same; a path that stat cannot reach is never the same as another.
bool IsSameFile(const std::string& a, const std::string& b)
{
    struct stat first
    {
    };
    struct stat second
    {
    };
    return !a.empty() && !b.empty() && stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool DeleteFile(const std::string& path)
{
    struct stat facts
    {
    };
    // lstat looks at the link itself, so a link to a folder can be removed while a real folder is
    // refused.
    if (path.empty() || lstat(path.c_str(), &facts) != 0 || S_ISDIR(facts.st_mode))
    {
        return false;
    }
    return unlink(path.c_str()) == 0;
}

bool ReplaceFile(const std::string& source, const std::string& destination)
{
    if (source.empty() || destination.empty() || !FileExists(source))
    {
        return false;
    }
    {
        // The new content must be on disk before it takes the old one's name.
        // A failed flush would let a crash leave neither file whole, so it fails the replace.
        FileHandle file(open(source.c_str(), O_RDONLY | O_CLOEXEC));
        if (file.Get() < 0 || fsync(file.Get()) != 0)
        {
            return false;
        }
    }
    // rename swaps the name in one step: others who open the destination get the old file or the
    // new one, never a mixture.
    if (rename(source.c_str(), destination.c_str()) == 0)
    {
        return true;
    }
    // errno still belongs to rename, as the handle above was closed before it.
    if (errno != EXDEV)
    {
        return false;
    }
    // Another file system: copy beside the destination, then rename there.
    std::string temporary = FolderOf(destination) + "/." + BaseName(destination) + ".replace-XXXXXX";
    // mkstemp writes the chosen name over the six X characters, so it needs a writable,
    // null-terminated buffer. From then on name holds the real path.
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    FileHandle to(mkstemp(name.data()));
    if (to.Get() < 0)
    {
        return false;
    }
    FileHandle from(open(source.c_str(), O_RDONLY | O_CLOEXEC));
    // Flushed before the rename for the same reason as the source above.
    bool ok = from.Get() >= 0 && CopyContents(from.Get(), to.Get()) && fsync(to.Get()) == 0;
    ok = to.Close() && ok;
    if (!ok || rename(name.data(), destination.c_str()) != 0)
    {
        unlink(name.data());
        return false;
    }
    // The destination is already complete, so failing to remove the source does not fail the
    // replace.
    unlink(source.c_str());
    return true;
}

bool MakeFolder(const std::string& path)
{
    if (path.empty())
    {
        return false;
    }
    // Raised before mkdir, so it counts attempts, including those that find the folder there.
    gFoldersMade.fetch_add(1, std::memory_order_relaxed);
    if (mkdir(path.c_str(), 0777) == 0)
    {
        return true;
    }
    // EEXIST also comes when a plain file has the name, hence the second look.
    return errno == EEXIST && FolderExists(path);
}

bool MakeFolders(const std::string& path)
{
    if (path.empty())
    {
        return false;
    }
    // Makes each parent in turn, starting at 1 to skip a leading slash. "a//b/c" tries "a", skips
    // "a/", tries "a//b", and the last call makes the full path. Parents made before a failure
    // stay.
    for (std::size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1))
    {
        std::string prefix = path.substr(0, pos);
        if (!prefix.empty() && prefix.back() != '/' && !FolderExists(prefix) && !MakeFolder(prefix))
        {
            return false;
        }
    }
    return MakeFolder(path);
}

// Appends to out and sorts only the new entries, by name; what was there stays in front. On false,
// out is unchanged.
bool ListFolder(const std::string& folder, std::string_view pattern, std::vector<FolderEntry>& out)
{
    gListings.fetch_add(1, std::memory_order_relaxed);
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
    {
        return false;
    }
    std::vector<FolderEntry> found;
    while (dirent* entry = readdir(dir))
    {
        std::string name = entry->d_name;
        if (name == "." || name == ".." || !MatchWildcard(pattern, name))
        {
            continue;
        }
        FolderEntry item;
        item.hidden = name[0] == '.';
        // d_type usually spares a stat for each entry. It cannot tell what a link points to, and
        // some file systems answer DT_UNKNOWN, so these two cases need one.
        if (entry->d_type == DT_DIR)
        {
            item.isFolder = true;
        }
        else if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK)
        {
            item.isFolder = FolderExists(folder + "/" + name);
        }
        item.name = std::move(name);
        found.push_back(std::move(item));
    }
    closedir(dir);
    std::sort(found.begin(), found.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    out.insert(out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    return true;
}

bool GetFolderStamp(const std::string& path, FolderStamp& out)
{
    struct stat facts
    {
    };
    if (CountedStat(path.empty() ? "." : path.c_str(), &facts) != 0 || !S_ISDIR(facts.st_mode))
    {
        return false;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const auto nanoseconds = [](const timespec& t)
    { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + static_cast<std::int64_t>(t.tv_nsec); };
    out.device = static_cast<std::uint64_t>(facts.st_dev);
    out.inode = static_cast<std::uint64_t>(facts.st_ino);
    out.changed = nanoseconds(facts.st_ctim);
    // The file system stamps changes from a coarse clock (a few ms): a change
    // made after this call could carry the same stamp as one made just before.
    constexpr std::int64_t kCoarseClockMargin = 50 * 1000000;
    // A change at 100 ms seen at 120 ms compares 100 with 70 and is not settled; seen at 200 ms it
    // compares 100 with 150 and is.
    out.settled = out.changed < nanoseconds(now) - kCoarseClockMargin;
    return true;
}

// Three separate loads, so the numbers can come from slightly different moments while other
// threads work.
FileCallCounts GetFileCallCounts()
{
    FileCallCounts counts;
    counts.stats = gStats.load(std::memory_order_relaxed);
    counts.listings = gListings.load(std::memory_order_relaxed);
    counts.foldersMade = gFoldersMade.load(std::memory_order_relaxed);
    return counts;
}

} // namespace platform
