// VTextEntry: one string a font draws this frame, pointing into the font's
// per-frame text buffer. length bounds the layout (image codes may hold
// zero bytes; the copy also ends in one).
#pragma once

#include <cstdint>

struct VTextEntry
{
    const char* text = nullptr;
    int32_t length = 0;
    float x = 0.0f;
    float y = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float boxWidth = 0.0f;
    float boxHeight = 0.0f;
    float letterSpacing = 0.0f;
    float lineSpacing = 1.0f;
    uint32_t topColour = 0xFFFFFFFFu;
    uint32_t bottomColour = 0xFFFFFFFFu;
};

// Where and how a queued string is laid out (VFont::QueueText).
struct VTextQueueParams
{
    float x = 0.0f; // pixels of the target, y downward
    float y = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    uint32_t colour = 0xFFFFFFFFu;
    uint32_t bottomColour = 0xFFFFFFFFu; // used with the gradient flag
    float boxWidth = 0.0f;               // either above 0: wrap inside the box
    float boxHeight = 0.0f;
    float letterSpacing = 0.0f; // extra advance, a fraction of the line height
    float lineSpacing = 1.0f;   // line advance, a multiple of the line height
    // Point at the copy the font's previous queue call made when it was of
    // this same text pointer, instead of copying again.
    bool reuse = false;
};
