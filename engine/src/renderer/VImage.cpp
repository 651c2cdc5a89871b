// Pictures in memory and their BMP files.
#include "renderer/VImage.h"

#include "foundation/TempStringPool.h"
#include "foundation/VLog.h"
#include "foundation/VStreamMgr.h"
#include "platform/Files.h"

#include <cstring>
#include <limits>

namespace
{
// Keeps a picture as BMP header values, an optional palette and padded rows, and converts between
// that form and BMP bytes. Create sets up headers and zeroed storage that agree with each other;
// loading and copying both build on it and then fill in palette and pixels. Pixel access counts y
// from the top and flips it, because rows are stored bottom first. Copies between two one-byte
// pictures move raw indices, while other copies go through full colours. File input is read
// through a bounds-checked cursor and validated before the picture changes.
constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kBitFields = 3;
const char* const kPaletteFile = "nes_palette_w_trans.pal";

// Little-endian reads that never pass the end: a read past it fails.
struct Reader
{
    const uint8_t* bytes;
    size_t size;
    size_t at = 0;

    // Tests at <= size first so that size - at cannot wrap, and compares n with the remainder
    // because at + n could overflow.
    bool Has(size_t n) const { return at <= size && n <= size - at; }
    bool U8(uint8_t& v)
    {
        if (!Has(1))
        {
            return false;
        }
        v = bytes[at++];
        return true;
    }
    bool U16(uint16_t& v)
    {
        if (!Has(2))
        {
            return false;
        }
        // The low byte comes first: 0x42 0x4D reads as 0x4D42.
        v = static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        at += 2;
        return true;
    }
    bool U32(uint32_t& v)
    {
        if (!Has(4))
        {
            return false;
        }
        // Each byte is widened to unsigned before shifting; a plain int shifted by 24 could run
        // into the sign bit.
        v = static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
            (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
        at += 4;
        return true;
    }
    bool S32(int32_t& v)
    {
        uint32_t u = 0;
        if (!U32(u))
        {
            return false;
        }
        // Copies the bit pattern, so 0xFFFFFFFE becomes -2; top-down files rely on this for their
        // negative height.
        std::memcpy(&v, &u, 4);
        return true;
    }
};

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    // Writes the low byte first whatever the host's byte order, and drops everything above 16
    // bits.
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

bool Refuse(const char* name, const char* why)
{
    VLog::Log(FormatTemp("VImage::LoadBMP: '%s' refused: %s", name, why));
    return false;
}

// Bytes of one file row of `width` pixels at `bits` each, padded to 4.
int64_t FileRowBytes(int64_t width, int64_t bits)
{
    // Rounds up to whole bytes, then to a multiple of 4: 3 pixels at 24 bits are 9 bytes, padded
    // to 12; 5 pixels at 1 bit are 1 byte, padded to 4.
    return ((width * bits + 7) / 8 + 3) / 4 * 4;
}
} // namespace

VImage::~VImage() = default;

void VImage::Clear()
{
    *this = {};
}

bool VImage::Create(int32_t w, int32_t h, int32_t bpp, int32_t bits)
{
    // Clearing comes before the checks, so a refused call leaves an empty picture, not the former
    // one. Zero sides are accepted here.
    Clear();
    if (w < 0 || h < 0 || w > kMaxSide || h > kMaxSide)
    {
        return false;
    }
    paletteEntries = 256;
    if (bits >= 1 && bits <= 7)
    {
        paletteEntries = 1 << bits;
        bpp = 1;
        // Memory holds one byte per pixel, so the stride is the number of pixels the packed,
        // padded file row has room for: 5 pixels at 4 bits take 4 file bytes, which hold 8 pixels.
        stride = static_cast<int32_t>(FileRowBytes(w, bits) * 8 / bits);
    }
    else
    {
        if (bpp != 1 && bpp != 3 && bpp != 4)
        {
            return false;
        }
        stride = (w * bpp + 3) / 4 * 4;
    }
    width = w;
    height = h;
    bytesPerPixel = bpp;
    type = 0x4D42; // "BM"
    // The palette sits between headers and rows: 14 + 40 + 4 * 256 = 1078 for 256 entries, 54
    // without a palette.
    pixelOffset =
        kFileHeaderBytes + kInfoHeaderBytes + (bpp == 1 ? 4u * static_cast<uint32_t>(paletteEntries) : 0u);
    // kMaxSide keeps this within 32 bits: 16384 * 4 * 16384 is 2^30.
    imageSize = static_cast<uint32_t>(stride) * static_cast<uint32_t>(h);
    fileSize = pixelOffset + imageSize;
    headerSize = kInfoHeaderBytes;
    headerWidth = w;
    headerHeight = h;
    planes = 1;
    // A picture made with bits 1 to 7 still records 8 here, since its indices are stored as whole
    // bytes.
    bitsPerPixel = static_cast<uint16_t>(bpp * 8);
    // A short palette must be named, or readers expect all 256 entries.
    colorsUsed = bpp == 1 && paletteEntries < 256 ? static_cast<uint32_t>(paletteEntries) : 0;
    rows.assign(imageSize, 0);
    if (bpp == 1)
    {
        palette.assign(static_cast<size_t>(paletteEntries) * 4, 0);
    }
    else
    {
        paletteEntries = 0;
    }
    return true;
}

void VImage::InitFrom(const VImage& other)
{
    // Create clears this picture first, so copying from itself would wipe the source.
    if (&other == this)
    {
        return;
    }
    // With bits 0 a paletted copy starts with 256 entries, and the block below replaces them with
    // the source's. An empty source has bytesPerPixel 0, so Create refuses it and this picture
    // ends up empty.
    Create(other.width, other.height, other.bytesPerPixel, 0);
    if (!palette.empty() && !other.palette.empty())
    {
        paletteEntries = other.paletteEntries;
        palette = other.palette;
        colorsUsed = paletteEntries < 256 ? static_cast<uint32_t>(paletteEntries) : 0;
        // Both values depend on the palette length and must follow it: 16 entries put the rows at
        // 54 + 64 = 118.
        pixelOffset = kFileHeaderBytes + kInfoHeaderBytes + 4u * static_cast<uint32_t>(paletteEntries);
        fileSize = pixelOffset + imageSize;
    }
    // Copied by pixel, not as one block, because the source's stride can differ from the one
    // Create chose here.
    BlitRows(other.height, other, *this, 0, 0, other.width);
}

void VImage::Assign(const VImage& other)
{
    InitFrom(other);
}

bool VImage::LoadBMP(const char* fileName)
{
    VStreamMgr* streams = VStreamMgr::GetInstance();
    // A missing file returns quietly; only a file that was read and then refused is logged.
    if (fileName == nullptr || streams == nullptr || streams->FindSource(fileName, false) < 0)
    {
        return false;
    }
    char* buffer = nullptr;
    int64_t size = 0;
    if (!streams->ReadFile(fileName, &buffer, &size, false))
    {
        return false;
    }
    const bool ok = LoadBMPFromMemory(reinterpret_cast<const uint8_t*>(buffer), static_cast<size_t>(size));
    if (!ok)
    {
        VLog::Log(FormatTemp("VImage::LoadBMP: '%s' was not loaded", fileName));
    }
    // The picture holds its own copies by now, so the buffer can go whether or not parsing
    // succeeded.
    delete[] buffer;
    return ok;
}

bool VImage::LoadBMPFromMemory(const uint8_t* bytes, size_t size)
{
    const char* name = "memory";
    // A null pointer counts as zero bytes, so the first header read fails and nothing is
    // dereferenced.
    Reader in{bytes, bytes != nullptr ? size : 0};
    uint16_t fType = 0, fRes1 = 0, fRes2 = 0, fPlanes = 0, fBits = 0;
    uint32_t fSize = 0, fOffset = 0, fHeader = 0, fCompression = 0, fImageSize = 0, fUsed = 0, fImportant = 0;
    int32_t fWidth = 0, fHeight = 0, fXRes = 0, fYRes = 0;
    // The && chain runs left to right, so this order is the file layout itself, 54 bytes in all,
    // and it stops at the first short read.
    if (!(in.U16(fType) && in.U32(fSize) && in.U16(fRes1) && in.U16(fRes2) && in.U32(fOffset) &&
          in.U32(fHeader) && in.S32(fWidth) && in.S32(fHeight) && in.U16(fPlanes) && in.U16(fBits) &&
          in.U32(fCompression) && in.U32(fImageSize) && in.S32(fXRes) && in.S32(fYRes) && in.U32(fUsed) &&
          in.U32(fImportant)))
    {
        return Refuse(name, "the headers are cut short");
    }
    if (fType != 0x4D42)
    {
        return Refuse(name, "no \"BM\" signature");
    }
    // Later headers (108 and 124 bytes) extend the 40-byte one.
    if (fHeader != 40 && fHeader != 108 && fHeader != 124)
    {
        return Refuse(name, "unknown information header");
    }
    if (fPlanes != 1)
    {
        return Refuse(name, "more than one plane");
    }
    if (fBits != 1 && fBits != 2 && fBits != 4 && fBits != 8 && fBits != 24 && fBits != 32)
    {
        return Refuse(name, "unsupported bit count");
    }
    size_t paletteAt = kFileHeaderBytes + fHeader;
    if (fCompression == kBitFields && fBits == 32)
    {
        // Only the plain layout is read: masks at the end of a 40-byte
        // header, or inside the later headers.
        size_t masksAt = kFileHeaderBytes + kInfoHeaderBytes;
        Reader masks{bytes, size, masksAt};
        uint32_t r = 0, g = 0, b = 0;
        if (!(masks.U32(r) && masks.U32(g) && masks.U32(b)))
        {
            return Refuse(name, "the colour masks are cut short");
        }
        if (r != 0x00FF0000u || g != 0x0000FF00u || b != 0x000000FFu)
        {
            return Refuse(name, "colour masks other than 8-bit red, green, blue");
        }
        if (fHeader == kInfoHeaderBytes)
        {
            paletteAt += 12;
        }
    }
    else if (fCompression != 0)
    {
        return Refuse(name, "compressed");
    }
    // The range check must precede the negation below: the lowest 32-bit value has no positive
    // counterpart. Unlike Create, this refuses zero sides.
    if (fWidth < 1 || fWidth > kMaxSide || fHeight == 0 || fHeight < -kMaxSide || fHeight > kMaxSide)
    {
        return Refuse(name, "size out of range");
    }
    const bool topDown = fHeight < 0;
    const int32_t w = fWidth;
    const int32_t h = topDown ? -fHeight : fHeight;

    const bool paletted = fBits <= 8;
    const uint32_t maxEntries = paletted ? (1u << fBits) : 0u;
    uint32_t entries = 0;
    if (paletted)
    {
        // A stored count of 0 means the full palette, such as 16 entries at 4 bits.
        entries = fUsed != 0 ? fUsed : maxEntries;
        if (entries > maxEntries)
        {
            return Refuse(name, "more colours used than the bit count allows");
        }
        // paletteAt is compared first so that the subtraction cannot wrap; entries is at most 256
        // here, so entries * 4 cannot either.
        if (paletteAt > size || entries * 4u > size - paletteAt)
        {
            return Refuse(name, "the palette is cut short");
        }
    }
    const int64_t fileRow = FileRowBytes(w, fBits);
    // Compares the bytes needed with those left after the offset, in 64 bits. The row loop below
    // relies on this and does no bounds checks of its own.
    if (fOffset > size || static_cast<uint64_t>(fileRow) * static_cast<uint64_t>(h) > size - fOffset)
    {
        return Refuse(name, "the pixel rows are cut short");
    }
    if (paletted && fOffset < paletteAt + entries * 4u)
    {
        return Refuse(name, "the pixel rows overlap the palette");
    }

    // Decoding goes into a separate picture that is moved over this one at the end, so a refusal
    // leaves the current contents untouched.
    VImage loaded;
    // Depths below 8 pass their bit count and get a palette of 2^bits entries; 8 bits pass 0 and
    // get 256.
    if (!loaded.Create(w, h, paletted ? 1 : fBits / 8, paletted && fBits < 8 ? fBits : 0))
    {
        return Refuse(name, "size out of range");
    }
    if (paletted)
    {
        // A file may name fewer entries than the depth allows; the rest stay zero from Create.
        std::memcpy(loaded.palette.data(), bytes + paletteAt, entries * 4u);
        loaded.xResolution = fXRes;
        loaded.yResolution = fYRes;
    }
    for (int32_t fileY = 0; fileY < h; ++fileY)
    {
        const uint8_t* src = bytes + fOffset + static_cast<size_t>(fileY) * static_cast<size_t>(fileRow);
        // Memory keeps the bottom row first, as bottom-up files do.
        const int32_t memY = topDown ? h - 1 - fileY : fileY;
        uint8_t* dst = loaded.rows.data() + static_cast<size_t>(memY) * static_cast<size_t>(loaded.stride);
        if (fBits >= 8)
        {
            // Copies the pixels only; the padding in the destination row stays zero.
            std::memcpy(dst, src, static_cast<size_t>(w) * (fBits / 8));
            continue;
        }
        const int perByte = 8 / fBits;
        const uint8_t mask = static_cast<uint8_t>((1 << fBits) - 1);
        for (int32_t x = 0; x < w; ++x)
        {
            const uint8_t byte = src[x / perByte];
            // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1
            // by 0; at 1 bit, x = 10 reads byte 1 shifted by 8 - 3 = 5.
            const int shift = 8 - fBits * (x % perByte + 1);
            dst[x] = static_cast<uint8_t>((byte >> shift) & mask);
        }
    }
    *this = std::move(loaded);
    return true;
}

// Writes the header fields as they are stored, recomputing nothing, so code that changes the
// public fields must keep them consistent with the palette and rows. The order must match the
// reads in LoadBMPFromMemory.
std::vector<uint8_t> VImage::SaveBMPToMemory() const
{
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(fileSize));
    Put16(out, type);
    Put32(out, fileSize);
    Put16(out, reserved1);
    Put16(out, reserved2);
    Put32(out, pixelOffset);
    Put32(out, headerSize);
    Put32(out, static_cast<uint32_t>(headerWidth));
    Put32(out, static_cast<uint32_t>(headerHeight));
    Put16(out, planes);
    Put16(out, bitsPerPixel);
    Put32(out, compression);
    Put32(out, imageSize);
    Put32(out, static_cast<uint32_t>(xResolution));
    Put32(out, static_cast<uint32_t>(yResolution));
    Put32(out, colorsUsed);
    Put32(out, colorsImportant);
    if (bitsPerPixel == 8)
    {
        out.insert(out.end(), palette.begin(), palette.end());
    }
    // The rows already contain their padding and run bottom first, so they go out unchanged.
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

bool VImage::SaveBMP(const char* fileName) const
{
    if (fileName == nullptr || *fileName == 0)
    {
        return false;
    }
    const std::vector<uint8_t> bytes = SaveBMPToMemory();
    return platform::WriteWholeFile(platform::MapPath(fileName), bytes.data(), bytes.size());
}

VImagePixel VImage::GetPixel(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
    {
        return {};
    }
    // Turns the top-based y into a stored row: with height 3, y = 0 reads row 2.
    const size_t at = static_cast<size_t>(height - y - 1) * static_cast<size_t>(stride) +
                      static_cast<size_t>(x) * static_cast<size_t>(bytesPerPixel);
    const uint8_t* p = rows.data() + at;
    switch (bytesPerPixel)
    {
        case 4:
            return {p[0], p[1], p[2], p[3]};
        case 3:
            return {p[0], p[1], p[2], 255};
        default:
            break;
    }
    if (paletteEntries > 0 && !palette.empty())
    {
        // The modulo keeps an index beyond a short palette inside it: index 20 with 16 entries
        // reads entry 4.
        const uint8_t* e = palette.data() + static_cast<size_t>(p[0] % paletteEntries) * 4;
        return {e[0], e[1], e[2], 255};
    }
    // One-byte pixels without a palette read as opaque grey.
    return {p[0], p[0], p[0], 255};
}

// Scans the whole palette for the smallest squared distance over the three colours, ignoring the
// fourth byte. With black and white entries, (100, 100, 100) is 30000 from black and 72075 from
// white, so black wins.
uint8_t VImage::NearestEntry(uint8_t red, uint8_t green, uint8_t blue) const
{
    int best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (int i = 0; i < paletteEntries; ++i)
    {
        const uint8_t* e = palette.data() + static_cast<size_t>(i) * 4;
        const float db = static_cast<float>(e[0]) - blue;
        const float dg = static_cast<float>(e[1]) - green;
        const float dr = static_cast<float>(e[2]) - red;
        const float d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the earlier entry when two are equally near.
        if (d < bestDistance)
        {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}

// The shared write path of SetPixel and BlitRows. Positions outside the picture are ignored, so
// callers need not clip, and alpha is kept only at 4 bytes per pixel.
void VImage::StorePixel(int32_t x, int32_t y, const VImagePixel& pixel)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
    {
        return;
    }
    uint8_t* p = rows.data() + static_cast<size_t>(height - y - 1) * static_cast<size_t>(stride) +
                 static_cast<size_t>(x) * static_cast<size_t>(bytesPerPixel);
    if (bytesPerPixel >= 3)
    {
        p[0] = pixel.blue;
        p[1] = pixel.green;
        p[2] = pixel.red;
        if (bytesPerPixel == 4)
        {
            p[3] = pixel.alpha;
        }
        return;
    }
    // Without a palette the red value is stored directly as the byte.
    p[0] =
        paletteEntries > 0 && !palette.empty() ? NearestEntry(pixel.red, pixel.green, pixel.blue) : pixel.red;
}

void VImage::SetPixel(int32_t x, int32_t y, uint32_t argb)
{
    // The initialiser follows the blue, green, red, alpha member order: 0xFF102030 gives blue
    // 0x30, green 0x20, red 0x10, alpha 0xFF.
    StorePixel(x, y,
               {static_cast<uint8_t>(argb & 0xFF), static_cast<uint8_t>((argb >> 8) & 0xFF),
                static_cast<uint8_t>((argb >> 16) & 0xFF), static_cast<uint8_t>(argb >> 24)});
}

void VImage::BlitRows(int32_t rowCount, const VImage& source, VImage& destination, int32_t x, int32_t y,
                      int32_t w)
{
    // Indices are copied without comparing palettes, so the colours carry over only if both
    // palettes agree.
    const bool indices = source.bytesPerPixel == 1 && destination.bytesPerPixel == 1;
    for (int32_t row = 0; row < rowCount; ++row)
    {
        const int32_t dy = y + row;
        if (row >= source.height || dy >= destination.height)
        {
            // Both row numbers only grow, so no later row can fit either; rows above the
            // destination are skipped instead, as later ones may still land inside.
            return;
        }
        if (dy < 0)
        {
            continue;
        }
        for (int32_t col = 0; col < w && col < source.width; ++col)
        {
            const int32_t dx = x + col;
            if (dx < 0)
            {
                // Clipping on the left drops source columns and does not shift them: with x = -2,
                // columns 0 and 1 are lost and column 2 lands at 0.
                continue;
            }
            if (dx >= destination.width)
            {
                break;
            }
            if (indices)
            {
                const uint8_t index = source.rows[static_cast<size_t>(source.height - row - 1) *
                                                      static_cast<size_t>(source.stride) +
                                                  static_cast<size_t>(col)];
                destination.rows[static_cast<size_t>(destination.height - dy - 1) *
                                     static_cast<size_t>(destination.stride) +
                                 static_cast<size_t>(dx)] = index;
            }
            else
            {
                destination.StorePixel(dx, dy, source.GetPixel(col, row));
            }
        }
    }
}

bool ReadRiffPalette(const uint8_t* bytes, size_t size, std::vector<uint8_t>& entries)
{
    Reader in{bytes, bytes != nullptr ? size : 0};
    // The 24-byte check comes first because the comparisons and the two reads below depend on it.
    // The data chunk must directly follow the form type.
    if (!in.Has(24) || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "PAL ", 4) != 0 ||
        std::memcmp(bytes + 12, "data", 4) != 0)
    {
        VLog::Log("ReadRiffPalette: refused: not a RIFF palette");
        return false;
    }
    // Offset 20 holds the version, read only to step past it, then the count at 22; entries start
    // at 24.
    in.at = 20;
    uint16_t version = 0;
    uint16_t count = 0;
    in.U16(version);
    in.U16(count);
    // 256 entries need 1024 bytes after the first 24.
    if (!in.Has(static_cast<size_t>(count) * 4))
    {
        VLog::Log("ReadRiffPalette: refused: the entries are cut short");
        return false;
    }
    entries.assign(bytes + 24, bytes + 24 + static_cast<size_t>(count) * 4);
    return true;
}

bool VImage::LoadPaletteFromMemory(const uint8_t* bytes, size_t size)
{
    std::vector<uint8_t> entries;
    if (!ReadRiffPalette(bytes, size, entries))
    {
        return false;
    }
    const size_t count = entries.size() / 4;
    // Pictures without a palette and palettes of another length are turned down before anything is
    // written.
    if (palette.empty() || count != static_cast<size_t>(paletteEntries))
    {
        return false;
    }
    for (size_t i = 0; i < count; ++i)
    {
        // Swaps red and blue into the picture's byte order and zeroes the flags byte. The pixel
        // indices stay, so the picture is recoloured in place.
        palette[i * 4 + 0] = entries[i * 4 + 2];
        palette[i * 4 + 1] = entries[i * 4 + 1];
        palette[i * 4 + 2] = entries[i * 4 + 0];
        palette[i * 4 + 3] = 0;
    }
    return true;
}

void VImage::LoadPalette()
{
    VStreamMgr* streams = VStreamMgr::GetInstance();
    if (streams == nullptr || streams->FindSource(kPaletteFile, false) < 0)
    {
        return;
    }
    char* buffer = nullptr;
    int64_t size = 0;
    if (streams->ReadFile(kPaletteFile, &buffer, &size, false))
    {
        // The result is ignored on purpose of the quiet contract: a refused file leaves the
        // present palette as it was.
        LoadPaletteFromMemory(reinterpret_cast<const uint8_t*>(buffer), static_cast<size_t>(size));
    }
    // Also reached when the read fails; delete[] accepts the null the pointer started with.
    delete[] buffer;
}
