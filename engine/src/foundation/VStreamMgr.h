// VStreamMgr: finds content files by relative path in an ordered list of
// stream sources (packages and plain folders).
//
// The first source in list order that holds a path wins, so sources added
// first override later ones for the same path. Package entry names match
// ignoring ASCII case; loose files are found through the platform's path
// mapping ("\" separators, letter case ignored). Main thread only.
#pragma once

#include "foundation/VArray.h"
#include "foundation/VString.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

class VPackage;

class VStreamMgr
{
public:
    // OpenFile's result when no source holds the path.
    static constexpr int32_t kNotFound = 2;

    // The manager, created empty on the first call; null while the program
    // exits (VCoreApp::IsExiting) and none exists.
    static VStreamMgr* GetInstance();
    // Teardown: clears the sources (writing back modified packages) and
    // destroys the manager; the next GetInstance makes a new one.
    static void DestroyInstance();

    VStreamMgr() = default;
    ~VStreamMgr();
    VStreamMgr(const VStreamMgr&) = delete;
    VStreamMgr& operator=(const VStreamMgr&) = delete;

    // Appends a package source. Ignored for a null or empty path or a missing
    // file. A package that fails to open (or is damaged) stays in the list
    // closed and never holds any path.
    void AddPackageSource(const char* path);
    // Appends a folder source; "\" is added unless the path is empty (the
    // current folder) or already ends with one.
    void AddFolderSource(const char* path);

    // Index of the first source that holds the path; -1 when none does, after
    // the error box when report is set.
    int32_t FindSource(const char* path, bool report);
    // Whether a source holds the path, for a file the content may well lack
    // (an optional replacement): its absence is not counted or logged as a miss.
    bool Holds(const char* path) const;

    // The whole file in a new buffer (delete[] by the caller) of size + 1 bytes
    // with a zero after the data. False (buffer null, size -1) when no source
    // holds it (after the error box when report is set) or its bytes cannot
    // be read.
    bool ReadFile(const char* path, char** outBuffer, int64_t* outSize, bool report = true);

    // 0 and a binary read handle positioned at the file's first byte (the
    // caller closes it and reads at most GetFileSize bytes); kNotFound when no
    // source holds the path (after the error box); otherwise the system's
    // error code of the failed open, the handle then null.
    int32_t OpenFile(const char* path, std::FILE** outHandle);

    // Size in bytes; -1 when no source holds the path (after the error box).
    int64_t GetFileSize(const char* path);

    // Which file holds the data and where it begins: for a package, the entry's
    // size and offset and the package file; for a folder, the file's size,
    // offset 0 and the file itself. The path is the system's, ready for
    // std::fopen. False (size and offset -1, path empty) when no source holds
    // it (after the error box).
    bool GetFileInfo(const char* path, int64_t* outSize, int64_t* outOffset, std::string* outContainer);

    // Appends, source by source, the names matching the pattern: a package's
    // entry names (see VPackage::EnumerateEntries), a folder's visible files at
    // its top level. Duplicates across sources stay.
    void EnumerateFiles(const char* pattern, VArray<VString>& out);

    // Writes back open, modified packages (Compact, then WriteDirectory),
    // closes them and empties the list.
    void Clear();

    // Every lookup that no source answered, also the quiet ones: the paths in
    // the order they first missed (each once, with a debug line then) and
    // the number of misses in all. Clear leaves them.
    const std::vector<std::string>& GetMissedPaths() const { return mMissedPaths; }
    int64_t GetMissCount() const { return mMissCount; }
    void ForgetMisses();

    uint32_t GetSourceCount() const { return mSources.count; }
    // The source's package, or null for a folder source.
    VPackage* GetPackage(uint32_t index) const { return mSources[index].package; }
    // The source's folder prefix (empty for a package source).
    const char* GetFolderPrefix(uint32_t index) const { return mSources[index].folder.c_str(); }

private:
    struct Source
    {
        VPackage* package = nullptr;
        std::string folder;
    };

    // The engine path of a folder source's file.
    std::string FolderFilePath(const Source& source, const char* path) const;

    void CountMiss(const char* path);
    int32_t Locate(const char* path) const;

    VArray<Source> mSources;
    std::vector<std::string> mMissedPaths;
    std::unordered_set<std::string> mMissedSet;
    int64_t mMissCount = 0;
};
