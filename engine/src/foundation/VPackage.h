// VPackage: one package file (".vpk", ".hpk") of named content entries.
//
// Layout (little-endian): a header (current: ".vpk", u16 version, u16
// reserved, u32 directory offset, u32 directory size; old: "vpk.", offset,
// size), the entries' data, and a directory of 256-byte records (248-byte
// zero-terminated name, u32 data offset, u32 data size).
//
// A package is trusted only after its header, directory and every entry were
// checked against the file's length; a damaged one is refused with an error
// box and never read. Writing back never changes the old file in place: a new
// file is written beside it and replaces it in one step.
#pragma once

#include "foundation/VArray.h"
#include "foundation/VString.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct VPackageHeader
{
    char magic[4] = {'.', 'v', 'p', 'k'};
    uint16_t version = 2;
    uint16_t reserved = 0;
    uint32_t directoryOffset = 0;
    uint32_t directorySize = 0;
};

struct VPackageEntry
{
    static constexpr uint32_t kNameSize = 248;

    // Always zero-terminated, zero-padded.
    char name[kNameSize] = {};
    // Where the data goes in the package as written next (Compact moves it).
    uint32_t offset = 0;
    uint32_t size = 0;
    // Where the data is now: an offset in the open file, or -1 when the bytes
    // were added in memory and are not written yet.
    int64_t storedAt = -1;
};

class VPackage
{
public:
    static constexpr uint32_t kHeaderSize = 16;
    static constexpr uint32_t kOldHeaderSize = 12;
    static constexpr uint32_t kEntrySize = 256;
    static constexpr uint16_t kCurrentVersion = 2;

    VPackage();
    ~VPackage();
    VPackage(const VPackage&) = delete;
    VPackage& operator=(const VPackage&) = delete;

    // Opens the package at an engine path ("\" separators allowed) and reads
    // its directory. False when already open, when the file does not open,
    // or when the package is damaged (then an error box names the fault and
    // the package stays closed).
    bool Open(const char* path);
    // Starts a new, empty package to be written at the path by WriteDirectory.
    // False when already open or the path is empty. Nothing touches the disk yet.
    bool Create(const char* path);
    // Closes the file and forgets the directory (no write-back).
    void Close();

    // Reads and checks the header and the directory of the open file.
    // False (and an error box) for a damaged package; the directory is then empty.
    bool ReadDirectory();

    // Index of the first entry whose name equals name ignoring ASCII case; -1
    // when none. One lookup in an index of the folded names, whatever the
    // number of entries.
    int32_t FindEntry(const char* name) const;

    // The entry's bytes in a new buffer (delete[] by the caller) of size + 1
    // bytes with a zero after the data. False (buffer null, size -1) when the
    // package is closed, the entry is missing or its bytes cannot be read.
    bool ReadEntry(const char* name, char** outBuffer, int64_t* outSize);
    // The same for the entry at an index FindEntry gave.
    bool ReadEntryAt(uint32_t index, char** outBuffer, int64_t* outSize);

    // A new binary read handle on the package file, positioned at the entry's
    // data; the caller closes it (std::fclose) and reads at most the entry's
    // size. False, the handle untouched, when the package is closed or the
    // entry is missing or not yet written; false, the handle null, when the
    // file does not open again.
    bool OpenEntry(std::FILE** outHandle, const char* name);

    // Size, data offset and the package's file (as the system names it, for
    // std::fopen). False (size and offset -1, path empty) when closed, missing
    // or not yet written.
    bool GetEntryInfo(const char* name, int64_t* outSize, int64_t* outOffset, std::string* outPath) const;

    // Appends entry names in directory order. A pattern "*<suffix>" of two or
    // more characters keeps names that end in the suffix (ASCII case ignored);
    // any other pattern keeps every name.
    void EnumerateEntries(VArray<VString>& out, const char* pattern) const;

    // Adds an entry whose bytes are held in memory until WriteDirectory; sets
    // the modified flag. False when closed, when the name is empty, has 248
    // bytes or more or is already present, or when the package would pass 4 GiB.
    bool AddEntry(const char* name, const void* data, uint32_t size);

    // Moves the entries' data down so that no gap is left between the header
    // and the directory, and puts the directory right after the data. Takes
    // effect in the file at WriteDirectory.
    void Compact();

    // Writes the package (header, every entry's data at its offset, the
    // directory, nothing after it) to a new file beside the old one, replaces
    // the old file with it and reopens it. An old-layout package is written in
    // the current layout. False when closed, when an entry's bytes cannot be
    // read or when the new file cannot be written or put in place; the old
    // file is then left as it was.
    bool WriteDirectory();

    bool IsOpen() const { return mOpen != 0; }
    bool IsModified() const { return mModified != 0; }
    void SetModified(bool modified) { mModified = modified ? 1 : 0; }
    const char* GetPath() const { return mPath.c_str(); }
    const VPackageHeader& GetHeader() const { return mHeader; }
    uint32_t GetEntryCount() const { return mEntries.count; }
    const VPackageEntry& GetEntry(uint32_t index) const { return mEntries[index]; }

private:
    // Folded names hash and compare as they are.
    struct NameHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };

    void Refuse(const char* fault);
    void ForgetEntries();
    // Enters the last entry in the name index unless an earlier one has its name.
    void IndexLastEntry();
    uint64_t DataEnd();
    bool ReadStored(const VPackageEntry& entry, char* into);
    bool ToCurrentLayout();

    uint8_t mOpen = 0;
    uint8_t mModified = 0;
    std::FILE* mFile = nullptr;
    std::string mPath;
    // The path as the system names it.
    std::string mSystemPath;
    VPackageHeader mHeader;
    VArray<VPackageEntry> mEntries;
    // Bytes of entries added in memory, by entry index.
    std::vector<std::vector<char>> mAdded;
    // Folded entry name -> index of the first entry of that name.
    std::unordered_map<std::string, uint32_t, NameHash, std::equal_to<>> mIndex;
    // The end of the data as AddEntry places it; -1 when it must be measured again.
    int64_t mDataEnd = -1;
};
