// VPackage: reading, checking and rewriting package files.
#include "foundation/VPackage.h"

#include "foundation/FileUtils.h"
#include "platform/Files.h"
#include "platform/System.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{

// Loads a package's directory into memory, serves entry bytes by name or index, and rewrites the
// whole file to store changes. Open reads and checks the directory; AddEntry and Compact change
// only what is held in memory, and WriteDirectory puts it on disk. An entry has two positions:
// offset is where the next write puts its data, storedAt is where the bytes can be read now.
// mEntries, mAdded and the name index share the same entry indices and must stay in step.
constexpr uint64_t kMaxFileSize = 0xFFFFFFFFull;
constexpr size_t kCopyChunk = 64 * 1024;

// Assembled byte by byte, so the little-endian value comes out right on any host and the source
// needs no alignment.
uint32_t ReadU32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
           (uint32_t(bytes[3]) << 24);
}

void PutU32(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes[i] = uint8_t(value >> (8 * i));
    }
}

// Folds only A to Z whatever the C locale, so bytes above 127 in a name have to match exactly.
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool EqualNoCase(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
        {
            return false;
        }
    }
    return true;
}

// The name folded into buf (kNameSize bytes); its length, or -1 when too long.
int32_t FoldName(const char* name, char* buf)
{
    for (size_t i = 0; i < VPackageEntry::kNameSize; ++i)
    {
        if (name[i] == '\0')
        {
            return int32_t(i);
        }
        buf[i] = LowerAscii(name[i]);
    }
    // No terminator within kNameSize bytes: the longest name that folds has 247 characters.
    return -1;
}

bool IsCurrentMagic(const char magic[4])
{
    return std::memcmp(magic, ".vpk", 4) == 0;
}

bool SeekTo(std::FILE* file, uint64_t offset)
{
    return std::fseek(file, long(offset), SEEK_SET) == 0;
}

// An empty vector may pass a null pointer, so size 0 succeeds without reaching fwrite.
bool WriteAll(std::FILE* file, const void* data, size_t size)
{
    return size == 0 || std::fwrite(data, 1, size, file) == size;
}

} // namespace

VPackage::VPackage()
{
}

VPackage::~VPackage()
{
    Close();
}

bool VPackage::Open(const char* path)
{
    if (mOpen || path == nullptr || path[0] == '\0')
    {
        return false;
    }
    mPath = path;
    mSystemPath = platform::MapPath(mPath);
    mFile = OpenEngineFile(mPath.c_str(), "rb");
    if (mFile == nullptr)
    {
        return false;
    }
    // Set before the directory is read: for a damaged package, Refuse calls Close, which clears
    // the flag again and closes the file.
    mOpen = 1;
    mModified = 0;
    return ReadDirectory();
}

bool VPackage::Create(const char* path)
{
    if (mOpen || path == nullptr || path[0] == '\0')
    {
        return false;
    }
    mPath = path;
    mSystemPath = platform::MapPath(mPath);
    mHeader = VPackageHeader();
    mHeader.directoryOffset = kHeaderSize;
    ForgetEntries();
    mOpen = 1;
    // Marked modified at once, since even an empty package still has a header to be written.
    mModified = 1;
    return true;
}

// Leaves mPath alone, which lets Refuse close first and still name the package in its message.
void VPackage::Close()
{
    if (mFile != nullptr)
    {
        std::fclose(mFile);
        mFile = nullptr;
    }
    mOpen = 0;
    mModified = 0;
    ForgetEntries();
}

void VPackage::ForgetEntries()
{
    mEntries.RemoveAll();
    mAdded.clear();
    mIndex.clear();
    mDataEnd = -1;
}

void VPackage::IndexLastEntry()
{
    char folded[VPackageEntry::kNameSize];
    const uint32_t index = mEntries.count - 1;
    const int32_t length = FoldName(mEntries[index].name, folded);
    if (length >= 0)
    {
        // try_emplace leaves an existing key as it is, which is what lets the first of two equal
        // names win.
        mIndex.try_emplace(std::string(folded, size_t(length)), index);
    }
}

// Measures the end once and caches it until mDataEnd is reset to -1. The directory's start counts
// as well as the entries' ends: with directoryOffset 1000 and the last entry ending at 900, the
// result is 1000.
uint64_t VPackage::DataEnd()
{
    if (mDataEnd < 0)
    {
        uint64_t end = std::max<uint64_t>(mHeader.directoryOffset, kHeaderSize);
        for (const VPackageEntry& entry : mEntries)
        {
            end = std::max<uint64_t>(end, uint64_t(entry.offset) + entry.size);
        }
        mDataEnd = int64_t(end);
    }
    return uint64_t(mDataEnd);
}

void VPackage::Refuse(const char* fault)
{
    Close();
    std::string text = "The package ";
    text += mPath;
    text += " is damaged (";
    text += fault;
    text += ") and is not used.";
    platform::System::Get().ShowMessageBox("Error", text, platform::MessageIcon::Error,
                                           platform::MessageButtons::Ok);
}

bool VPackage::ReadDirectory()
{
    if (mFile == nullptr)
    {
        return false;
    }
    ForgetEntries();
    if (std::fseek(mFile, 0, SEEK_END) != 0)
    {
        Refuse("its length cannot be read");
        return false;
    }
    const long end = std::ftell(mFile);
    if (end < 0)
    {
        Refuse("its length cannot be read");
        return false;
    }
    const uint64_t length = uint64_t(end);

    uint8_t head[kHeaderSize] = {};
    // The magic decides how long the header is, so these 4 bytes are read on their own before the
    // rest.
    if (length < 4 || !SeekTo(mFile, 0) || std::fread(head, 1, 4, mFile) != 4)
    {
        Refuse("truncated header");
        return false;
    }
    // Filled locally and copied to mHeader only after all checks have passed, so a refused file
    // does not replace the header held so far.
    VPackageHeader header;
    std::memcpy(header.magic, head, 4);
    const bool current = IsCurrentMagic(header.magic);
    const uint32_t headerSize = current ? kHeaderSize : kOldHeaderSize;
    if (length < headerSize || std::fread(head + 4, 1, headerSize - 4, mFile) != headerSize - 4)
    {
        Refuse("truncated header");
        return false;
    }
    const uint8_t* words = head + 4;
    if (current)
    {
        header.version = uint16_t(head[4] | (head[5] << 8));
        header.reserved = 0;
        words = head + 8;
    }
    else
    {
        header.version = 0;
    }
    header.directoryOffset = ReadU32(words);
    header.directorySize = ReadU32(words + 4);
    // Added in 64 bits, because two large 32-bit values could wrap to a small sum and pass the
    // check.
    if (uint64_t(header.directoryOffset) + header.directorySize > length)
    {
        Refuse("directory past the end");
        return false;
    }

    // A remainder shorter than one record is ignored: a directory size of 600 gives 2 records and
    // leaves 88 bytes unread. The check above bounds the size by the file's length, and so bounds
    // this allocation too.
    const uint32_t count = header.directorySize / kEntrySize;
    std::vector<uint8_t> directory(size_t(count) * kEntrySize);
    if (!directory.empty() && (!SeekTo(mFile, header.directoryOffset) ||
                               std::fread(directory.data(), 1, directory.size(), mFile) != directory.size()))
    {
        Refuse("directory unreadable");
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* record = directory.data() + size_t(i) * kEntrySize;
        // Callers get the name through GetEntry as a plain char array, so a zero must lie inside
        // the field for it to be usable as a C string.
        if (std::memchr(record, 0, VPackageEntry::kNameSize) == nullptr)
        {
            Refuse("unterminated name");
            return false;
        }
        VPackageEntry entry;
        std::memcpy(entry.name, record, VPackageEntry::kNameSize);
        entry.offset = ReadU32(record + VPackageEntry::kNameSize);
        entry.size = ReadU32(record + VPackageEntry::kNameSize + 4);
        if (uint64_t(entry.offset) + entry.size > length)
        {
            Refuse("entry past the end");
            return false;
        }
        // Both positions start out equal for an entry read from disk; later moves change offset
        // and leave storedAt pointing into the open file.
        entry.storedAt = entry.offset;
        mEntries.Add(entry);
        IndexLastEntry();
    }
    // Entries from disk get empty slots, so that the bytes AddEntry appends land at the same index
    // as their entry.
    mAdded.resize(mEntries.count);
    mHeader = header;
    mDataEnd = -1;
    return true;
}

int32_t VPackage::FindEntry(const char* name) const
{
    if (name == nullptr)
    {
        return -1;
    }
    char folded[VPackageEntry::kNameSize];
    const int32_t length = FoldName(name, folded);
    if (length < 0)
    {
        return -1;
    }
    // The transparent hash and comparison accept the view directly, so a lookup builds no
    // std::string.
    const auto found = mIndex.find(std::string_view(folded, size_t(length)));
    return found != mIndex.end() ? int32_t(found->second) : -1;
}

bool VPackage::ReadStored(const VPackageEntry& entry, char* into)
{
    if (entry.storedAt < 0)
    {
        // The index is computed from the entry's address, so the reference must point into
        // mEntries itself; a copy of an entry would give a meaningless position.
        const std::vector<char>& bytes = mAdded[&entry - mEntries.items];
        if (!bytes.empty())
        {
            std::memcpy(into, bytes.data(), bytes.size());
        }
        return true;
    }
    if (entry.size == 0)
    {
        return true;
    }
    return mFile != nullptr && SeekTo(mFile, uint64_t(entry.storedAt)) &&
           std::fread(into, 1, entry.size, mFile) == entry.size;
}

bool VPackage::ReadEntry(const char* name, char** outBuffer, int64_t* outSize)
{
    const int32_t index = mOpen ? FindEntry(name) : -1;
    if (index < 0)
    {
        *outBuffer = nullptr;
        *outSize = -1;
        return false;
    }
    return ReadEntryAt(uint32_t(index), outBuffer, outSize);
}

bool VPackage::ReadEntryAt(uint32_t index, char** outBuffer, int64_t* outSize)
{
    *outBuffer = nullptr;
    *outSize = -1;
    if (!mOpen || index >= mEntries.count)
    {
        return false;
    }
    const VPackageEntry& entry = mEntries[index];
    // Widened before the + 1, so that with a 64-bit size_t a size of 0xFFFFFFFF does not wrap to
    // 0. A failed allocation returns null here and is reported as false, not thrown.
    char* buffer = new (std::nothrow) char[size_t(entry.size) + 1];
    if (buffer == nullptr)
    {
        return false;
    }
    if (!ReadStored(entry, buffer))
    {
        delete[] buffer;
        return false;
    }
    buffer[entry.size] = '\0';
    *outBuffer = buffer;
    *outSize = entry.size;
    return true;
}

bool VPackage::OpenEntry(std::FILE** outHandle, const char* name)
{
    const int32_t index = mOpen ? FindEntry(name) : -1;
    if (index < 0 || mEntries[uint32_t(index)].storedAt < 0)
    {
        return false;
    }
    // A separate handle has its own file position, so the caller's reads and the seeks on mFile do
    // not disturb each other. The seek uses storedAt because offset may already describe a layout
    // that is not on disk.
    std::FILE* handle = std::fopen(mSystemPath.c_str(), "rb");
    if (handle != nullptr && !SeekTo(handle, uint64_t(mEntries[uint32_t(index)].storedAt)))
    {
        std::fclose(handle);
        handle = nullptr;
    }
    *outHandle = handle;
    return handle != nullptr;
}

bool VPackage::GetEntryInfo(const char* name, int64_t* outSize, int64_t* outOffset,
                            std::string* outPath) const
{
    const int32_t index = mOpen ? FindEntry(name) : -1;
    if (index < 0 || mEntries[uint32_t(index)].storedAt < 0)
    {
        *outSize = -1;
        *outOffset = -1;
        outPath->clear();
        return false;
    }
    *outSize = mEntries[uint32_t(index)].size;
    *outOffset = mEntries[uint32_t(index)].storedAt;
    *outPath = mSystemPath;
    return true;
}

void VPackage::EnumerateEntries(VArray<VString>& out, const char* pattern) const
{
    const size_t patternLength = pattern != nullptr ? std::strlen(pattern) : 0;
    const bool suffixOnly = patternLength >= 2 && pattern[0] == '*';
    // Wraps round for an empty pattern, but is used only when suffixOnly holds and the length is
    // at least 2. For "*.txt" it is 4, so the name "a.txt" is compared from its index 1.
    const size_t suffixLength = patternLength - 1;
    for (uint32_t i = 0; i < mEntries.count; ++i)
    {
        const char* name = mEntries[i].name;
        const size_t length = static_cast<size_t>(std::find(name, name + VPackageEntry::kNameSize, 0) - name);
        if (suffixOnly)
        {
            if (length < suffixLength ||
                !EqualNoCase(name + length - suffixLength, pattern + 1, suffixLength))
            {
                continue;
            }
        }
        out.Add(VString::FromOutside(name, length));
    }
}

bool VPackage::AddEntry(const char* name, const void* data, uint32_t size)
{
    if (!mOpen || name == nullptr || name[0] == '\0' || std::strlen(name) >= VPackageEntry::kNameSize ||
        FindEntry(name) >= 0 || (size > 0 && data == nullptr))
    {
        return false;
    }
    const uint64_t dataEnd = DataEnd();
    // The directory counts towards the limit, including one more record for the new entry, because
    // its offset and the data's must fit in 32 bits.
    const uint64_t directoryEnd = dataEnd + size + uint64_t(mEntries.count + 1) * kEntrySize;
    if (directoryEnd > kMaxFileSize)
    {
        return false;
    }
    VPackageEntry entry;
    // Copies no terminator: the name array starts zero-filled and the length was checked to be
    // below kNameSize.
    std::memcpy(entry.name, name, std::strlen(name));
    entry.offset = uint32_t(dataEnd);
    entry.size = size;
    entry.storedAt = -1;
    mEntries.Add(entry);
    IndexLastEntry();
    const char* bytes = static_cast<const char*>(data);
    mAdded.emplace_back(bytes, bytes + size);
    mDataEnd = int64_t(dataEnd + size);
    // The directory moves behind the new data. In a new package a first entry of 100 bytes goes to
    // offset 16 and the directory to 116.
    mHeader.directoryOffset = uint32_t(dataEnd + size);
    mHeader.directorySize = mEntries.count * kEntrySize;
    mModified = 1;
    return true;
}

bool VPackage::ToCurrentLayout()
{
    if (IsCurrentMagic(mHeader.magic))
    {
        return true;
    }
    // The old header is 4 bytes shorter; everything after it moves up by that much.
    const uint32_t shift = kHeaderSize - kOldHeaderSize;
    if (mHeader.directoryOffset > kMaxFileSize - shift)
    {
        return false;
    }
    // Every offset is checked before the first one is changed, so a false return leaves the header
    // and entries as they were.
    for (const VPackageEntry& entry : mEntries)
    {
        if (entry.offset > kMaxFileSize - shift)
        {
            return false;
        }
    }
    // From here on the magic reads as current, so a second call returns early and the shift is
    // applied only once.
    std::memcpy(mHeader.magic, ".vpk", 4);
    mHeader.version = kCurrentVersion;
    mHeader.reserved = 0;
    for (VPackageEntry& entry : mEntries)
    {
        // Data at 12 in the old layout goes to 16. storedAt stays, because the open file still has
        // the old layout.
        entry.offset += shift;
    }
    mHeader.directoryOffset += shift;
    mDataEnd = -1;
    return true;
}

void VPackage::Compact()
{
    if (!mOpen || !ToCurrentLayout())
    {
        return;
    }
    // Kept to undo a result that 32-bit offsets cannot describe.
    const VArray<VPackageEntry> before = mEntries;
    mDataEnd = -1;
    uint64_t packedEnd = kHeaderSize;
    // Each round extends packedEnd over the entries that touch or overlap the packed area, then
    // slides everything beyond it down by the gap to the nearest one, until nothing lies beyond.
    // With A at 16..116 and B at 200..250, packedEnd goes from 16 to 116, the gap is 84, B moves
    // to 116..166 and the directory ends up at 166.
    for (;;)
    {
        for (bool grew = true; grew;)
        {
            grew = false;
            for (const VPackageEntry& entry : mEntries)
            {
                const uint64_t end = uint64_t(entry.offset) + entry.size;
                if (entry.offset <= packedEnd && packedEnd < end)
                {
                    packedEnd = end;
                    grew = true;
                    // The entries need not be sorted by offset, so the scan starts again after
                    // each growth: one already passed may now reach beyond the new end.
                    break;
                }
            }
        }
        uint64_t next = UINT64_MAX;
        for (const VPackageEntry& entry : mEntries)
        {
            if (entry.offset > packedEnd)
            {
                next = std::min<uint64_t>(next, entry.offset);
            }
        }
        if (next == UINT64_MAX)
        {
            break;
        }
        const uint32_t gap = uint32_t(next - packedEnd);
        for (VPackageEntry& entry : mEntries)
        {
            if (entry.offset > packedEnd)
            {
                // Everything beyond the gap moves by the same amount, so entries that share bytes
                // still overlap in the same way.
                entry.offset -= gap;
            }
        }
    }
    if (packedEnd + uint64_t(mEntries.count) * kEntrySize > kMaxFileSize)
    {
        // The copy was taken after the layout change, so the restored offsets still fit the
        // current header, whose directory fields have not been touched yet.
        mEntries = before;
        return;
    }
    mHeader.directoryOffset = uint32_t(packedEnd);
    mHeader.directorySize = mEntries.count * kEntrySize;
    mDataEnd = -1;
}

bool VPackage::WriteDirectory()
{
    if (!mOpen || !ToCurrentLayout())
    {
        return false;
    }
    mHeader.directorySize = mEntries.count * kEntrySize;
    const uint64_t directoryStart = mHeader.directoryOffset;
    const uint64_t directoryEnd = directoryStart + mHeader.directorySize;
    if (directoryStart < kHeaderSize || directoryEnd > kMaxFileSize)
    {
        return false;
    }
    // Data may not share bytes with the header or the directory it is written with.
    for (const VPackageEntry& entry : mEntries)
    {
        const uint64_t end = uint64_t(entry.offset) + entry.size;
        // Ranges are half-open, so data may end exactly where the directory starts. Empty entries
        // own no bytes and may lie anywhere.
        if (entry.size > 0 &&
            (entry.offset < kHeaderSize || (entry.offset < directoryEnd && end > directoryStart)))
        {
            return false;
        }
    }

    // A second file is needed because unchanged entries are still read from mFile, at their old
    // positions, while the new layout is being written.
    const std::string fresh = mSystemPath + ".writing";
    std::FILE* out = std::fopen(fresh.c_str(), "wb");
    if (out == nullptr)
    {
        return false;
    }
    bool ok = true;
    // Zero-filled, so the reserved bytes 6 and 7 are written as 0.
    uint8_t head[kHeaderSize] = {};
    std::memcpy(head, mHeader.magic, 4);
    head[4] = uint8_t(mHeader.version);
    head[5] = uint8_t(mHeader.version >> 8);
    PutU32(head + 8, mHeader.directoryOffset);
    PutU32(head + 12, mHeader.directorySize);
    ok = WriteAll(out, head, sizeof(head));

    std::vector<char> chunk;
    for (uint32_t i = 0; ok && i < mEntries.count; ++i)
    {
        const VPackageEntry& entry = mEntries[i];
        if (entry.size == 0)
        {
            continue;
        }
        ok = SeekTo(out, entry.offset);
        if (entry.storedAt < 0)
        {
            ok = ok && WriteAll(out, mAdded[i].data(), mAdded[i].size());
            continue;
        }
        // Copied in pieces of at most 64 KiB, so memory use does not grow with the entry: 150000
        // bytes go as 65536, 65536 and 18928. A null mFile or a short read ends the copy and fails
        // the write.
        for (uint64_t done = 0; ok && done < entry.size;)
        {
            const size_t step = size_t(std::min<uint64_t>(kCopyChunk, entry.size - done));
            chunk.resize(step);
            ok = mFile != nullptr && SeekTo(mFile, uint64_t(entry.storedAt) + done) &&
                 std::fread(chunk.data(), 1, step, mFile) == step && SeekTo(out, entry.offset + done) &&
                 WriteAll(out, chunk.data(), step);
            done += step;
        }
    }

    std::vector<uint8_t> directory(mHeader.directorySize);
    for (uint32_t i = 0; i < mEntries.count; ++i)
    {
        uint8_t* record = directory.data() + size_t(i) * kEntrySize;
        std::memcpy(record, mEntries[i].name, VPackageEntry::kNameSize);
        record[VPackageEntry::kNameSize - 1] = 0;
        PutU32(record + VPackageEntry::kNameSize, mEntries[i].offset);
        PutU32(record + VPackageEntry::kNameSize + 4, mEntries[i].size);
    }
    ok = ok && SeekTo(out, directoryStart) && WriteAll(out, directory.data(), directory.size());
    // The call stands left of && so that it runs even after an earlier failure, as does fclose
    // below: the file must be closed before it is replaced or deleted, and an error that shows up
    // only on flushing still counts.
    ok = (std::fflush(out) == 0) && ok;
    ok = (std::fclose(out) == 0) && ok;
    if (!ok || !platform::ReplaceFile(fresh, mSystemPath))
    {
        platform::DeleteFile(fresh);
        return false;
    }

    // The old handle still reads the replaced file; the new one is the package now.
    if (mFile != nullptr)
    {
        std::fclose(mFile);
    }
    mFile = std::fopen(mSystemPath.c_str(), "rb");
    if (mFile == nullptr)
    {
        Close();
        return false;
    }
    for (VPackageEntry& entry : mEntries)
    {
        // Done only once the new file is in place and open. Changed any earlier, a failed write
        // would leave entries pointing at new positions in the old file.
        entry.storedAt = entry.offset;
    }
    // The added bytes are in the file now, so their memory is released, leaving one empty slot per
    // entry for later AddEntry calls.
    mAdded.assign(mEntries.count, std::vector<char>());
    mModified = 0;
    return true;
}
