// Test helper: where a line of text lands, laid out the way the font lays it
// out (each glyph's sheet cell at its pen place, the pen moving on by width
// and bearings), so picture tests can build the pixels they expect.
#pragma once

#include "renderer/DdsReader.h"
#include "renderer/GlyphFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace glyphcells
{

// Rows of a glyph cell in the engine font.
constexpr int kCellRows = 8;

// Calls pixel(x, y, alpha) for every pixel of every glyph cell of the line
// started at (pen, top), alpha being the sheet's coverage there. Fails on a
// character the file has no glyph for.
template <typename PixelFn>
::testing::AssertionResult ForEachGlyphPixel(const GlyphFile& file, const DdsImage& sheet, const char* line,
                                             float pen, int top, PixelFn&& pixel)
{
    for (const char* c = line; *c != 0; ++c)
    {
        const auto* node = file.glyphs.Find(static_cast<uint16_t>(static_cast<uint8_t>(*c)));
        if (node == nullptr)
        {
            return ::testing::AssertionFailure() << "no glyph for '" << *c << "'";
        }
        const VGlyph& g = node->value;
        const auto left = static_cast<int>(pen + g.leftBearing);
        const auto u0 = static_cast<int>(std::lround(g.uLeft * static_cast<float>(sheet.width)));
        const auto v0 = static_cast<int>(std::lround(g.vTop * static_cast<float>(sheet.height)));
        for (int y = 0; y < kCellRows; ++y)
        {
            for (int x = 0; x < static_cast<int>(g.width); ++x)
            {
                pixel(left + x, top + y, sheet.levelData[0][4 * ((v0 + y) * sheet.width + u0 + x) + 3]);
            }
        }
        pen = static_cast<float>(left) + g.width + g.rightBearing;
    }
    return ::testing::AssertionSuccess();
}

} // namespace glyphcells
