// Reading the NTSC table's RIFF palette.
#include "game/application/NtscPaletteFile.h"

#include "foundation/VLog.h"
#include "foundation/VStreamMgr.h"

#include <cstring>
#include <memory>

namespace
{
// Decodes a RIFF palette into a fixed table of colour words. Load reads the file and passes its
// bytes to FromBytes, which checks the header, then copies as many whole entries as the data
// really holds. The table starts opaque black, so entries that are refused or absent keep that
// colour.
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr size_t kHeaderBytes = 24;

// Compares four bytes without a bounds check; the caller must have checked the size first.
bool TagAt(const uint8_t* bytes, size_t at, const char* tag)
{
    return std::memcmp(bytes + at, tag, 4) == 0;
}
} // namespace

NtscPaletteFile::NtscPaletteFile()
{
    entries.fill(kOpaqueBlack);
}

NtscPaletteFile NtscPaletteFile::FromBytes(const uint8_t* bytes, size_t size)
{
    NtscPaletteFile file;
    // The size test comes before the tags, so short data is refused before any tag is read.
    if (bytes == nullptr || size < kHeaderBytes || !TagAt(bytes, 0, "RIFF") || !TagAt(bytes, 8, "PAL ") ||
        !TagAt(bytes, 12, "data"))
    {
        VLog::Log("NTSC palette refused: not a RIFF palette");
        return file;
    }
    file.accepted = true;
    // The entry count is a 16-bit little-endian number: bytes 0x00, 0x01 mean 256.
    const int32_t declared = static_cast<int32_t>(bytes[22]) | (static_cast<int32_t>(bytes[23]) << 8);
    file.count = declared > kMaxEntries ? kMaxEntries : declared;
    // Division drops a partial last entry: 10 bytes after the header hold 2 entries.
    const size_t available = (size - kHeaderBytes) / 4;
    // A file cut short is still accepted: count keeps the declared number (capped), and
    // entriesRead tells how many were there.
    const int32_t readable =
        static_cast<size_t>(file.count) < available ? file.count : static_cast<int32_t>(available);
    for (int32_t i = 0; i < readable; ++i)
    {
        // Bytes 0x10, 0x20, 0x30, 0x00 become 0x00102030; the top byte comes from the file, so it
        // need not be 255.
        const uint8_t* e = bytes + kHeaderBytes + 4 * static_cast<size_t>(i);
        // Red and blue change places: each entry reads as a blue, green, red, flags word.
        file.entries[static_cast<size_t>(i)] = static_cast<uint32_t>(e[2]) | (static_cast<uint32_t>(e[1]) << 8) |
                                               (static_cast<uint32_t>(e[0]) << 16) |
                                               (static_cast<uint32_t>(e[3]) << 24);
    }
    file.entriesRead = readable;
    return file;
}

NtscPaletteFile NtscPaletteFile::Load(const char* path)
{
    VStreamMgr* streams = VStreamMgr::GetInstance();
    char* buffer = nullptr;
    int64_t size = 0;
    if (streams == nullptr || !streams->ReadFile(path, &buffer, &size, false))
    {
        return NtscPaletteFile();
    }
    // Frees the buffer on return, after FromBytes has copied the entries out of it.
    std::unique_ptr<char[]> owned(buffer);
    return FromBytes(reinterpret_cast<const uint8_t*>(buffer), static_cast<size_t>(size));
}
