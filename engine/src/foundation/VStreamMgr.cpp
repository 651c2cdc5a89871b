// VStreamMgr: the ordered stream sources and the lookups through them.
#include "foundation/VStreamMgr.h"

#include "foundation/FileUtils.h"
#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "foundation/VPackage.h"
#include "platform/Files.h"
#include "platform/System.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <new>
#include <cstring>

namespace
{

// Finds and reads files through an ordered list of sources, each a package or a folder; the first
// source that has the path wins. Locate is the bare search, and FindSource adds the counting of
// misses and the optional message box. OpenFile and GetFileInfo build on FindSource, while
// ReadFile walks the list itself in the same order. The manager owns its packages, and Clear
// writes back the modified ones before deleting them.
VStreamMgr* gStreamMgr = nullptr;

void ReportMissing(const char* path)
{
    constexpr int kCode = 2;
    std::string text = "No stream source was found containing file ";
    text += path != nullptr ? path : "";
    text += ".\r\n\r\nError code ";
    text += std::to_string(kCode);
    text += ": ";
    text += std::strerror(kCode);
    text += "\r\nFunction: VStreamMgr::FindSource\r\nFile: .\\src\\VStreamMgr\r\nLine: 145";
    platform::System::Get().ShowMessageBox("Error", text, platform::MessageIcon::Error,
                                           platform::MessageButtons::Ok);
}

} // namespace

VStreamMgr* VStreamMgr::GetInstance()
{
    // During shutdown a destroyed manager is not made again.
    if (gStreamMgr == nullptr && !VCoreApp::IsExiting())
    {
        gStreamMgr = new VStreamMgr();
    }
    return gStreamMgr;
}

void VStreamMgr::DestroyInstance()
{
    delete gStreamMgr;
    // Reset so that GetInstance cannot return the deleted manager; a later call makes a new one
    // unless the program is exiting.
    gStreamMgr = nullptr;
}

VStreamMgr::~VStreamMgr()
{
    Clear();
}

void VStreamMgr::AddPackageSource(const char* path)
{
    if (!FileExists(path))
    {
        return;
    }
    Source source;
    source.package = new VPackage();
    // The source is added whatever Open does, which is why the lookups ask IsOpen before they use
    // a package.
    source.package->Open(path);
    mSources.Add(source);
}

void VStreamMgr::AddFolderSource(const char* path)
{
    Source source;
    source.folder = path != nullptr ? path : "";
    // Ends the folder with a separator so that FolderFilePath can simply join: "data" becomes
    // "data\". An empty folder stays empty, and paths are then used as given.
    if (!source.folder.empty() && source.folder.back() != '\\')
    {
        source.folder += '\\';
    }
    mSources.Add(source);
}

std::string VStreamMgr::FolderFilePath(const Source& source, const char* path) const
{
    return source.folder + (path != nullptr ? path : "");
}

// Returns the index of the first source that has the path, or -1. A null or empty path matches
// nothing. It changes no state, so Holds can ask without counting a miss.
int32_t VStreamMgr::Locate(const char* path) const
{
    if (path != nullptr && path[0] != '\0')
    {
        for (uint32_t i = 0; i < mSources.count; ++i)
        {
            const Source& source = mSources[i];
            // A null package pointer is what marks a folder source.
            if (source.package != nullptr)
            {
                if (source.package->IsOpen() && source.package->FindEntry(path) >= 0)
                {
                    return int32_t(i);
                }
            }
            else if (FileExists(FolderFilePath(source, path).c_str()))
            {
                return int32_t(i);
            }
        }
    }
    return -1;
}

// Every failed search counts as a miss, even with report false; report decides only about the
// message box.
int32_t VStreamMgr::FindSource(const char* path, bool report)
{
    const int32_t found = Locate(path);
    if (found >= 0)
    {
        return found;
    }
    CountMiss(path);
    if (report)
    {
        ReportMissing(path);
    }
    return -1;
}

bool VStreamMgr::Holds(const char* path) const
{
    return Locate(path) >= 0;
}

void VStreamMgr::CountMiss(const char* path)
{
    ++mMissCount;
    const std::string name = path != nullptr ? path : "";
    // The counter rises on each miss, but a path is listed and logged only the first time: three
    // misses of one path give a count of 3, one list entry and one log line.
    if (mMissedSet.insert(name).second)
    {
        mMissedPaths.push_back(name);
        const std::string line = "VStreamMgr: no stream source holds \"" + name + "\"";
        if (VLog* log = VLog::GetInstance())
        {
            log->DebugOut(line.c_str(), static_cast<int32_t>(line.size()));
        }
    }
}

// Emptying the set also means that a path missed earlier is listed and logged again at its next
// miss.
void VStreamMgr::ForgetMisses()
{
    mMissedPaths.clear();
    mMissedSet.clear();
    mMissCount = 0;
}

namespace
{

// The loose file at an engine path, opened once: as written first (with "/"
// for "\"), and only when that misses through the letter-case lookup.
std::FILE* OpenLooseFile(const std::string& enginePath, uint64_t& size)
{
    std::string direct = enginePath;
    for (char& c : direct)
    {
        if (c == '\\')
        {
            c = '/';
        }
    }
    std::FILE* file = platform::OpenRegularFile(direct, size);
    if (file == nullptr)
    {
        const std::string mapped = platform::MapPath(enginePath);
        // If the mapped path equals the one just tried, a second attempt would only repeat the
        // first.
        if (mapped != direct)
        {
            file = platform::OpenRegularFile(mapped, size);
        }
    }
    return file;
}

} // namespace

// The sources are asked in FindSource's order, each once: a package's entry
// is found once and read by its index, a loose file is opened once.
bool VStreamMgr::ReadFile(const char* path, char** outBuffer, int64_t* outSize, bool report)
{
    *outBuffer = nullptr;
    *outSize = -1;
    if (path != nullptr && path[0] != '\0')
    {
        for (uint32_t i = 0; i < mSources.count; ++i)
        {
            const Source& source = mSources[i];
            if (source.package != nullptr)
            {
                const int32_t entry = source.package->IsOpen() ? source.package->FindEntry(path) : -1;
                if (entry >= 0)
                {
                    // The first package with the entry decides the result. If its read fails,
                    // later sources are not tried and no miss is counted.
                    return source.package->ReadEntryAt(uint32_t(entry), outBuffer, outSize);
                }
                continue;
            }
            const std::string enginePath = FolderFilePath(source, path);
            uint64_t size = 0;
            std::FILE* file = OpenLooseFile(enginePath, size);
            if (file == nullptr)
            {
                // A file that is there but does not open still hides the later sources.
                if (FileExists(enginePath.c_str()))
                {
                    return false;
                }
                continue;
            }
            // One byte more than the file, for the closing zero. The size check keeps that
            // addition and the signed outSize in range, and nothrow turns a failed allocation into
            // a false result instead of an exception.
            char* buffer = size < uint64_t(INT64_MAX) ? new (std::nothrow) char[size_t(size) + 1] : nullptr;
            // A short read fails as a whole. An empty file succeeds without reading, with a
            // one-byte buffer and size 0.
            const bool read = buffer != nullptr && (size == 0 || std::fread(buffer, 1, size_t(size), file) == size);
            std::fclose(file);
            if (!read)
            {
                delete[] buffer;
                return false;
            }
            // The zero lets callers treat the data as a C string; outSize does not include it.
            buffer[size] = 0;
            *outBuffer = buffer;
            *outSize = int64_t(size);
            // The buffer, made with new[], now passes to the caller.
            return true;
        }
    }
    // Reached only when no source had the path, or the path was null or empty; failed reads have
    // returned above.
    CountMiss(path);
    if (report)
    {
        ReportMissing(path);
    }
    return false;
}

// Returns 0 with the handle set, kNotFound when no source has the path, or an error number when
// the source found could not open it.
int32_t VStreamMgr::OpenFile(const char* path, std::FILE** outHandle)
{
    const int32_t index = FindSource(path, true);
    if (index < 0)
    {
        return kNotFound;
    }
    const Source& source = mSources[uint32_t(index)];
    // Cleared so that an error number left by some earlier call is not returned as the reason for
    // this failure.
    errno = 0;
    if (source.package != nullptr)
    {
        if (source.package->OpenEntry(outHandle, path))
        {
            return 0;
        }
    }
    else
    {
        *outHandle = OpenEngineFile(FolderFilePath(source, path).c_str(), "rb");
        if (*outHandle != nullptr)
        {
            return 0;
        }
    }
    *outHandle = nullptr;
    // EIO stands in when opening failed without setting errno, because returning 0 would mean
    // success.
    return errno != 0 ? errno : EIO;
}

// Goes through GetFileInfo, so a path that no source has brings up the message box and gives -1.
int64_t VStreamMgr::GetFileSize(const char* path)
{
    int64_t size = -1;
    int64_t offset = -1;
    std::string container;
    GetFileInfo(path, &size, &offset, &container);
    return size;
}

bool VStreamMgr::GetFileInfo(const char* path, int64_t* outSize, int64_t* outOffset,
                             std::string* outContainer)
{
    *outSize = -1;
    *outOffset = -1;
    outContainer->clear();
    const int32_t index = FindSource(path, true);
    if (index < 0)
    {
        return false;
    }
    const Source& source = mSources[uint32_t(index)];
    if (source.package != nullptr)
    {
        return source.package->GetEntryInfo(path, outSize, outOffset, outContainer);
    }
    const std::string file = platform::MapPath(FolderFilePath(source, path));
    platform::FileInfo info;
    // On this failure the outputs keep the -1, -1 and empty text set at the start.
    if (!platform::GetFileInfo(file, info) || info.isFolder)
    {
        return false;
    }
    *outSize = int64_t(info.size);
    *outOffset = 0;
    *outContainer = file;
    return true;
}

// Collects from every source in order and does not compare names between them, so a file present
// in two folder sources is added twice.
void VStreamMgr::EnumerateFiles(const char* pattern, VArray<VString>& out)
{
    const char* usedPattern = pattern != nullptr ? pattern : "";
    for (uint32_t i = 0; i < mSources.count; ++i)
    {
        const Source& source = mSources[i];
        if (source.package != nullptr)
        {
            if (source.package->IsOpen())
            {
                source.package->EnumerateEntries(out, usedPattern);
            }
            continue;
        }
        // An empty folder source stands for the current folder, which has to be named "." to be
        // listed.
        const std::string folder =
            source.folder.empty() ? std::string(".") : platform::MapPath(source.folder);
        std::vector<platform::FolderEntry> entries;
        platform::ListFolder(folder, usedPattern, entries);
        for (const platform::FolderEntry& entry : entries)
        {
            if (!entry.isFolder && !entry.hidden)
            {
                out.Add(VString::FromOutside(entry.name.data(), entry.name.size()));
            }
        }
    }
}

// Source holds a plain pointer, so packages have to be deleted here before the list is emptied.
// The destructor relies on this too.
void VStreamMgr::Clear()
{
    for (uint32_t i = 0; i < mSources.count; ++i)
    {
        VPackage* package = mSources[i].package;
        // Only an open package with changes is written back, and this must come before the delete,
        // while the package still exists.
        if (package != nullptr && package->IsOpen() && package->IsModified())
        {
            package->Compact();
            package->WriteDirectory();
        }
        delete package;
        mSources[i].package = nullptr;
    }
    mSources.Clear();
}
