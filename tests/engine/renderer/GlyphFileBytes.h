// Test helper: the bytes of a ".uv" glyph file. The current form starts with
// "font" and a version and has two-byte codes; the old form has neither mark
// nor version and one-byte codes. The metrics after the line height are zero
// or, numbered, each byte its own offset in the block.
#pragma once

#include "renderer/GlyphFile.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace glyphbytes
{

struct GlyphRecord
{
    uint16_t code;
    uint32_t width;
    float u0, v0, u1, v1;
    int32_t left, right;
};

inline void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
    {
        out.push_back(static_cast<uint8_t>(v >> (8 * k)));
    }
}

inline void PutFloat(std::vector<uint8_t>& out, float f)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    Put32(out, bits);
}

struct GlyphFileForm
{
    bool oldForm = false;
    uint32_t version = 1;
    bool numberedMetrics = false;
};

inline std::vector<uint8_t> GlyphFileBytes(const GlyphFileForm& form, int32_t lineHeight,
                                           const std::vector<GlyphRecord>& records)
{
    std::vector<uint8_t> out;
    if (!form.oldForm)
    {
        out = {'f', 'o', 'n', 't'};
        Put32(out, form.version);
    }
    Put32(out, static_cast<uint32_t>(records.size()));
    Put32(out, static_cast<uint32_t>(lineHeight));
    for (size_t k = 4; k < kGlyphMetricsBytes; ++k)
    {
        out.push_back(form.numberedMetrics ? static_cast<uint8_t>(k) : 0);
    }
    for (const GlyphRecord& r : records)
    {
        out.push_back(static_cast<uint8_t>(r.code));
        if (!form.oldForm)
        {
            out.push_back(static_cast<uint8_t>(r.code >> 8));
        }
        Put32(out, r.width);
        PutFloat(out, r.u0);
        PutFloat(out, r.v0);
        PutFloat(out, r.u1);
        PutFloat(out, r.v1);
        Put32(out, static_cast<uint32_t>(r.left));
        Put32(out, static_cast<uint32_t>(r.right));
    }
    return out;
}

} // namespace glyphbytes
