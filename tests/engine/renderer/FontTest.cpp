// Fonts on the null device: the per-frame queue and its buffer, shadows,
// measuring and wrapping, the glyph quads read back from the null vertex
// buffers, batches of 512, inline images through the glyph-set registry,
// and text whose bytes end early (broken UTF-8, cut-off image codes).
#include "GlyphFileBytes.h"
#include "RendererFixture.h"

#include "foundation/VString.h"
#include "foundation/VTickMgr.h"
#include "platform/GraphicsResources.h"
#include "renderer/Utf8Char.h"
#include "renderer/VFont.h"
#include "renderer/VGlyphSetMgr.h"
#include "renderer/VSpriteBatch.h"
#include "renderer/VTextDrawArgs.h"
#include "renderer/VVertexBufferSet.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

using namespace glyphbytes;

// A ".uv" file with an 8-pixel line: every printable ASCII code 5 wide with
// one pixel after (advance 6), the space 2 wide (advance 2), "A" and "b" of
// their own shapes, an e-acute and the code the smiling face maps to. Each
// glyph's sheet column is its code / 256.
std::vector<uint8_t> TestFontFile()
{
    std::vector<GlyphRecord> glyphs;
    const auto add = [&glyphs](uint16_t code, uint32_t width, int32_t left, int32_t right)
    {
        glyphs.push_back(
            {code, width, (code & 0xFF) / 256.0f, 0.25f, ((code & 0xFF) + 1) / 256.0f, 0.5f, left, right});
    };
    for (uint16_t c = 33; c < 127; ++c)
        add(c, 5, 0, 1);
    add(' ', 2, 0, 0);
    add('A', 5, 1, 2); // replaces the plain A
    add('b', 4, -1, 0);
    add(0x00E9, 5, 0, 1);
    add(0xF600, 7, 0, 1);
    return GlyphFileBytes({}, 8, glyphs);
}

template <typename T>
std::vector<T> ReadStream(VVertexBufferSet* set, int stream)
{
    std::vector<T> out;
    platform::VertexBuffer* buffer = set != nullptr ? set->streams[stream] : nullptr;
    uint8_t* bytes = nullptr;
    if (buffer == nullptr || !buffer->Lock(0, 0, bytes, false))
        return out;
    out.resize(static_cast<size_t>(buffer->GetLength()) / sizeof(T));
    std::memcpy(out.data(), bytes, out.size() * sizeof(T));
    buffer->Unlock();
    return out;
}

// The 13 bytes of an inline image code.
std::string ImageCode(const char* set, const char* image, bool raw)
{
    std::string code(13, '\0');
    code[0] = '\x7F';
    const uint32_t s = Id(set).GetId();
    const uint32_t i = Id(image).GetId();
    std::memcpy(&code[1], &s, 4);
    std::memcpy(&code[5], &i, 4);
    code[9] = raw ? 1 : 0;
    return code;
}
} // namespace

class FontTest : public RendererFixture
{
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        ASSERT_TRUE(Init(64, 32));
        font = std::make_unique<VFont>();
        const std::vector<uint8_t> file = TestFontFile();
        std::string error;
        ASSERT_TRUE(font->LoadFromBytes(file.data(), file.size(), error)) << error;
    }

    void TearDown() override
    {
        font.reset();
        VGlyphSetMgr::DestroyInstance();
        VTickMgr::DestroyInstance();
        RendererFixture::TearDown();
    }

    void Queue(const std::string& text, float x, float y, float boxWidth = 0, float boxHeight = 0)
    {
        VTextQueueParams params;
        params.x = x;
        params.y = y;
        params.boxWidth = boxWidth;
        params.boxHeight = boxHeight;
        font->QueueText(params, false, text.data(), static_cast<int32_t>(text.size()));
    }

    std::vector<float> Positions()
    {
        return ReadStream<float>(font->vertexBufferSet, VFont::kPositionStream);
    }

    std::unique_ptr<VFont> font;
};

TEST_F(FontTest, AShadowedRequestQueuesTwoEntriesOverOneCopy)
{
    const char text[] = "Hello";
    font->QueueTextShadowed(text, 5, 10, 20, 1, 1, 0x80FF8040u, 0xFF00FF00u, true, 0, 0, 0, 1, 1, 2);
    ASSERT_EQ(font->GetEntries().count, 2u);
    EXPECT_EQ(font->GetTextUsed(), 6);
    const VTextEntry& shadow = font->GetEntries()[0];
    const VTextEntry& main = font->GetEntries()[1];
    EXPECT_EQ(shadow.text, main.text);
    EXPECT_STREQ(main.text, "Hello");
    EXPECT_FLOAT_EQ(shadow.x, 11);
    EXPECT_FLOAT_EQ(shadow.y, 22);
    EXPECT_EQ(shadow.topColour, 0x80000000u);
    EXPECT_EQ(shadow.bottomColour, 0x80000000u);
    EXPECT_FLOAT_EQ(main.x, 10);
    EXPECT_FLOAT_EQ(main.y, 20);
    EXPECT_EQ(main.topColour, 0x80FF8040u);
    EXPECT_EQ(main.bottomColour, 0xFF00FF00u);

    // Through the request record: the same two entries, again one copy.
    VTextDrawArgs args;
    args.text = "Hi";
    args.shadowX = 1;
    args.Draw(font.get());
    EXPECT_EQ(font->GetEntries().count, 4u);
    EXPECT_EQ(font->GetTextUsed(), 9);
    // Reuse never reaches for a copy of another length.
    VTextQueueParams params;
    params.reuse = true;
    font->QueueText(params, false, args.text.GetText(), 1);
    EXPECT_EQ(font->GetTextUsed(), 11);
}

TEST_F(FontTest, TheFrameBufferTakesExactly8192BytesAndLogsARefusalOncePerFrame)
{
    const std::string big(VFont::kTextBufferBytes, 'a');
    VTextQueueParams params;
    font->QueueText(params, false, big.data(), 8191);
    EXPECT_EQ(font->GetEntries().count, 1u);
    EXPECT_EQ(font->GetTextUsed(), 8192);
    font->ResetFrame();
    font->QueueText(params, false, big.data(), 8000);
    font->QueueText(params, false, big.data() + 1, 190);
    EXPECT_EQ(font->GetEntries().count, 2u);
    EXPECT_EQ(font->GetTextUsed(), 8192);
    TakeLog();
    // Full: every further request is refused, with one log line per frame.
    for (int k = 0; k < 5; ++k)
        font->QueueText(params, false, "x", 1);
    EXPECT_EQ(font->GetEntries().count, 2u);
    font->ResetFrame();
    font->QueueText(params, false, big.data(), 8192);
    font->QueueText(params, false, big.data(), 8192);
    EXPECT_EQ(font->GetEntries().count, 0u);
    const std::vector<std::string> log = TakeLog();
    int lines = 0;
    for (const std::string& line : log)
        lines += line == "Dev Error: Font rendering exceeded maximum characters per frame." ? 1 : 0;
    EXPECT_EQ(lines, 2) << "one per frame";
    EXPECT_TRUE(platform::NullSystem::GetNull()->GetMessageBoxes().empty());
    // Null text and empty counts queue nothing.
    font->QueueText(params, false, nullptr, 4);
    font->QueueText(params, false, "abc", 0);
    EXPECT_EQ(font->GetEntries().count, 0u);
}

TEST_F(FontTest, SixHundredGlyphsDrawAs512And88WithoutLosingOrRepeatingOne)
{
    Queue(std::string(600, 'x'), 0, 0);
    device->ClearCalls();
    font->Draw(renderer, nullptr);
    EXPECT_EQ(device->CountCalls("DrawIndexedPrimitive"), 2);
    EXPECT_EQ(device->CountCalls("DrawIndexedPrimitive triangles 0 0 2048 0 1024"), 1);
    EXPECT_EQ(device->CountCalls("DrawIndexedPrimitive triangles 0 0 352 0 176"), 1);
    EXPECT_EQ(font->GetLastDrawBatches(), 2);
    // The second batch starts with glyph 512 (advance 6): no glyph lost or drawn twice.
    const std::vector<float> p = Positions();
    EXPECT_FLOAT_EQ(p[0], 512 * 6 - 0.5f);
    EXPECT_FLOAT_EQ(p[(87 * 4) * 3], 599 * 6 - 0.5f);
    // The queue is consumed; an empty draw draws nothing.
    EXPECT_EQ(font->GetEntries().count, 0u);
    EXPECT_EQ(font->GetTextUsed(), 0);
    device->ClearCalls();
    font->Draw(renderer, nullptr);
    EXPECT_EQ(device->CountCalls("DrawIndexedPrimitive"), 0);
}

TEST_F(FontTest, KnownStringGivesItsExactGlyphQuads)
{
    VTextQueueParams params;
    params.x = 10;
    params.y = 20;
    params.colour = 0xFF112233u;
    params.bottomColour = 0xFF445566u;
    font->QueueText(params, true, "Ab", 2);
    font->Draw(renderer, nullptr);
    const std::vector<float> p = Positions();
    const std::vector<float> uv = ReadStream<float>(font->vertexBufferSet, VFont::kUvStream);
    const std::vector<float> box = ReadStream<float>(font->vertexBufferSet, VFont::kBoxStream);
    const std::vector<uint32_t> c = ReadStream<uint32_t>(font->vertexBufferSet, VFont::kColourStream);
    // A: left bearing 1, width 5: 11..16; then the pen at 11 + 5 + 2 = 18.
    // b: left bearing -1, width 4: 17..21. Every quad one line (8) high.
    const float wantP[24] = {10.5f, -19.5f, 0, 15.5f, -19.5f, 0, 10.5f, -27.5f, 0, 15.5f, -27.5f, 0,
                             16.5f, -19.5f, 0, 20.5f, -19.5f, 0, 16.5f, -27.5f, 0, 20.5f, -27.5f, 0};
    for (int k = 0; k < 24; ++k)
        EXPECT_FLOAT_EQ(p[k], wantP[k]) << k;
    const float a0 = 'A' / 256.0f, a1 = ('A' + 1) / 256.0f, b0 = 'b' / 256.0f, b1 = ('b' + 1) / 256.0f;
    const float wantUv[16] = {a0, 0.25f, a1, 0.25f, a0, 0.5f, a1, 0.5f,
                              b0, 0.25f, b1, 0.25f, b0, 0.5f, b1, 0.5f};
    for (int k = 0; k < 16; ++k)
        EXPECT_FLOAT_EQ(uv[k], wantUv[k]) << k;
    // (line - width) / (2 line): 3/16 for A, 4/16 for b.
    const float wantBox[16] = {0.1875f, 0, 0.8125f, 0, 0.1875f, 1, 0.8125f, 1,
                               0.25f,   0, 0.75f,   0, 0.25f,   1, 0.75f,   1};
    for (int k = 0; k < 16; ++k)
        EXPECT_FLOAT_EQ(box[k], wantBox[k]) << k;
    const uint32_t wantC[8] = {0xFF112233u, 0xFF112233u, 0xFF445566u, 0xFF445566u,
                               0xFF112233u, 0xFF112233u, 0xFF445566u, 0xFF445566u};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(c[k], wantC[k]) << k;
}

TEST_F(FontTest, MeasuringAndWrapping)
{
    // Letters advance 6, the space 2: "aaaa " is 26 wide.
    const struct
    {
        const char* text;
        float boxWidth, boxHeight;
        float width, height;
        const char* broken; // the text after measuring with insertBreaks
    } rows[] = {
        {"aaaa kkkk", 0, 0, 50, 8, "aaaa kkkk"},
        {"aaaa\nkk", 0, 0, 24, 16, "aaaa\nkk"},
        // 78 on the line; "dddd" would end at 102 > 100 and moves down.
        {"aaaa kkkk cccc dddd", 100, 1000, 78, 16, "aaaa kkkk cccc\ndddd"},
        // It fits exactly at 100 once the words are 24 + 2 + ... : "aaaa kkkk cccc ddd" is 96.
        {"aaaa kkkk cccc ddd", 100, 1000, 96, 8, "aaaa kkkk cccc ddd"},
        {"aaaa kkkk cccc dddd eeee ffff gggg hhhh", 100, 1000, 78, 24,
         "aaaa kkkk cccc\ndddd eeee ffff\ngggg hhhh"},
        // A box lower than one line measures nothing.
        {"aaaa", 100, 4, 0, 0, "aaaa"},
        // Two lines fit in 16; the third is taken back.
        {"aaaa kkkk cccc dddd eeee ffff gggg hhhh", 100, 16, 78, 16,
         "aaaa kkkk cccc\ndddd eeee ffff\ngggg hhhh"},
    };
    for (const auto& row : rows)
    {
        float w = -1, h = -1;
        std::string text = row.text;
        font->MeasureText(text.data(), static_cast<int32_t>(text.size()), 1 << 20, w, h, 1, 1, row.boxWidth,
                          row.boxHeight, 0, 1, true);
        EXPECT_FLOAT_EQ(w, row.width) << row.text;
        EXPECT_FLOAT_EQ(h, row.height) << row.text;
        EXPECT_EQ(text, row.broken) << row.text;

        VTextDrawArgs args;
        args.text = row.text;
        args.boxWidth = row.boxWidth;
        args.boxHeight = row.boxHeight;
        args.insertBreaks = true;
        args.Measure(font.get(), w, h);
        EXPECT_FLOAT_EQ(w, row.width) << row.text;
        EXPECT_EQ(std::string(args.text.GetText()), row.broken) << row.text;
    }
    // Scale and spacing: one letter at scale 2 with letter spacing 0.5 advances
    // 2 x 6 + 0.5 x 8 x 2; lines step by lineSpacing x 8 x scaleY.
    float w = 0, h = 0;
    font->MeasureText("a\na", -1, 100, w, h, 2, 3, 0, 0, 0.5f, 1.5f);
    EXPECT_FLOAT_EQ(w, 20);
    EXPECT_FLOAT_EQ(h, 24 + 36);
    // maxCharacters stops the layout.
    EXPECT_EQ(font->MeasureText("acdefg", -1, 3, w, h), 3);
    EXPECT_FLOAT_EQ(w, 18);
    // A negative count is no limit, like the byte count's -1 (centred and
    // right-aligned texts measure so).
    EXPECT_EQ(font->MeasureText("acdefg", -1, -1, w, h), 6);
    EXPECT_FLOAT_EQ(w, 36);
    EXPECT_EQ(font->MeasureText("acdefg", 6, 0, w, h), 0);
    EXPECT_FLOAT_EQ(w, 0);
}

TEST_F(FontTest, WrappedDrawingPutsTheMovedWordOnTheNextLine)
{
    Queue("aaaa kkkk cccc dddd", 0, 0, 100, 1000);
    font->Draw(renderer, nullptr);
    const std::vector<float> p = Positions();
    // 12 letters and 3 spaces (the space is a glyph too) on the first line,
    // "dddd" from x 0 one line down.
    EXPECT_FLOAT_EQ(p[(15 * 4) * 3], -0.5f);
    EXPECT_FLOAT_EQ(p[(15 * 4) * 3 + 1], -8 + 0.5f);
    EXPECT_EQ(font->GetLastBatchVertices(), 19 * 4);
}

TEST_F(FontTest, AWordWiderThanItsBoxEndsTheLayoutInsteadOfLoopingOn)
{
    float w = 0, h = 0;
    // Lines that do not advance (line spacing 0) and a box of any height.
    for (float lineSpacing : {0.0f, 1.0f, -1.0f})
    {
        EXPECT_EQ(font->MeasureText("ac aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", -1, 1000, w, h, 1, 1, 50, 3.0e38f, 0,
                                    lineSpacing),
                  3)
            << lineSpacing;
        VTextQueueParams params;
        params.boxWidth = 50;
        params.boxHeight = 3.0e38f;
        params.lineSpacing = lineSpacing;
        font->QueueText(params, false, "ac aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 33);
        font->Draw(renderer, nullptr);
        EXPECT_EQ(font->GetLastBatchVertices(), 3 * 4) << lineSpacing;
    }
}

TEST_F(FontTest, InlineImagesThroughTheRegistry)
{
    VSpriteBatch gen, xbox, menuXbox;
    gen.AddRect({0, 0, 0.5f, 0.5f, 1, 1, 0, 0}, Id("fontcell"));
    xbox.AddRect({0.5f, 0, 0.5f, 0.5f, 2, 1, 0, 0}, Id("fontcell"));
    menuXbox.AddRect({0, 0.5f, 0.5f, 0.5f, 1.5f, 1, 0, 0}, Id("fontcell"));
    VGlyphSetMgr* sets = VGlyphSetMgr::GetInstance();
    sets->SetGlyphSet(Id("Gen"), HashedString(), &gen);
    sets->SetGlyphSet(Id("xbox"), HashedString(), &xbox);
    sets->SetGlyphSet(Id("xbox"), Id("xbox_menu"), &menuXbox);
    // The current device shows generic pad glyphs as its own "xbox" set.
    sets->SetDeviceResolver(
        [](HashedString& set)
        {
            if (set == HashedString::FromText("Gen"))
                set = HashedString::FromText("xbox");
        });

    const struct
    {
        bool raw;
        const char* variantOfXbox; // the font's variant for "xbox", null for none
        VSpriteBatch* drawnBy;
        float advance; // the cell's width x the line height
    } rows[] = {
        {true, nullptr, &gen, 8},
        {false, nullptr, &xbox, 16},
        {false, "xbox_menu", &menuXbox, 12},
    };
    for (const auto& row : rows)
    {
        font->glyphSetVariants.Clear();
        if (row.variantOfXbox != nullptr)
            font->glyphSetVariants.Set(Id("xbox"), Id(row.variantOfXbox));
        const std::string text = "a" + ImageCode("Gen", "fontcell", row.raw) + "a";
        float w = 0, h = 0;
        EXPECT_EQ(font->MeasureText(text.data(), static_cast<int32_t>(text.size()), 100, w, h), 15);
        EXPECT_FLOAT_EQ(w, 12 + row.advance) << row.raw;
        Queue(text, 4, 2);
        font->Draw(renderer, nullptr);
        EXPECT_EQ(font->GetLastBatchVertices(), 8);
        for (VSpriteBatch* sheet : {&gen, &xbox, &menuXbox})
        {
            ASSERT_EQ(sheet->GetQueuedQuads().count, sheet == row.drawnBy ? 1u : 0u) << row.raw;
        }
        const VSpriteQuad& quad = row.drawnBy->GetQueuedQuads()[0];
        EXPECT_FLOAT_EQ(quad.x, 10);
        EXPECT_FLOAT_EQ(quad.y, 2);
        EXPECT_FLOAT_EQ(quad.size, 8);
        // The glyph after the image starts past it.
        const std::vector<float> p = Positions();
        EXPECT_FLOAT_EQ(p[4 * 3], 10 + row.advance - 0.5f);
        row.drawnBy->Draw(renderer, nullptr);
    }
    // An alias redirects the set (not for a raw code); an unknown image draws
    // and advances nothing.
    font->glyphSetVariants.Clear();
    sets->SetAlias(Id("Other"), Id("Gen"));
    std::string text = ImageCode("Other", "fontcell", true) + ImageCode("Other", "fontcell", false) +
                       ImageCode("Gen", "zz", true);
    float w = 0, h = 0;
    font->MeasureText(text.data(), static_cast<int32_t>(text.size()), 100, w, h);
    EXPECT_FLOAT_EQ(w, 8);
    sets->RemoveAlias(Id("Other"));
    font->MeasureText(text.data(), static_cast<int32_t>(text.size()), 100, w, h);
    EXPECT_FLOAT_EQ(w, 0);
    sets->RemoveSheet(&xbox);
    EXPECT_EQ(sets->FindGlyph(Id("xbox"), HashedString()), nullptr);
    EXPECT_EQ(sets->FindGlyph(Id("xbox"), Id("xbox_menu")), &menuXbox);

    // keepImageColours: images go white, except in the opaque black of a shadow.
    font->keepImageColours = true;
    const std::string image = ImageCode("Gen", "fontcell", true);
    font->QueueTextShadowed(image.data(), 13, 0, 0, 1, 1, 0xFFFF0000u, 0xFFFF0000u, false, 0, 0, 0, 1, 1, 1);
    font->Draw(renderer, nullptr);
    ASSERT_EQ(gen.GetQueuedQuads().count, 2u);
    EXPECT_EQ(gen.GetQueuedQuads()[0].topColour, 0xFF000000u);
    EXPECT_EQ(gen.GetQueuedQuads()[1].topColour, 0xFFFFFFFFu);
    EXPECT_EQ(gen.GetQueuedQuads()[1].bottomColour, 0xFFFFFFFFu);
}

TEST(Utf8CharTest, DecodingNeverStepsPastTheTextOrItsCount)
{
    const struct
    {
        const char* bytes;
        int32_t available;
        uint16_t code;
        int32_t length;
    } rows[] = {
        {"A", -1, 'A', 1},
        {"\xC3\xA9", -1, 0xE9, 2},
        {"\xE2\x82\xAC", -1, 0x20AC, 3},
        {"\xF0\x9F\x98\x80", -1, 0xF600, 4}, // U+1F600 modulo 65536
        {"\x80", -1, 0x80, 1},               // a stray continuation is a character of its own
        {"\xFF", -1, 0xFF, 1},
        {"\xC3", -1, kReplacementChar, 1},     // the terminator follows the lead
        {"\xE2\x82", -1, kReplacementChar, 2}, // cut after one continuation
        {"\xF0\x9F\x98", -1, kReplacementChar, 3},
        {"\xE2"
         "A",
         -1, kReplacementChar, 1},                // not a continuation: left for the next character
        {"\xE2\x82\xAC", 2, kReplacementChar, 2}, // the count ends the sequence
        {"\xC3\xA9", 1, kReplacementChar, 1},
        {"A", 0, 0, 0},
    };
    for (const auto& row : rows)
    {
        int32_t length = -7;
        EXPECT_EQ(DecodeUtf8Char(row.bytes, length, row.available), row.code) << row.bytes;
        EXPECT_EQ(length, row.length) << row.bytes;
    }
    int32_t length = -7;
    EXPECT_EQ(DecodeUtf8Char(nullptr, length), 0);
    EXPECT_EQ(length, 0);
    // Single-byte texts: every byte its own character.
    EXPECT_EQ(DecodeTextChar("\xC3\xA9", length, -1, false), 0xC3);
    EXPECT_EQ(length, 1);
}

TEST_F(FontTest, BrokenSequencesAndCutOffImageCodesStayWithinTheirBytes)
{
    // Exactly sized heap copies: a read past the count is an error under the sanitizer.
    const struct
    {
        std::string bytes;
        int32_t stop; // where layout ends
        float width;  // advances: letters 6, e-acute 6, the face 8, a replacement '?' 6
    } rows[] = {
        {"a\xC3\xA9"
         "a",
         4, 18},
        {"\xF0\x9F\x98\x80", 4, 8},
        {"a\xC3", 2, 12}, // the lead is the last byte: one replacement
        {"a\xE2\x82", 3, 12},
        {"\xE2\x82"
         "a",
         3, 12},                               // a replacement, then the letter
        {std::string("\xE2\x82\0b", 4), 2, 6}, // the terminator is never stepped over
        // A 0x7F without its 12 bytes is skipped alone; the bytes after it are text.
        {"a\x7F"
         "cde",
         5, 24},
        {"\x7F", 1, 0},
        {"\x7F\x01\x01\x01\x01\x02\x02\x02\x02\x01\x03\x03", 12, 0},
        {"\x7F\x01\x01\x01\x01\x02\x02\x02\x02\x01\x03\x03\x03", 13, 0}, // whole: an image (none here)
    };
    for (const auto& row : rows)
    {
        const auto size = static_cast<int32_t>(row.bytes.size());
        std::vector<char> exact(row.bytes.begin(), row.bytes.end());
        float w = -1, h = -1;
        EXPECT_EQ(font->MeasureText(exact.data(), size, 1000, w, h), row.stop) << row.bytes;
        EXPECT_FLOAT_EQ(w, row.width) << row.bytes;
        font->QueueText(VTextQueueParams(), false, exact.data(), size);
        font->Draw(renderer, nullptr);
    }
    // Drawing: the replacement glyph is the font's '?'.
    Queue("\xE2\x82", 0, 0);
    font->Draw(renderer, nullptr);
    ASSERT_EQ(font->GetLastBatchVertices(), 4);
    const std::vector<float> uv = ReadStream<float>(font->vertexBufferSet, VFont::kUvStream);
    EXPECT_FLOAT_EQ(uv[0], '?' / 256.0f);
}

TEST_F(FontTest, FrameStartEmptiesTheQueueThroughTheTickManager)
{
    Queue("abc", 0, 0);
    ASSERT_EQ(font->GetEntries().count, 1u);
    VTickMgr* ticks = VTickMgr::GetInstance();
    ticks->SetInPass(true);
    ticks->Tick(0.0f, 1);
    ticks->PostTick(0.0f, 1);
    ticks->SetInPass(false);
    EXPECT_EQ(font->GetEntries().count, 0u);
    EXPECT_EQ(font->GetTextUsed(), 0);
}

TEST_F(FontTest, BuffersComeBackAfterADeviceReset)
{
    int32_t w = 64, h = 32;
    bool vsync = true;
    ASSERT_TRUE(renderer->reset(window.get(), w, h, vsync));
    ASSERT_NE(font->vertexBufferSet, nullptr);
    EXPECT_EQ(font->vertexBufferSet->vertexCount, VFont::kMaxVertices);
    Queue("ab", 0, 0);
    device->ClearCalls();
    font->Draw(renderer, nullptr);
    EXPECT_EQ(device->CountCalls("DrawIndexedPrimitive triangles 0 0 8 0 4"), 1);
}

TEST_F(FontTest, AMissingOrDamagedGlyphFileLeavesNoGlyphs)
{
    std::string error;
    const uint8_t junk[] = {'f', 'o', 'n', 't', 1, 0, 0, 0, 200, 0, 0, 0};
    EXPECT_FALSE(font->LoadFromBytes(junk, sizeof junk, error));
    EXPECT_EQ(font->GetGlyphCount(), 0);
    EXPECT_FALSE(font->Load("NoSuchFont.uv"));
    EXPECT_EQ(font->GetGlyphCount(), 0);
    float w = 1, h = 1;
    font->MeasureText("abc", -1, 10, w, h);
    EXPECT_FLOAT_EQ(w, 0);
}
