// VFont: a bitmap font and the text it draws this frame.
//
// A font owns its glyph table (from a ".uv" glyph file), one dynamic buffer
// set of 512 glyph quads and a queue of the strings asked for this frame,
// whose bytes are copied into an 8192-byte per-frame buffer. Code queues
// text during the frame (QueueText, QueueTextShadowed or VTextDrawArgs);
// when the render path reaches the font's group, Draw lays every queued
// string out into quads and draws them in batches of at most 512. The queue
// empties after the draw and at every frame start (tick group 1).
//
// Text is UTF-8 and may hold 13-byte inline image codes (0x7F, set id, image
// id, raw flag, three spare bytes), drawn by the sheet the glyph-set registry
// gives for the set and the font's variant of it, one line high. Layout is
// bounded by each string's byte count: an image code is taken only when its
// 12 bytes follow within it, and a broken UTF-8 sequence is one replacement
// glyph (the font's U+FFFD, else its '?').
//
// Positions are pixels of the target with y downward; quads are written with
// y flipped and half a pixel off. The material (whose effect samples the
// font's sheet) is set by the owner. Main thread only.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VMap.h"
#include "foundation/VTickable.h"
#include "renderer/GlyphFile.h"
#include "renderer/VGlyph.h"
#include "renderer/VRenderableInterface.h"
#include "renderer/VTextEntry.h"

#include <cstddef>
#include <cstdint>
#include <string>

class VSpriteBatch;
struct VSpriteRect;

class VFont : public VRenderableInterface, public VTickable
{
    VOST_RTTI(VFont, VRenderableInterface)
public:
    static constexpr int32_t kTextBufferBytes = 8192;
    static constexpr int32_t kMaxQuads = 512;
    static constexpr int32_t kMaxVertices = kMaxQuads * 4;
    static constexpr int32_t kIndexCount = kMaxQuads * 6;
    // Streams of the set, in this order.
    static constexpr int32_t kPositionStream = 0; // x, y, z floats, pixels
    static constexpr int32_t kUvStream = 1;       // the glyph's sheet coordinates
    static constexpr int32_t kBoxStream = 2;      // 0-1 down, inset across for narrow glyphs
    static constexpr int32_t kColourStream = 3;   // ARGB
    static constexpr const char* kOverflowMessage = "Font rendering exceeded maximum characters per frame.";

    // Registers for frame start and makes the buffers; no glyphs yet.
    VFont();
    ~VFont() override;

    // Reads a ".uv" file through the stream manager; false (and no glyphs)
    // when it is missing (after the stream manager's box) or damaged.
    bool Load(const char* fileName);
    // The same from bytes; false with the reason.
    bool LoadFromBytes(const uint8_t* bytes, size_t size, std::string& error);

    // Queues byteCount bytes of text. Nothing for a null text or a count
    // below 1. A request that would overflow this frame's buffer is refused;
    // the first refusal of a frame logs kOverflowMessage as a "Dev Error".
    void QueueText(const VTextQueueParams& params, bool gradient, const char* text, int32_t byteCount);
    // The shadow (opaque colour's alpha on black, no gradient) at the offset,
    // then the text; both share one copy.
    void QueueTextShadowed(const char* text, int32_t byteCount, float x, float y, float scaleX, float scaleY,
                           uint32_t colour, uint32_t bottomColour, bool gradient, float boxWidth,
                           float boxHeight, float letterSpacing, float lineSpacing, float shadowX,
                           float shadowY);

    // Lays out at most maxCharacters characters (below 0: all) of byteCount
    // bytes (-1: the engine length of the text) without drawing: the width of the widest
    // line and the height of the lines, in pixels. Returns the byte offset
    // where layout stopped. With insertBreaks the byte before each wrapped
    // word (its space) becomes a line feed.
    int32_t MeasureText(char* text, int32_t byteCount, int32_t maxCharacters, float& width, float& height,
                        float scaleX, float scaleY, float boxWidth, float boxHeight, float letterSpacing,
                        float lineSpacing, bool insertBreaks);
    int32_t MeasureText(const char* text, int32_t byteCount, int32_t maxCharacters, float& width,
                        float& height, float scaleX = 1.0f, float scaleY = 1.0f, float boxWidth = 0.0f,
                        float boxHeight = 0.0f, float letterSpacing = 0.0f, float lineSpacing = 1.0f);

    // The draw slot: every queued string into quads, drawn in batches.
    void Draw(VRenderer* renderer, VRenderableInterface* instance) override;
    void BuildGlyphQuads(VRenderer* renderer, VRenderableInterface* instance);
    // Frame start: the queue and the buffer empty.
    void ResetFrame();

    // The dynamic-resource part: drop the buffers before a reset, make them after.
    void Release() override;
    void Renew() override;
    void CreateBuffers();
    void ReleaseBuffers();

    // The tickable part: nothing per tick; PostTick is the frame-start reset.
    void Tick(float dt, uint8_t passMask) override;
    void PostTick(float dt, uint8_t passMask) override;

    // The glyph of a code, or null. A missing replacement character falls
    // back to the font's '?'.
    const VGlyph* FindGlyph(uint16_t code) const;
    int32_t GetLineHeight() const { return lineHeight; }
    const uint8_t* GetMetrics() const { return metrics; }
    int32_t GetGlyphCount() const { return glyphs.GetCount(); }
    const VArray<VTextEntry>& GetEntries() const { return entries; }
    int32_t GetTextUsed() const { return textUsed; }
    const char* GetTextBuffer() const { return textBuffer; }
    // Vertices of the last batch drawn and the batches of the last draw.
    int32_t GetLastBatchVertices() const { return mLastBatchVertices; }
    int32_t GetLastDrawBatches() const { return mLastDrawBatches; }

    // Which variant of a glyph set this font's inline images use.
    VMap<HashedString, HashedString> glyphSetVariants;
    // Inline images keep their own colours (except in shadows).
    bool keepImageColours = false;

protected:
    struct ImageRef
    {
        VSpriteBatch* sheet = nullptr;
        HashedString cell;
        float width = 0.0f; // the cell's width in line heights
    };
    // The image an inline code names, or no sheet when it is not found.
    ImageRef FindImage(const char* code);
    float GlyphAdvance(const VGlyph& glyph, float scaleX, float letterSpacing) const;
    float ImageAdvance(const ImageRef& image, float scaleX, float letterSpacing) const;
    // Width of the word at pos (glyphs and images up to white space, a
    // control byte, the end or the terminator).
    float MeasureWord(const char* text, int32_t pos, int32_t length, float scaleX, float letterSpacing,
                      bool utf8);
    // Lays the entry out from byte pos into the locked streams; stops when
    // the batch is full. Returns the byte to resume at, or -1 when the entry
    // is done.
    int32_t LayOutEntry(const VTextEntry& entry, int32_t pos, float& penX, float& penY, uint8_t* streams[4],
                        int32_t& written, bool utf8);

    uint8_t metrics[kGlyphMetricsBytes] = {};
    int32_t lineHeight = 0;
    VMap<uint16_t, VGlyph> glyphs;
    VArray<VTextEntry> entries;
    int32_t lastTextLength = 0;
    const char* lastText = nullptr;
    char textBuffer[kTextBufferBytes] = {};
    int32_t textUsed = 0;
    bool mOverflowLogged = false;
    int32_t mLastBatchVertices = 0;
    int32_t mLastDrawBatches = 0;
};
