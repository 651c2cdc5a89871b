// VImage: the engine's in-memory picture, a BMP file's headers and rows kept
// in memory with 1 (palette index), 3 or 4 bytes per pixel, rows bottom
// first as in BMP files.
//
// LoadBMP reads uncompressed 1, 2, 4, 8, 24 and 32-bit files (top-down ones
// too) from the header's pixel offset; anything else, and any file too short
// for what its headers claim, is refused with a log line and leaves the
// picture as it was. SaveBMP writes what LoadBMP reads. Pixels are given as
// blue, green, red, alpha bytes; colours as 0xAARRGGBB words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct VImagePixel
{
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t alpha = 0;
    bool operator==(const VImagePixel&) const = default;
};

class VImage
{
public:
    // The picture files may not claim more than this on a side.
    static constexpr int32_t kMaxSide = 16384;

    VImage() = default;
    ~VImage();
    VImage(const VImage&) = delete;
    VImage& operator=(const VImage&) = delete;
    VImage(VImage&&) = default;
    VImage& operator=(VImage&&) = default;

    // A zeroed picture. bits 1 to 7 make a paletted picture of 2^bits
    // entries, one byte a pixel in memory; otherwise bytesPerPixel (1, 3 or
    // 4) decides, 1 with a 256-entry palette. False for sizes out of range.
    bool Create(int32_t width, int32_t height, int32_t bytesPerPixel, int32_t bits);
    void Clear();
    // Make this picture a copy of the other.
    void InitFrom(const VImage& other);
    void Assign(const VImage& other);

    // Through the stream manager; false when missing or refused.
    bool LoadBMP(const char* fileName);
    bool LoadBMPFromMemory(const uint8_t* bytes, size_t size);
    // The BMP file of this picture; false when it cannot be written.
    bool SaveBMP(const char* fileName) const;
    std::vector<uint8_t> SaveBMPToMemory() const;

    // y counts from the top row; outside the picture: all zero.
    VImagePixel GetPixel(int32_t x, int32_t y) const;
    // Paletted pictures store the nearest palette entry (the lower on ties).
    void SetPixel(int32_t x, int32_t y, uint32_t argb);
    // Copies rowCount rows of width pixels from the source's top rows into
    // the destination from (x, y) down, pixel by pixel with conversion,
    // clipped to both pictures.
    static void BlitRows(int32_t rowCount, const VImage& source, VImage& destination, int32_t x, int32_t y,
                         int32_t width);
    // Reads "nes_palette_w_trans.pal" into the palette when its entry count
    // matches; nothing otherwise.
    void LoadPalette();
    bool LoadPaletteFromMemory(const uint8_t* bytes, size_t size);

    // File header values.
    uint16_t type = 0;
    uint32_t fileSize = 0;
    uint16_t reserved1 = 0;
    uint16_t reserved2 = 0;
    uint32_t pixelOffset = 0;
    // Information header values.
    uint32_t headerSize = 0;
    int32_t headerWidth = 0;
    int32_t headerHeight = 0;
    uint16_t planes = 0;
    uint16_t bitsPerPixel = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    int32_t xResolution = 0;
    int32_t yResolution = 0;
    uint32_t colorsUsed = 0;
    uint32_t colorsImportant = 0;

    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerPixel = 0;
    int32_t stride = 0;
    int32_t paletteEntries = 0;
    std::vector<uint8_t> palette; // blue, green, red, reserved; paletted pictures only
    std::vector<uint8_t> rows;    // stride x height bytes, bottom row first

private:
    uint8_t NearestEntry(uint8_t red, uint8_t green, uint8_t blue) const;
    void StorePixel(int32_t x, int32_t y, const VImagePixel& pixel);
};

// Reads the RIFF palette's entries as red, green, blue, flags bytes; false
// (with a log line) for a damaged or short file.
bool ReadRiffPalette(const uint8_t* bytes, size_t size, std::vector<uint8_t>& entries);
