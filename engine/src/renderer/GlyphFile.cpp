// The ".uv" glyph file reader.
#include "renderer/GlyphFile.h"

#include <cstring>

namespace
{

// Decodes both forms of glyph file with one loop; they differ in the start offset and in whether a
// code takes one or two bytes. The header and the count are checked against the size before the
// glyph map receives anything, so a refused file leaves it empty.
constexpr size_t kRecordBytes = 30;
constexpr size_t kOldRecordBytes = 29;

uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

float F32(const uint8_t* p)
{
    const uint32_t bits = U32(p);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int32_t I32(const uint8_t* p)
{
    return static_cast<int32_t>(U32(p));
}

} // namespace

bool ReadGlyphFile(const uint8_t* bytes, size_t size, GlyphFile& out, std::string& error)
{
    out.oldForm = false;
    std::memset(out.metrics, 0, sizeof out.metrics);
    out.lineHeight = 0;
    out.glyphs.Clear();
    size_t at = 0;
    if (size >= 8 && std::memcmp(bytes, "font", 4) == 0)
        at = 8;
    else
        out.oldForm = true;
    // at is 8 only when size is at least 8, so the subtraction cannot wrap.
    if (size - at < 4 + kGlyphMetricsBytes)
    {
        error = "the glyph file is too short for its header";
        return false;
    }
    const uint32_t count = U32(bytes + at);
    at += 4;
    const size_t record = out.oldForm ? kOldRecordBytes : kRecordBytes;
    // Checked before reading so a damaged count cannot run past the end.
    if (count > (size - at - kGlyphMetricsBytes) / record)
    {
        error = "the glyph file holds " + std::to_string(count) + " glyphs but has room for fewer";
        return false;
    }
    std::memcpy(out.metrics, bytes + at, kGlyphMetricsBytes);
    out.lineHeight = I32(bytes + at);
    at += kGlyphMetricsBytes;
    for (uint32_t k = 0; k < count; ++k, at += record)
    {
        const uint8_t* p = bytes + at;
        uint16_t code = p[0];
        if (!out.oldForm)
        {
            code = static_cast<uint16_t>(p[0] | (p[1] << 8));
            ++p;
        }
        // Steps past the code's last byte, so p is at the width in both forms: offset 1 in the
        // old, 2 in the new.
        ++p;
        VGlyph glyph;
        glyph.width = static_cast<float>(U32(p));
        glyph.uLeft = F32(p + 4);
        glyph.vTop = F32(p + 8);
        glyph.uRight = F32(p + 12);
        glyph.vBottom = F32(p + 16);
        glyph.leftBearing = static_cast<float>(I32(p + 20));
        glyph.rightBearing = static_cast<float>(I32(p + 24));
        out.glyphs.Set(code, glyph);
    }
    return true;
}
