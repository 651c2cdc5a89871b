// Fonts: the glyph table, the per-frame text queue, layout and the glyph quads.
#include "renderer/VFont.h"

#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "foundation/VStreamMgr.h"
#include "foundation/VString.h"
#include "foundation/VTickMgr.h"
#include "platform/GraphicsDevice.h"
#include "renderer/Utf8Char.h"
#include "renderer/VGlyphSetMgr.h"
#include "renderer/VIndexBuffer.h"
#include "renderer/VRenderer.h"
#include "renderer/VSpriteBatch.h"
#include "renderer/VVertexBufferSet.h"
#include "renderer/VertexStreamWrite.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using vertexstream::Put2;
using vertexstream::Put3;
using vertexstream::PutColour;

namespace
{
// Queues text, lays it out and draws it as textured glyph quads. QueueText copies the bytes into
// textBuffer and adds an entry pointing at them. BuildGlyphQuads locks the vertex streams, has
// LayOutEntry write four vertices a glyph, and draws a batch when the streams are full or the
// queue ends. MeasureText follows the same wrapping rules without writing vertices, so a change to
// one needs the same change in the other. Both step through the text with Classify, and images
// inside text go to sprite batches. The text buffer starts over after a draw and at PostTick.
constexpr uint8_t kFrameStartGroup = 1;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// Skip stands for bytes that take no room and draw nothing, such as a tab. MeasureText still
// counts them as characters.
enum class StepKind
{
    End,
    Glyph,
    Image,
    LineBreak,
    Skip,
};

// The bytes field says how far to move on. It is 0 for End, so a loop has to stop there and not
// add it. The code field is filled for Glyph steps.
struct Step
{
    StepKind kind = StepKind::End;
    int32_t bytes = 0;
    uint16_t code = 0;
};

// Tests the first byte of a character. Later bytes of a multi-byte character do not come through
// here, because Classify steps over them using the decoder's byte count.
bool IsGlyphByte(uint8_t b)
{
    if (b == VString::kImageCodeByte || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
    {
        return false;
    }
    return b >= 32 || (b & 0x80) != 0;
}

// Bytes 9 to 13 and the space end a word. The line feed is byte 10, so a word does not run across
// a line break.
bool IsWhiteSpace(uint8_t b)
{
    return (b >= 9 && b <= 13) || b == 32;
}

// What the byte at pos starts. Nothing at or past length is read.
Step Classify(const char* text, int32_t pos, int32_t length, bool utf8)
{
    Step step;
    if (pos >= length)
    {
        return step;
    }
    const auto b = static_cast<uint8_t>(text[pos]);
    if (b == 0)
    {
        return step;
    }
    if (b == VString::kImageCodeByte)
    {
        // A code whose payload was cut off is a lone control byte.
        if (length - pos >= VString::kImageCodeLength)
        {
            return {StepKind::Image, VString::kImageCodeLength, 0};
        }
        return {StepKind::Skip, 1, 0};
    }
    if (b == '\n')
    {
        return {StepKind::LineBreak, 1, 0};
    }
    if (!IsGlyphByte(b))
    {
        return {StepKind::Skip, 1, 0};
    }
    int32_t bytes = 0;
    const uint16_t code = DecodeTextChar(text + pos, bytes, length - pos, utf8);
    // At least one byte is consumed even when the decoder reports none; otherwise the layout loops
    // would stay on the same byte for ever.
    return {StepKind::Glyph, bytes > 0 ? bytes : 1, code};
}

// Text counts as UTF-8 when no application is stored. Callers read this once and pass it down, so
// one measuring or drawing run decodes all its text the same way.
bool TextIsUtf8()
{
    const VCoreApp* app = VCoreApp::GetStored();
    return app == nullptr || app->UseUtf8Text();
}

} // namespace

VFont::VFont()
{
    entries.SetFixed(true);
    groupMask = kFrameStartGroup;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, kFrameStartGroup);
    }
    CreateBuffers();
}

VFont::~VFont()
{
    ReleaseBuffers();
    if (VRenderer* renderer = VRenderer::GetExisting())
    {
        renderer->RemoveDynamicResource(this);
    }
}

bool VFont::Load(const char* fileName)
{
    char* bytes = nullptr;
    int64_t size = -1;
    VStreamMgr* streams = VStreamMgr::GetInstance();
    if (streams == nullptr || !streams->ReadFile(fileName, &bytes, &size, true))
    {
        // A file that cannot be read also drops the glyphs of an earlier Load.
        glyphs.Clear();
        lineHeight = 0;
        return false;
    }
    const std::unique_ptr<char[]> owned(bytes);
    std::string error;
    if (!LoadFromBytes(reinterpret_cast<const uint8_t*>(bytes), static_cast<size_t>(size), error))
    {
        VLog::Log(std::string("Dev Error: ") + fileName + ": " + error);
        return false;
    }
    return true;
}

// On failure the glyph table is emptied and the line height becomes 0, but metrics are still
// overwritten with what the reader left in file.
bool VFont::LoadFromBytes(const uint8_t* bytes, size_t size, std::string& error)
{
    GlyphFile file;
    const bool ok = ReadGlyphFile(bytes, size, file, error);
    std::memcpy(metrics, file.metrics, sizeof(metrics));
    lineHeight = ok ? file.lineHeight : 0;
    glyphs.Clear();
    if (ok)
    {
        glyphs.CopyFrom(file.glyphs);
    }
    return ok;
}

void VFont::CreateBuffers()
{
    // Twelve bytes a vertex is the widest of the four streams, so one zeroed block is large enough
    // to serve as the source for all of them.
    const std::vector<uint8_t> zeros(static_cast<size_t>(kMaxVertices) * 12, 0);
    // The order of these elements fixes the stream numbers, and it has to agree with the stream
    // constants LayOutEntry writes through.
    const VVertexElement elements[4] = {
        {zeros.data(), 12, kUsagePosition, true},
        {zeros.data(), 8, kUsageTexCoord0, true},
        {zeros.data(), 8, kUsageTexCoord0 + 1, true},
        {zeros.data(), 4, kUsageColor, true},
    };
    // Renew comes here as well, so buffers from an earlier call are released before new ones are
    // made.
    ReleaseBuffers();
    vertexBufferSet = (new VVertexBufferSet())->Create(elements, 4, kMaxVertices);
    std::vector<uint16_t> indices(kIndexCount);
    for (int32_t i = 0; i < kMaxQuads; ++i)
    {
        // Each quad uses its own four vertices and six indices: quad 1 starts at vertex 4 and gets
        // 4, 6, 5, 5, 6, 7. Indices are 16 bits wide, so kMaxVertices cannot go above 65536.
        const auto a = static_cast<uint16_t>(4 * i);
        uint16_t* q = &indices[static_cast<size_t>(6 * i)];
        q[0] = a;
        q[1] = static_cast<uint16_t>(a + 2);
        q[2] = static_cast<uint16_t>(a + 1);
        q[3] = static_cast<uint16_t>(a + 1);
        q[4] = static_cast<uint16_t>(a + 2);
        q[5] = static_cast<uint16_t>(a + 3);
    }
    indexBuffer = (new VIndexBuffer())->Create(kIndexCount, indices.data());
    if (VRenderer* renderer = VRenderer::GetInstance())
    {
        renderer->AddDynamicResource(this);
    }
}

void VFont::ReleaseBuffers()
{
    ReleaseGeometry();
}

// Only the device buffers go. The glyph table, the queued entries and their text stay as they are,
// so text queued before a reset can still be drawn after Renew.
void VFont::Release()
{
    ReleaseBuffers();
}

void VFont::Renew()
{
    CreateBuffers();
}

void VFont::Tick(float, uint8_t)
{
}

void VFont::PostTick(float, uint8_t)
{
    ResetFrame();
}

// The remembered pointer is cleared together with textUsed. Otherwise a reuse request could match
// a copy whose bytes newer text has already overwritten.
void VFont::ResetFrame()
{
    textUsed = 0;
    entries.RemoveAll();
    lastTextLength = 0;
    lastText = nullptr;
    mOverflowLogged = false;
}

// Copies the text, so the caller may change its own buffer afterwards. Null or empty text is
// ignored. Reuse compares the pointer and length, not the bytes, so it suits a repeat call made
// before the text has changed.
void VFont::QueueText(const VTextQueueParams& params, bool gradient, const char* text, int32_t byteCount)
{
    if (text == nullptr || byteCount < 1)
    {
        return;
    }
    VTextEntry entry;
    // The copy of the same pointer made by the previous call; its length must
    // match too, or a longer request would read past that copy.
    if (params.reuse && text == lastText && lastTextLength == byteCount + 1 && textUsed >= lastTextLength)
    {
        // The last copy ends at textUsed. After "abc" was stored at offset 0, textUsed and
        // lastTextLength are both 4, so the entry points at offset 0 again.
        entry.text = textBuffer + (textUsed - lastTextLength);
        entry.length = byteCount;
    }
    else
    {
        // The extra byte is for the closing zero: "abc" needs 4 bytes. Text that does not fit is
        // refused whole, not cut short.
        if (textUsed + byteCount + 1 > kTextBufferBytes)
        {
            // Once per frame: a loop of refused requests must not flood the log.
            if (!mOverflowLogged)
            {
                mOverflowLogged = true;
                VLog::Log(std::string("Dev Error: ") + kOverflowMessage);
            }
            // A refused text left no copy behind, so a following reuse request must not match an
            // older one.
            lastText = nullptr;
            lastTextLength = 0;
            return;
        }
        char* copy = textBuffer + textUsed;
        std::memcpy(copy, text, static_cast<size_t>(byteCount));
        copy[byteCount] = 0;
        lastText = text;
        lastTextLength = byteCount + 1;
        textUsed += byteCount + 1;
        entry.text = copy;
        entry.length = byteCount;
    }
    entry.x = params.x;
    entry.y = params.y;
    entry.scaleX = params.scaleX;
    entry.scaleY = params.scaleY;
    entry.boxWidth = params.boxWidth;
    entry.boxHeight = params.boxHeight;
    entry.letterSpacing = params.letterSpacing;
    entry.lineSpacing = params.lineSpacing;
    entry.topColour = params.colour;
    // Without a gradient the bottom colour of the request is ignored and both edges get the same
    // colour.
    entry.bottomColour = gradient ? params.bottomColour : params.colour;
    entries.Add(entry);
}

// Queues the text twice, the shadow first so that its quads are written before those of the text
// itself. The first call makes a fresh copy and the second reuses it, so a shadowed text takes up
// buffer space once.
void VFont::QueueTextShadowed(const char* text, int32_t byteCount, float x, float y, float scaleX,
                              float scaleY, uint32_t colour, uint32_t bottomColour, bool gradient,
                              float boxWidth, float boxHeight, float letterSpacing, float lineSpacing,
                              float shadowX, float shadowY)
{
    VTextQueueParams params;
    params.x = x + shadowX;
    params.y = y + shadowY;
    params.scaleX = scaleX;
    params.scaleY = scaleY;
    // Keeps the alpha and blacks out the rest: 0x80FF2010 becomes 0x80000000, so the shadow fades
    // with its text.
    params.colour = colour & 0xFF000000u;
    params.bottomColour = params.colour;
    params.boxWidth = boxWidth;
    params.boxHeight = boxHeight;
    params.letterSpacing = letterSpacing;
    params.lineSpacing = lineSpacing;
    params.reuse = false;
    QueueText(params, false, text, byteCount);
    params.x = x;
    params.y = y;
    params.colour = colour;
    params.bottomColour = bottomColour;
    params.reuse = true;
    QueueText(params, gradient, text, byteCount);
}

// The replacement character falls back to the question mark. Other missing codes return null, and
// the callers then give them no width and draw nothing.
const VGlyph* VFont::FindGlyph(uint16_t code) const
{
    if (const auto* node = glyphs.Find(code))
    {
        return &node->value;
    }
    if (code == kReplacementChar)
    {
        if (const auto* node = glyphs.Find(static_cast<uint16_t>('?')))
        {
            return &node->value;
        }
    }
    return nullptr;
}

// Decodes an image code: a marker byte, four bytes of set id, four bytes of glyph id and a raw
// flag at offset 9. Classify has already checked that the whole code lies within the text. When
// the manager, the sheet or the cell is missing, the result has a null sheet, which callers treat
// as no width and nothing to draw.
VFont::ImageRef VFont::FindImage(const char* code)
{
    ImageRef image;
    VGlyphSetMgr* sets = VGlyphSetMgr::GetExisting();
    if (sets == nullptr)
    {
        return image;
    }
    uint32_t setId = 0;
    uint32_t glyphId = 0;
    // The ids can start at an odd address inside the text, so they are copied out instead of being
    // read through a pointer cast.
    std::memcpy(&setId, code + 1, sizeof(setId));
    std::memcpy(&glyphId, code + 5, sizeof(glyphId));
    const bool raw = code[9] != 0;
    HashedString set(setId);
    // A raw code names its set directly. Otherwise the device is resolved first and the alias
    // lookup works on that result, so the two calls cannot be swapped freely.
    if (!raw)
    {
        sets->ResolveDevice(set);
        sets->ResolveAlias(set);
    }
    // FindOrAdd puts an entry in glyphSetVariants for a set it has not met, so even measuring text
    // can change this map.
    const HashedString variant = glyphSetVariants.FindOrAdd(set)->value;
    VSpriteBatch* sheet = sets->FindGlyph(set, variant);
    const HashedString cell(glyphId);
    if (sheet == nullptr || !sheet->HasRect(cell))
    {
        return image;
    }
    image.sheet = sheet;
    image.cell = cell;
    image.width = sheet->GetRect(cell).width;
    return image;
}

// Letter spacing is a fraction of the line height. With a line of 16, scale 2, bearings of 1 and
// 1, width 8 and spacing 0.125, the advance is 2 * 10 + 0.125 * 16 * 2 = 24.
float VFont::GlyphAdvance(const VGlyph& glyph, float scaleX, float letterSpacing) const
{
    const auto line = static_cast<float>(lineHeight);
    return scaleX * (glyph.leftBearing + glyph.width + glyph.rightBearing) + letterSpacing * line * scaleX;
}

// An image's width is in line heights, not pixels: 1.5 with a line of 16, scale 2 and no letter
// spacing advances 48.
float VFont::ImageAdvance(const ImageRef& image, float scaleX, float letterSpacing) const
{
    if (image.sheet == nullptr)
    {
        return 0.0f;
    }
    const auto line = static_cast<float>(lineHeight);
    return image.width * line * scaleX + letterSpacing * line * scaleX;
}

// Measures from pos to the next white space, so in the middle of a word it returns the part still
// to come. As the pen moves on by the same amount, pen plus remainder stays the same and a word
// that fitted at its start is not broken later. On white space the result is 0.
float VFont::MeasureWord(const char* text, int32_t pos, int32_t length, float scaleX, float letterSpacing,
                         bool utf8)
{
    float width = 0.0f;
    while (pos < length && !IsWhiteSpace(static_cast<uint8_t>(text[pos])))
    {
        const Step step = Classify(text, pos, length, utf8);
        if (step.kind == StepKind::Glyph)
        {
            if (const VGlyph* glyph = FindGlyph(step.code))
            {
                width += GlyphAdvance(*glyph, scaleX, letterSpacing);
            }
        }
        else if (step.kind == StepKind::Image)
        {
            width += ImageAdvance(FindImage(text + pos), scaleX, letterSpacing);
        }
        else
        {
            break;
        }
        pos += step.bytes;
    }
    return width;
}

int32_t VFont::MeasureText(const char* text, int32_t byteCount, int32_t maxCharacters, float& width,
                           float& height, float scaleX, float scaleY, float boxWidth, float boxHeight,
                           float letterSpacing, float lineSpacing)
{
    // Without insertBreaks nothing is written.
    return MeasureText(const_cast<char*>(text), byteCount, maxCharacters, width, height, scaleX, scaleY,
                       boxWidth, boxHeight, letterSpacing, lineSpacing, false);
}

// Returns the byte offset where measuring stopped, which is less than the length when the box or
// maxCharacters ran out. Width is that of the widest line. Height is one full line plus a spaced
// step for each further line: with a line of 16, spacing 1.25 and scale 1, three lines give 16 +
// 20 + 20 = 56. A null text has no width but still one line of height.
int32_t VFont::MeasureText(char* text, int32_t byteCount, int32_t maxCharacters, float& width, float& height,
                           float scaleX, float scaleY, float boxWidth, float boxHeight, float letterSpacing,
                           float lineSpacing, bool insertBreaks)
{
    const float lineStep = static_cast<float>(lineHeight) * scaleY;
    const float advanceLine = lineSpacing * lineStep;
    width = 0.0f;
    height = lineStep;
    if (text == nullptr)
    {
        return 0;
    }
    const int32_t length = byteCount < 0 ? StrLength(text) : byteCount;
    // One positive side is enough to turn wrapping on, and from then on both limits apply, the
    // zero one included.
    const bool wrapping = boxWidth > 0.0f || boxHeight > 0.0f;
    const bool utf8 = TextIsUtf8();
    float lineWidth = 0.0f;
    int32_t characters = 0;
    int32_t pos = 0;
    // Callers pass -1 for "the whole text", as they do for the byte count.
    if (maxCharacters < 0)
    {
        maxCharacters = INT32_MAX;
    }
    while (characters < maxCharacters)
    {
        const Step step = Classify(text, pos, length, utf8);
        if (step.kind == StepKind::End)
        {
            break;
        }
        if (wrapping)
        {
            const float word = MeasureWord(text, pos, length, scaleX, letterSpacing, utf8);
            // The line just opened does not fit, so its step is taken back. With a box of 30 and
            // lines of 10, the fourth line makes 40 > 30 and the result returns to 30.
            if (boxHeight < height)
            {
                height = std::max(0.0f, height - advanceLine);
                break;
            }
            if (boxWidth + 0.0f < lineWidth + word)
            {
                // A word that does not fit an empty line never will: the box
                // is full here (wrapping it again would loop for as long as
                // the box is high, or for ever when lines do not advance).
                if (lineWidth == 0.0f)
                {
                    break;
                }
                width = std::max(width, lineWidth);
                lineWidth = 0.0f;
                height += advanceLine;
                // The white space before the wrapped word becomes the line break, so the text
                // keeps its length and later breaks at the same place without a box.
                if (insertBreaks && pos > 0 && IsWhiteSpace(static_cast<uint8_t>(text[pos - 1])))
                {
                    text[pos - 1] = '\n';
                }
                // The position has not moved, so the same word is tried again on the new line.
                // There lineWidth is 0, and a second failure ends the loop.
                continue;
            }
        }
        switch (step.kind)
        {
            case StepKind::Glyph:
                if (const VGlyph* glyph = FindGlyph(step.code))
                {
                    lineWidth += GlyphAdvance(*glyph, scaleX, letterSpacing);
                }
                break;
            case StepKind::Image:
                lineWidth += ImageAdvance(FindImage(text + pos), scaleX, letterSpacing);
                break;
            case StepKind::LineBreak:
                width = std::max(width, lineWidth);
                height += advanceLine;
                lineWidth = 0.0f;
                break;
            default:
                break;
        }
        pos += step.bytes;
        // An image code, a line break and a skipped byte each count as one character, whatever
        // their length in bytes.
        ++characters;
    }
    width = std::max(width, lineWidth);
    return pos;
}

// Writes an entry's quads from pos onward. It returns -1 when the entry is finished, by the end of
// its text or a full box, and otherwise the position of the glyph that found the streams full. The
// caller passes that position back with the same pen, so the next batch goes on in the middle of a
// line. Images go to their sheet's queue and use none of the font's vertices.
int32_t VFont::LayOutEntry(const VTextEntry& entry, int32_t pos, float& penX, float& penY,
                           uint8_t* streams[4], int32_t& written, bool utf8)
{
    const auto line = static_cast<float>(lineHeight);
    const float lineStep = line * entry.scaleY;
    const float advanceLine = entry.lineSpacing * lineStep;
    const bool wrapping = entry.boxWidth > 0.0f || entry.boxHeight > 0.0f;
    for (;;)
    {
        const Step step = Classify(entry.text, pos, entry.length, utf8);
        if (step.kind == StepKind::End)
        {
            return -1;
        }
        if (wrapping)
        {
            const float word =
                MeasureWord(entry.text, pos, entry.length, entry.scaleX, entry.letterSpacing, utf8);
            // Vertical positions are negative downwards here. With y 100, box height 30 and lines
            // of 10, the third line ends at -130 and still fits; the fourth would end at -140,
            // below -130, and stops the entry.
            if (-(entry.boxHeight + entry.y) > penY - lineStep)
            {
                return -1;
            }
            if (entry.boxWidth + entry.x < word + penX)
            {
                // As in measuring: a word too wide for an empty line fills the box.
                if (penX == entry.x)
                {
                    return -1;
                }
                penX = entry.x;
                penY -= advanceLine;
                continue;
            }
        }
        if (step.kind == StepKind::LineBreak)
        {
            penX = entry.x;
            penY -= advanceLine;
        }
        else if (step.kind == StepKind::Glyph)
        {
            if (const VGlyph* glyph = FindGlyph(step.code))
            {
                // Tested before anything is written or the pen moves, so the glyph can be laid out
                // again in the next batch. Four vertices go in at a time, so kMaxVertices has to
                // be a multiple of four.
                if (written >= kMaxVertices)
                {
                    return pos; // the batch is full: this glyph opens the next
                }
                const float left = penX + entry.scaleX * glyph->leftBearing;
                const float right = left + entry.scaleX * glyph->width;
                const float top = penY + 0.5f;
                const float bottom = penY - lineStep + 0.5f;
                // Places the glyph in the middle of a square one line high. With a line of 16 and
                // a width of 8, m is 0.25 and the box coordinate runs from 0.25 to 0.75. A line
                // height of 0 would divide by zero, hence the test.
                const float m = lineHeight > 0 ? (line - glyph->width) / (2.0f * line) : 0.0f;
                const int32_t v = written;
                Put3(streams[kPositionStream], v, left - 0.5f, top);
                Put3(streams[kPositionStream], v + 1, right - 0.5f, top);
                Put3(streams[kPositionStream], v + 2, left - 0.5f, bottom);
                Put3(streams[kPositionStream], v + 3, right - 0.5f, bottom);
                Put2(streams[kUvStream], v, glyph->uLeft, glyph->vTop);
                Put2(streams[kUvStream], v + 1, glyph->uRight, glyph->vTop);
                Put2(streams[kUvStream], v + 2, glyph->uLeft, glyph->vBottom);
                Put2(streams[kUvStream], v + 3, glyph->uRight, glyph->vBottom);
                Put2(streams[kBoxStream], v, m, 0.0f);
                Put2(streams[kBoxStream], v + 1, 1.0f - m, 0.0f);
                Put2(streams[kBoxStream], v + 2, m, 1.0f);
                Put2(streams[kBoxStream], v + 3, 1.0f - m, 1.0f);
                PutColour(streams[kColourStream], v, entry.topColour);
                PutColour(streams[kColourStream], v + 1, entry.topColour);
                PutColour(streams[kColourStream], v + 2, entry.bottomColour);
                PutColour(streams[kColourStream], v + 3, entry.bottomColour);
                written += 4;
                // The pen goes on from the unshifted left edge, so the half-unit offset of the
                // vertices does not add up along the line. The total equals GlyphAdvance, which
                // keeps drawing in step with measuring.
                penX = left + entry.scaleX * (glyph->width + glyph->rightBearing) +
                       entry.letterSpacing * line * entry.scaleX;
            }
        }
        else if (step.kind == StepKind::Image)
        {
            const ImageRef image = FindImage(entry.text + pos);
            if (image.sheet != nullptr)
            {
                uint32_t top = entry.topColour;
                uint32_t bottom = entry.bottomColour;
                // Shadows (opaque black) stay black.
                if (keepImageColours && !(top == kOpaqueBlack && bottom == kOpaqueBlack))
                {
                    top = 0xFFFFFFFFu;
                    bottom = 0xFFFFFFFFu;
                }
                float at = penX;
                image.sheet->QueueRect(image.cell, line, at, penY, entry.scaleX, entry.scaleY, top, bottom,
                                       entry.boxWidth, entry.boxHeight, entry.letterSpacing,
                                       entry.lineSpacing);
                // The pen moves by ImageAdvance, as it does in MeasureWord, and does not depend on
                // what QueueRect does with its copy in at.
                penX += ImageAdvance(image, entry.scaleX, entry.letterSpacing);
            }
        }
        pos += step.bytes;
    }
}

void VFont::Draw(VRenderer* renderer, VRenderableInterface* instance)
{
    BuildGlyphQuads(renderer, instance);
}

// Draws the queue in batches of at most kMaxVertices vertices, reusing the same buffers. Each
// round locks all four streams, fills them, unlocks them and draws. The entry index, text position
// and pen live outside the loop because a batch may end inside an entry. The loop body runs at
// least once, so an empty queue still counts as one batch with no vertices.
void VFont::BuildGlyphQuads(VRenderer* renderer, VRenderableInterface*)
{
    VVertexBufferSet* set = vertexBufferSet;
    platform::GraphicsDevice* device = renderer != nullptr ? renderer->GetDevice() : nullptr;
    const bool utf8 = TextIsUtf8();
    uint32_t entryIndex = 0;
    int32_t pos = 0;
    bool fresh = true;
    float penX = 0.0f;
    float penY = 0.0f;
    mLastDrawBatches = 0;
    mLastBatchVertices = 0;
    do
    {
        uint8_t* streams[4] = {};
        bool locked[4] = {};
        bool all = set != nullptr && set->streamCount >= 4;
        for (int32_t i = 0; all && i < 4; ++i)
        {
            locked[i] =
                set->streams[i] != nullptr && set->streams[i]->Lock(0, 0, streams[i], set->hasDynamicStreams);
            all = locked[i];
        }
        int32_t written = 0;
        while (all && entryIndex < entries.count)
        {
            const VTextEntry& entry = entries[entryIndex];
            // A new entry resets the pen and position; one carried over from a full batch must
            // keep them.
            if (fresh)
            {
                penX = entry.x;
                // Entries measure y downwards from the top, while vertex positions grow upwards.
                penY = -entry.y;
                pos = 0;
                fresh = false;
            }
            const int32_t resume = LayOutEntry(entry, pos, penX, penY, streams, written, utf8);
            if (resume >= 0)
            {
                pos = resume;
                break;
            }
            ++entryIndex;
            fresh = true;
        }
        for (int32_t i = 0; i < 4; ++i)
        {
            // Locking stops at the first stream that fails, so only those that were locked are
            // unlocked. This comes before the draw call, which must not use a locked buffer.
            if (locked[i])
            {
                set->streams[i]->Unlock();
            }
        }
        ++mLastDrawBatches;
        mLastBatchVertices = written;
        if (written >= 2 && device != nullptr)
        {
            renderer->SetVertexBufferSet(set);
            if (renderer->GetCurrentIndexBuffer() != indexBuffer)
            {
                renderer->SetIndexBuffer(indexBuffer);
            }
            // Draws only if the renderer really holds both buffers after the calls above;
            // otherwise the draw would read someone else's geometry.
            if (renderer->GetCurrentVertexBufferSet() == set &&
                renderer->GetCurrentIndexBuffer() == indexBuffer)
            {
                // Four vertices make two triangles, so the triangle count is half the vertex
                // count: 10 glyphs give 40 vertices and 20 triangles.
                device->DrawIndexedPrimitive(platform::PrimitiveType::TriangleList, 0, 0, written, 0,
                                             written / 2);
            }
        }
        if (!all)
        {
            break; // no buffers to write: nothing of this frame can be drawn
        }
    } while (entryIndex < entries.count);
    // The next text queued is written from the start of the buffer again.
    textUsed = 0;
    // The copies are gone: nothing may point at them again.
    lastText = nullptr;
    lastTextLength = 0;
    if (renderer == nullptr || renderer->consumePerFrame)
    {
        entries.RemoveAll();
    }
}
