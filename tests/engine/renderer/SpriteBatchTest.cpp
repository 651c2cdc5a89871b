// Sprite batches on the null device: the cell tables of the glyph sheets,
// queueing and measuring, the quads written from the cells (read back from
// the null vertex buffers), the 256-quad cap, the index pattern, the frame's
// consumption and the rebuild around a device reset; and the screen quad's
// size through resizes.
#include "RendererFixture.h"

#include "platform/GraphicsResources.h"
#include "renderer/VGlyphAtlas.h"
#include "renderer/VIndexBuffer.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VScreenQuad.h"
#include "renderer/VSpriteBatch.h"
#include "renderer/VUiGlyphSheet.h"
#include "renderer/VVertexBufferSet.h"
#include "renderer/VXboxGlyphAtlas.h"

#include <cstring>
#include <vector>

namespace
{
// Checks sprite batches from the cell lookup down to the bytes in the vertex buffers. A test adds
// named cells to a batch, queues quads by name with a pen that moves along, and calls Draw, which
// writes the queue into four vertex streams and issues one indexed draw call. The results are read
// back by locking those streams and by counting the calls the null device recorded. Names are
// hashed, so cells are looked up by the same text they were added under. The later tests cover
// what a discarded frame or a device reset does to queues and buffers.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// A copy of one stream's bytes as floats (or words for the colour stream).
template <typename T>
std::vector<T> ReadStream(VVertexBufferSet* set, int stream)
{
    std::vector<T> out;
    // A missing set or stream gives an empty vector, so callers check the size before they index
    // into it.
    platform::VertexBuffer* buffer = set != nullptr ? set->streams[stream] : nullptr;
    uint8_t* bytes = nullptr;
    if (buffer == nullptr || !buffer->Lock(0, 0, bytes, false))
    {
        return out;
    }
    // This is the whole buffer, not just the part drawn: 1024 vertices with three floats of
    // position give 3072 elements even after a single quad.
    out.resize(static_cast<size_t>(buffer->GetLength()) / sizeof(T));
    std::memcpy(out.data(), bytes, out.size() * sizeof(T));
    buffer->Unlock();
    return out;
}

void ExpectRect(const VSpriteRect& got, const VSpriteRect& want, const char* name)
{
    EXPECT_FLOAT_EQ(got.u, want.u) << name;
    EXPECT_FLOAT_EQ(got.v, want.v) << name;
    EXPECT_FLOAT_EQ(got.du, want.du) << name;
    EXPECT_FLOAT_EQ(got.dv, want.dv) << name;
    EXPECT_FLOAT_EQ(got.width, want.width) << name;
    EXPECT_FLOAT_EQ(got.height, want.height) << name;
    EXPECT_FLOAT_EQ(got.offsetX, want.offsetX) << name;
    EXPECT_FLOAT_EQ(got.offsetY, want.offsetY) << name;
}
} // namespace

// Every test here starts with a working renderer and a 64 x 32 back buffer.
class SpriteBatchTest : public RendererFixture
{
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use renderer
        // and device without checking them.
        ASSERT_TRUE(Init(64, 32));
    }
};

TEST_F(SpriteBatchTest, UiSheetCells)
{
    VUiGlyphSheet sheet;
    // Cells are a quarter of the sheet in both directions. The knob s_b is half as wide and sits
    // centred in the fourth column: 0.75 + (0.25 - 0.125) / 2 = 0.8125.
    const struct
    {
        const char* name;
        VSpriteRect rect;
    } rows[] = {
        {"s_l", {0, 0, 0.25f, 0.25f, 1, 1, 0, 0}},     {"s_m", {0.25f, 0, 0.25f, 0.25f, 1, 1, 0, 0}},
        {"s_r", {0.5f, 0, 0.25f, 0.25f, 1, 1, 0, 0}},  {"s_b", {0.8125f, 0, 0.125f, 0.25f, 0.5f, 1, 0, 0}},
        {"c_0", {0, 0.25f, 0.25f, 0.25f, 1, 1, 0, 0}}, {"c_1", {0.25f, 0.25f, 0.25f, 0.25f, 1, 1, 0, 0}},
    };
    for (const auto& row : rows)
    {
        EXPECT_TRUE(sheet.HasRect(Id(row.name))) << row.name;
        ExpectRect(sheet.GetRect(Id(row.name)), row.rect, row.name);
    }
    // The count shows that the sheet holds no cell beyond those in the table.
    EXPECT_EQ(sheet.GetRectCount(), 6);
}

TEST_F(SpriteBatchTest, PadSheetsWithAndWithoutTouchpad)
{
    VGlyphAtlas touch;
    VXboxGlyphAtlas pad;
    // The pad sheets have four columns and eight rows. A wide value of 2 spans two columns, 0.5 of
    // the sheet, and gives a glyph twice as wide as it is high.
    const auto cell = [](float u, float v, float wide)
    { return VSpriteRect{u, v, 0.25f * wide, 0.125f, wide, 1, 0, 0}; };
    const struct
    {
        const char* name;
        VSpriteRect withTouchpad;
        VSpriteRect withoutTouchpad;
    } rows[] = {
        {"a", cell(0, 0, 1), cell(0, 0, 1)},
        {"y", cell(0.75f, 0, 1), cell(0.75f, 0, 1)},
        {"dp_up", cell(0, 0.125f, 1), cell(0, 0.125f, 1)},
        {"dp_right", cell(0.75f, 0.125f, 1), cell(0.75f, 0.125f, 1)},
        {"lsy-", cell(0, 0.25f, 1), cell(0, 0.25f, 1)},
        {"lsx+", cell(0.75f, 0.25f, 1), cell(0.75f, 0.25f, 1)},
        {"rsy+", cell(0.25f, 0.375f, 1), cell(0.25f, 0.375f, 1)},
        {"rsx-", cell(0.5f, 0.375f, 1), cell(0.5f, 0.375f, 1)},
        {"lsb", cell(0, 0.5f, 1), cell(0, 0.5f, 1)},
        {"rsb", cell(0.25f, 0.5f, 1), cell(0.25f, 0.5f, 1)},
        {"lb", cell(0, 0.625f, 1), cell(0, 0.625f, 1)},
        {"rt", cell(0.75f, 0.625f, 1), cell(0.75f, 0.625f, 1)},
        // The two layouts part here.
        {"back", cell(0, 0.875f, 2), cell(0.5f, 0.5f, 1)},
        {"start", cell(0.5f, 0.875f, 2), cell(0.75f, 0.5f, 1)},
    };
    for (const auto& row : rows)
    {
        ExpectRect(touch.GetRect(Id(row.name)), row.withTouchpad, row.name);
        ExpectRect(pad.GetRect(Id(row.name)), row.withoutTouchpad, row.name);
    }
    // With a touchpad, row 6 (v 0.75) holds the touchpad and home glyphs and row 7 the wide back
    // and start. Without one, back and start are single cells that fill the rest of row 4.
    ExpectRect(touch.GetRect(Id("touchpad")), cell(0, 0.75f, 2), "touchpad");
    ExpectRect(touch.GetRect(Id("home")), cell(0.5f, 0.75f, 1), "home");
    EXPECT_FALSE(pad.HasRect(Id("touchpad")));
    EXPECT_FALSE(pad.HasRect(Id("home")));
    EXPECT_EQ(touch.GetRectCount(), VGlyphAtlas::kCellCount);
    EXPECT_EQ(pad.GetRectCount(), VXboxGlyphAtlas::kCellCount);
    EXPECT_EQ(pad.GetRectCount(), 24);
}

TEST_F(SpriteBatchTest, TheFirstCellOfANameStaysAndUnknownNamesDoNothing)
{
    VSpriteBatch batch;
    batch.AddRect({0.1f, 0.2f, 0.3f, 0.4f, 1, 1, 0, 0}, Id("s_l"));
    // The second rectangle under the same name is ignored, so u stays 0.1 and the width stays 1.
    batch.AddRect({0.9f, 0.9f, 0.1f, 0.1f, 2, 2, 0, 0}, Id("s_l"));
    EXPECT_FLOAT_EQ(batch.GetRect(Id("s_l")).u, 0.1f);
    EXPECT_FLOAT_EQ(batch.GetRect(Id("s_l")).width, 1.0f);
    ExpectRect(batch.GetRect(Id("nothing")), VSpriteRect{}, "nothing");

    float pen = 5.0f;
    // The pen is passed by reference. An unknown name must leave it where it is, or the glyphs
    // after it would shift.
    batch.MeasureRect(Id("nothing"), 16, 1, 0.5f, pen);
    batch.QueueRect(Id("nothing"), 16, pen, 3, 1, 1, ~0u, ~0u, 0, 0, 0.5f, 0);
    EXPECT_FLOAT_EQ(pen, 5.0f);
    EXPECT_EQ(batch.GetQueuedQuads().count, 0u);

    // width x size x scaleX + size x scaleX x letterSpacing
    batch.MeasureRect(Id("s_l"), 16, 2, 0.25f, pen);
    // 1 x 16 x 2 = 32 for the cell and 16 x 2 x 0.25 = 8 for the spacing move the pen from 5 to
    // 45.
    EXPECT_FLOAT_EQ(pen, 5.0f + 32.0f + 8.0f);
    batch.QueueRect(Id("s_l"), 16, pen, 3, 2, 1, 0xFF112233u, 0xFF445566u, 100, 50, 0.25f, 1.5f);
    EXPECT_FLOAT_EQ(pen, 45.0f + 40.0f);
    // One quad is queued although the cell was both measured and queued: measuring moves the pen
    // and adds nothing.
    ASSERT_EQ(batch.GetQueuedQuads().count, 1u);
    const VSpriteQuad& quad = batch.GetQueuedQuads()[0];
    // The quad keeps the pen from before the advance, 45, while the pen itself has gone on to 85.
    EXPECT_FLOAT_EQ(quad.x, 45.0f);
    // The stored y has the opposite sign of the pen's y, 3 here.
    EXPECT_FLOAT_EQ(quad.y, -3.0f);
    EXPECT_FLOAT_EQ(quad.size, 16.0f);
    EXPECT_EQ(quad.topColour, 0xFF112233u);
    EXPECT_EQ(quad.bottomColour, 0xFF445566u);
    EXPECT_FLOAT_EQ(quad.boxWidth, 100.0f);
    EXPECT_FLOAT_EQ(quad.lineSpacing, 1.5f);
}

TEST_F(SpriteBatchTest, QuadsAreWrittenFromTheirCells)
{
    // In the third row the left edge is 4 + 0.25 x 8 x 2 - 0.5 = 7.5 and the right edge lies 2 x 8
    // x 2 = 32 further on. The top is -4 - 0.5 x 8 x 3 + 0.5 = -15.5 and the bottom 12 below it,
    // as y points up. The inset is (1 - width) / 2, so 0.25 for a half-wide cell and -0.5 for a
    // double one; the height gives hy in the same way.
    const struct
    {
        const char* what;
        VSpriteRect rect;
        float size, penX, penY, scaleX, scaleY;
        float left, right, top, bottom; // positions
        float hx, hy;                   // texture coordinate 1 inset
    } rows[] = {
        {"plain cell",
         {0.25f, 0.5f, 0.25f, 0.125f, 1, 1, 0, 0},
         16,
         10,
         -20,
         1,
         1,
         9.5f,
         25.5f,
         -19.5f,
         -35.5f,
         0,
         0},
        {"half-wide knob",
         {0.8125f, 0, 0.125f, 0.25f, 0.5f, 1, 0, 0},
         16,
         0,
         0,
         1,
         1,
         -0.5f,
         7.5f,
         0.5f,
         -15.5f,
         0.25f,
         0},
        {"offset and scaled",
         {0, 0, 0.5f, 0.5f, 2, 0.5f, 0.25f, 0.5f},
         8,
         4,
         -4,
         2,
         3,
         7.5f,
         39.5f,
         -15.5f,
         -27.5f,
         -0.5f,
         0.25f},
    };
    for (const auto& row : rows)
    {
        // A new batch per row is needed because the first cell of a name stays: a shared batch
        // would go on using the first row's rectangle.
        VSpriteBatch batch;
        batch.AddRect(row.rect, Id("cell"));
        float pen = row.penX;
        batch.QueueRect(Id("cell"), row.size, pen, row.penY, row.scaleX, row.scaleY, 0xFFAA0000u, 0xFF0000BBu,
                        0, 0, 0, 0);
        device->ClearCalls();
        batch.Draw(renderer, nullptr);
        // One quad is 4 vertices and 2 triangles.
        EXPECT_EQ(device->CountCalls("DrawIndexedPrimitive triangles 0 0 4 0 2"), 1) << row.what;
        const std::vector<float> p = ReadStream<float>(batch.vertexBufferSet, VSpriteBatch::kPositionStream);
        const std::vector<float> uv = ReadStream<float>(batch.vertexBufferSet, VSpriteBatch::kUvStream);
        const std::vector<float> box = ReadStream<float>(batch.vertexBufferSet, VSpriteBatch::kBoxStream);
        const std::vector<uint32_t> c =
            ReadStream<uint32_t>(batch.vertexBufferSet, VSpriteBatch::kColourStream);
        // The buffers have room for 256 quads of four vertices, however few are queued.
        ASSERT_EQ(p.size(), 1024u * 3) << row.what;
        const VSpriteRect& r = row.rect;
        // The corners go top left, top right, bottom left, bottom right, with z at 0. The other
        // streams follow the same order.
        const float wantP[12] = {row.left, row.top,    0, row.right, row.top,    0,
                                 row.left, row.bottom, 0, row.right, row.bottom, 0};
        const float wantUv[8] = {r.u, r.v, r.u + r.du, r.v, r.u, r.v + r.dv, r.u + r.du, r.v + r.dv};
        // The inset is mirrored on the far side. For the half-wide knob the box coordinate runs
        // from 0.25 to 0.75, and for the double-width cell from -0.5 to 1.5.
        const float wantBox[8] = {row.hx, row.hy,     1 - row.hx, row.hy,
                                  row.hx, 1 - row.hy, 1 - row.hx, 1 - row.hy};
        for (int i = 0; i < 12; ++i)
        {
            EXPECT_FLOAT_EQ(p[i], wantP[i]) << row.what << " position " << i;
        }
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_FLOAT_EQ(uv[i], wantUv[i]) << row.what << " uv " << i;
            EXPECT_FLOAT_EQ(box[i], wantBox[i]) << row.what << " box " << i;
        }
        // The two top corners take the first colour and the two bottom corners the second, which
        // makes the vertical gradient.
        const uint32_t wantC[4] = {0xFFAA0000u, 0xFFAA0000u, 0xFF0000BBu, 0xFF0000BBu};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(c[i], wantC[i]) << row.what << " colour " << i;
        }
    }
}

TEST_F(SpriteBatchTest, The257thQuadOfAFrameIsDropped)
{
    VSpriteBatch batch;
    batch.AddRect({0, 0, 1, 1, 1, 1, 0, 0}, Id("dot"));
    for (int i = 0; i < 257; ++i)
    {
        // Each quad gets its own pen, so its position tells which one landed in a given slot.
        float pen = static_cast<float>(i);
        batch.QueueRect(Id("dot"), 1, pen, 0, 1, 1, ~0u, ~0u, 0, 0, 0, 0);
    }
    // Queueing has no cap; the limit is applied when the batch is drawn.
    ASSERT_EQ(batch.GetQueuedQuads().count, 257u);
    device->ClearCalls();
    batch.Draw(renderer, nullptr);
    EXPECT_EQ(device->CountCalls("DrawIndexedPrimitive"), 1);
    // 256 quads make 1024 vertices and 512 triangles. The extra quad does not start a second draw
    // call.
    EXPECT_EQ(device->CountCalls("DrawIndexedPrimitive triangles 0 0 1024 0 512"), 1);
    const std::vector<float> p = ReadStream<float>(batch.vertexBufferSet, VSpriteBatch::kPositionStream);
    ASSERT_EQ(p.size(), 1024u * 3);
    // The 256th quad (pen 255) fills the last four vertices.
    EXPECT_FLOAT_EQ(p[1020 * 3], 254.5f);
    // Vertex 1023 is the bottom right corner: 255 - 0.5 + 1 = 255.5. Had quad 257 overwritten this
    // slot, it would read 256.5.
    EXPECT_FLOAT_EQ(p[1023 * 3], 255.5f);
    // The queue is consumed with the frame, its room kept.
    EXPECT_EQ(batch.GetQueuedQuads().count, 0u);
    EXPECT_GE(batch.GetQueuedQuads().capacity, 257u);
}

TEST_F(SpriteBatchTest, IndicesMakeTwoTrianglesPerQuad)
{
    VSpriteBatch batch;
    ASSERT_NE(batch.indexBuffer, nullptr);
    ASSERT_EQ(batch.indexBuffer->count, VSpriteBatch::kIndexCount);
    uint16_t* indices = nullptr;
    ASSERT_TRUE(batch.indexBuffer->buffer->Lock(0, 0, indices));
    // The first two quads, one in the middle and the last one. The highest index is 4 x 255 + 3 =
    // 1023, well within 16 bits.
    for (int q : {0, 1, 128, 255})
    {
        const int a = 4 * q;
        // Both triangles share the edge from top right to bottom left. Quad 1 starts at vertex 4
        // and gives 4, 6, 5 and 5, 6, 7.
        const int want[6] = {a, a + 2, a + 1, a + 1, a + 2, a + 3};
        for (int k = 0; k < 6; ++k)
        {
            EXPECT_EQ(indices[6 * q + k], want[k]) << q << " " << k;
        }
    }
    batch.indexBuffer->buffer->Unlock();
    EXPECT_EQ(batch.vertexBufferSet->vertexCount, 1024);
    EXPECT_TRUE(batch.vertexBufferSet->hasDynamicStreams);
    // The second texture coordinate set carries the usage number right after the first.
    const uint32_t usages[4] = {kUsagePosition, kUsageTexCoord0, kUsageTexCoord0 + 1, kUsageColor};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(batch.vertexBufferSet->usages[i], usages[i]) << i;
    }
}

TEST_F(SpriteBatchTest, AnEmptyQueueLocksAndUnlocksButDrawsNothing)
{
    VSpriteBatch batch;
    device->ClearCalls();
    batch.Draw(renderer, nullptr);
    // Each of the four streams is locked once, even with nothing to write.
    EXPECT_EQ(device->CountCalls("LockVertexBuffer 0 0 discard"), 4);
    EXPECT_EQ(device->CountCalls("DrawIndexedPrimitive"), 0);
    // Locks were released: another draw can lock them again.
    batch.Draw(renderer, nullptr);
    // The calls are not cleared between the draws, so the count adds up to 4 + 4.
    EXPECT_EQ(device->CountCalls("LockVertexBuffer 0 0 discard"), 8);
}

TEST_F(SpriteBatchTest, TheQueueStaysWhenTheRendererDoesNotConsume)
{
    VSpriteBatch batch;
    batch.AddRect({0, 0, 1, 1, 1, 1, 0, 0}, Id("dot"));
    float pen = 0;
    batch.QueueRect(Id("dot"), 4, pen, 0, 1, 1, ~0u, ~0u, 0, 0, 0, 0);
    // With this flag off, Draw leaves the queue as it was, so the same quads can be drawn again.
    renderer->consumePerFrame = false;
    batch.Draw(renderer, nullptr);
    EXPECT_EQ(batch.GetQueuedQuads().count, 1u);
    renderer->consumePerFrame = true;
}

TEST_F(SpriteBatchTest, AFrameNotDrawnLeavesNothingOfItsQueueToTheNextDrawnFrame)
{
    VSpriteBatch batch;
    batch.AddRect({0, 0, 1, 1, 1, 1, 0, 0}, Id("dot"));
    renderer->GetOrCreateRenderGroup(Id("Glyph Group"))->Add(&batch);
    float pen = 0;
    for (int i = 0; i < 3; ++i)
    {
        batch.QueueRect(Id("dot"), 1, pen, 0, 1, 1, ~0u, ~0u, 0, 0, 0, 0);
    }
    renderer->outputRenderTargets = true;
    // Draw is not called for this frame, so the discard alone has to empty the queue.
    renderer->DiscardFrame();
    EXPECT_EQ(batch.GetQueuedQuads().count, 0u);
    EXPECT_FALSE(renderer->outputRenderTargets) << "a one-frame request ends with the frame";

    // The next frame draws only the quad it queued.
    pen = 7;
    batch.QueueRect(Id("dot"), 1, pen, 0, 1, 1, ~0u, ~0u, 0, 0, 0, 0);
    device->ClearCalls();
    batch.Draw(renderer, nullptr);
    // Had the three discarded quads stayed, this call would show 16 vertices and 8 triangles.
    EXPECT_EQ(device->CountCalls("DrawIndexedPrimitive triangles 0 0 4 0 2"), 1);
    const std::vector<float> p = ReadStream<float>(batch.vertexBufferSet, VSpriteBatch::kPositionStream);
    ASSERT_GE(p.size(), 3u);
    // 7 - 0.5 is the new quad's left edge. A leftover from pen 0 would put -0.5 here.
    EXPECT_FLOAT_EQ(p[0], 6.5f);
    // The batch is a local object, so it leaves the group before it is destroyed.
    renderer->RemoveFromAllRenderGroups(&batch);
}

TEST_F(SpriteBatchTest, BuffersAreRemadeAroundAResetAndTheBatchLeavesTheListWhenDeleted)
{
    // Held on the heap so that the test can choose when it is deleted.
    auto batch = std::make_unique<VSpriteBatch>();
    EXPECT_TRUE(renderer->dynamicResources.Contains(batch.get()));
    batch->AddRect({0, 0, 1, 1, 1, 1, 0, 0}, Id("dot"));
    int32_t w = 64, h = 32;
    bool vsync = false;
    ASSERT_TRUE(renderer->reset(window.get(), w, h, vsync));
    ASSERT_NE(batch->vertexBufferSet, nullptr);
    ASSERT_NE(batch->vertexBufferSet->streams[0], nullptr);
    ASSERT_NE(batch->indexBuffer, nullptr);
    EXPECT_TRUE(renderer->dynamicResources.Contains(batch.get()));
    float pen = 0;
    // The cell was added before the reset, so this also shows that the cell table outlives the
    // buffers.
    batch->QueueRect(Id("dot"), 4, pen, 0, 1, 1, ~0u, ~0u, 0, 0, 0, 0);
    device->ClearCalls();
    batch->Draw(renderer, nullptr);
    EXPECT_EQ(device->CountCalls("DrawIndexedPrimitive triangles 0 0 4 0 2"), 1);
    // Kept as a bare address to look up in the list; the object behind it is gone by then.
    VSpriteBatch* gone = batch.get();
    batch.reset();
    EXPECT_FALSE(renderer->dynamicResources.Contains(gone));
}

TEST_F(SpriteBatchTest, ScreenQuadsFollowTheScreenOrTheBackBufferThroughResets)
{
    app.screenWidth = 1280;
    app.screenHeight = 720;
    VScreenQuad plain;
    // A quad built with scales takes that share of the back buffer: 64 x 0.5 = 32 and 32 x 0.25 =
    // 8. The plain one takes the app's screen size instead.
    VScreenQuad half(0.5f, 0.25f);
    EXPECT_FLOAT_EQ(plain.GetScaleX(), 1.0f);
    EXPECT_FALSE(plain.FollowsBackBuffer());
    EXPECT_TRUE(half.FollowsBackBuffer());
    EXPECT_EQ(plain.GetBuiltWidth(), 1280);
    EXPECT_EQ(plain.GetBuiltHeight(), 720);
    EXPECT_EQ(half.GetBuiltWidth(), 32);
    EXPECT_EQ(half.GetBuiltHeight(), 8);
    ASSERT_NE(plain.vertexBufferSet, nullptr);
    ASSERT_NE(plain.indexBuffer, nullptr);

    // The screen changes; the reset that follows rebuilds both.
    app.screenWidth = 1920;
    app.screenHeight = 1080;
    int32_t w = 200, h = 100;
    bool vsync = false;
    ASSERT_TRUE(renderer->reset(window.get(), w, h, vsync));
    EXPECT_EQ(plain.GetBuiltWidth(), 1920);
    EXPECT_EQ(plain.GetBuiltHeight(), 1080);
    // The new back buffer is 200 x 100, which gives 100 x 25; the 1920 x 1080 screen plays no part
    // here.
    EXPECT_EQ(half.GetBuiltWidth(), 100);
    EXPECT_EQ(half.GetBuiltHeight(), 25);
    ASSERT_NE(plain.vertexBufferSet, nullptr);
    EXPECT_EQ(plain.vertexBufferSet->vertexCount, 4);

    // A direct resize takes the arguments, or the back buffer when following it.
    plain.Resize(640, 480);
    half.Resize(640, 480);
    EXPECT_EQ(plain.GetBuiltWidth(), 640);
    // The back buffer is still 200 wide, so the 640 passed in is ignored.
    EXPECT_EQ(half.GetBuiltWidth(), 100);
}

TEST_F(SpriteBatchTest, ADeletedScreenQuadLeavesTheDynamicResources)
{
    auto quad = std::make_unique<VScreenQuad>();
    VScreenQuad* raw = quad.get();
    EXPECT_TRUE(renderer->dynamicResources.Contains(raw));
    quad.reset();
    EXPECT_FALSE(renderer->dynamicResources.Contains(raw));
    int32_t w = 64, h = 32;
    bool vsync = false;
    // A reset works through a device whose resource list no longer names the deleted quad, and it
    // has to succeed.
    EXPECT_TRUE(renderer->reset(window.get(), w, h, vsync));
}
