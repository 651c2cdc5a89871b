// VTextDrawArgs: a text request filled by its caller and handed to a font,
// to be drawn this frame (Draw) or measured (Measure).
#pragma once

#include "foundation/VString.h"

#include <cstdint>

class VFont;

class VTextDrawArgs
{
public:
    VTextDrawArgs() = default;

    // Queues the text on the font: with a shadow when the shadow offset is
    // not (nearly) zero. Nothing without a font.
    void Draw(VFont* font) const;
    // The size the text takes (VFont::MeasureText). With insertBreaks the
    // spaces where lines wrap become line feeds in text. Returns the byte
    // offset where layout stopped; 0 and a zero size without a font.
    int32_t Measure(VFont* font, float& width, float& height);

    VString text;
    int32_t count = -1; // bytes; below 0: the whole text
    float x = 0.0f;     // pixels of the target, y downward
    float y = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    uint32_t colour = 0xFFFFFFFFu;
    uint32_t bottomColour = 0xFFFFFFFFu;
    bool gradient = false; // the lower edge of every glyph takes bottomColour
    float boxWidth = 0.0f; // either above 0: the text wraps inside the box
    float boxHeight = 0.0f;
    bool insertBreaks = false; // Measure only
    float letterSpacing = 0.0f;
    float lineSpacing = 1.0f;
    float shadowX = 0.0f;
    float shadowY = 0.0f;
    uint32_t outlineColour = 0xFF000000u; // kept; drawing does not read it

private:
    int32_t ByteCount() const;
};
