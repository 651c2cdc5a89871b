// NtscPaletteFile: the RIFF palette the NTSC table picks its colours from
// ("RIFF", size, "PAL ", "data", chunk size, 16-bit version, 16-bit count,
// then red, green, blue and flags per entry).
//
// The bytes come from outside: a file whose tags are not "RIFF", "PAL " and
// "data" is refused (logged; every entry stays opaque black), a count above
// 256 is cut to 256, and only whole entries inside the file are read, so a
// short file leaves the rest black.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class NtscPaletteFile
{
public:
    static constexpr int32_t kMaxEntries = 256;

    // Entries as blue, green, red, flags words (0xFFRRGGBB-style words with
    // the flags byte on top); opaque black where the file gave nothing.
    std::array<uint32_t, kMaxEntries> entries;
    // The count the file declared, cut to 0..256; 256 when nothing was read.
    int32_t count = kMaxEntries;
    // Entries actually read from the file.
    int32_t entriesRead = 0;
    bool accepted = false;

    NtscPaletteFile();

    // Reads the bytes; the result says whether the tags were right.
    static NtscPaletteFile FromBytes(const uint8_t* bytes, size_t size);
    // Through the stream manager; a missing file gives the defaults.
    static NtscPaletteFile Load(const char* path);

    uint8_t Red(int32_t index) const { return static_cast<uint8_t>(entries[static_cast<size_t>(index)] >> 16); }
    uint8_t Green(int32_t index) const { return static_cast<uint8_t>(entries[static_cast<size_t>(index)] >> 8); }
    uint8_t Blue(int32_t index) const { return static_cast<uint8_t>(entries[static_cast<size_t>(index)]); }
};
