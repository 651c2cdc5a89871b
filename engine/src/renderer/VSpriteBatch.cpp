// Sprite batches: the cell table, the per-frame quad queue and its draw.
#include "renderer/VSpriteBatch.h"

#include "platform/GraphicsDevice.h"
#include "renderer/VIndexBuffer.h"
#include "renderer/VRenderer.h"
#include "renderer/VVertexBufferSet.h"
#include "renderer/VertexStreamWrite.h"

#include <cstring>
#include <vector>

// Turns named cells into textured quads. QueueRect copies a cell with its pen, scale and colours
// into quads and moves the pen on; Draw then expands the queue into four vertex streams and issues
// one indexed triangle list. The index buffer is filled when the buffers are made and not touched
// by Draw, because each quad uses the same pattern over its four vertices. The constructor makes
// the buffers, and Renew makes them again after Release; the cells and the queue are kept apart
// from them.
VSpriteBatch::VSpriteBatch()
{
    quads.SetFixed(true);
    CreateBuffers();
}

VSpriteBatch::~VSpriteBatch()
{
    ReleaseGeometry();
    // Leaves the renderer's list, so that it does not call Release or Renew on a deleted batch.
    if (VRenderer* renderer = VRenderer::GetExisting())
    {
        renderer->RemoveDynamicResource(this);
    }
}

void VSpriteBatch::CreateBuffers()
{
    // One block of zeros serves as the source of all four streams. It is sized for the widest
    // element, 1024 vertices of 12 bytes, or 12288 bytes.
    const std::vector<uint8_t> zeros(static_cast<size_t>(kMaxVertices) * 12, 0);
    const VVertexElement elements[4] = {
        {zeros.data(), 12, kUsagePosition, true},
        {zeros.data(), 8, kUsageTexCoord0, true},
        {zeros.data(), 8, kUsageTexCoord0 + 1, true},
        {zeros.data(), 4, kUsageColor, true},
    };
    ReleaseGeometry();
    vertexBufferSet = (new VVertexBufferSet())->Create(elements, 4, kMaxVertices);
    uint16_t indices[kIndexCount];
    for (int32_t i = 0; i < kMaxQuads; ++i)
    {
        // Vertices go top left, top right, bottom left, bottom right, and two triangles share the
        // diagonal. Quad 1 starts at vertex 4 and gives 4, 6, 5 and 5, 6, 7. The highest index is
        // 4 * 255 + 3 = 1023, which fits 16 bits.
        const auto a = static_cast<uint16_t>(4 * i);
        uint16_t* q = &indices[6 * i];
        q[0] = a;
        q[1] = static_cast<uint16_t>(a + 2);
        q[2] = static_cast<uint16_t>(a + 1);
        q[3] = static_cast<uint16_t>(a + 1);
        q[4] = static_cast<uint16_t>(a + 2);
        q[5] = static_cast<uint16_t>(a + 3);
    }
    indexBuffer = (new VIndexBuffer())->Create(kIndexCount, indices);
    if (VRenderer* renderer = VRenderer::GetInstance())
    {
        renderer->AddDynamicResource(this);
    }
}

void VSpriteBatch::Release()
{
    ReleaseGeometry();
}

void VSpriteBatch::Renew()
{
    CreateBuffers();
}

void VSpriteBatch::AddRect(const VSpriteRect& rect, HashedString name)
{
    if (rects.Find(name) == nullptr)
    {
        rects.Set(name, rect);
    }
}

VSpriteRect VSpriteBatch::GetRect(HashedString name) const
{
    const auto* node = rects.Find(name);
    return node != nullptr ? node->value : VSpriteRect();
}

bool VSpriteBatch::HasRect(HashedString name) const
{
    return rects.Find(name) != nullptr;
}

void VSpriteBatch::MeasureRect(HashedString name, float size, float scaleX, float letterSpacing,
                               float& penX) const
{
    const auto* node = rects.Find(name);
    if (node == nullptr)
    {
        return;
    }
    // With size 20, scaleX 1, a width of 0.5 and a letter spacing of 0.1 the pen moves by 10 + 2 =
    // 12.
    penX += node->value.width * size * scaleX + size * scaleX * letterSpacing;
}

void VSpriteBatch::QueueRect(HashedString name, float size, float& penX, float penY, float scaleX,
                             float scaleY, uint32_t topColour, uint32_t bottomColour, float boxWidth,
                             float boxHeight, float letterSpacing, float lineSpacing)
{
    const auto* node = rects.Find(name);
    if (node == nullptr)
    {
        return;
    }
    VSpriteQuad quad;
    quad.rect = node->value;
    quad.x = penX;
    quad.y = -penY;
    quad.scaleX = scaleX;
    quad.scaleY = scaleY;
    quad.boxWidth = boxWidth;
    quad.boxHeight = boxHeight;
    quad.letterSpacing = letterSpacing;
    quad.lineSpacing = lineSpacing;
    quad.topColour = topColour;
    quad.bottomColour = bottomColour;
    quad.size = size;
    quads.Add(quad);
    // The pen moves only after the quad has stored its old position. Going through MeasureRect
    // keeps measured and drawn text the same width.
    MeasureRect(name, size, scaleX, letterSpacing, penX);
}

using vertexstream::Put2;
using vertexstream::Put3;
using vertexstream::PutColour;

void VSpriteBatch::Draw(VRenderer* renderer, VRenderableInterface*)
{
    VVertexBufferSet* set = vertexBufferSet;
    uint8_t* streams[4] = {};
    bool locked[4] = {};
    // The four streams are written together or not at all. The first failed lock ends the loop and
    // leaves written at 0, while locked remembers which streams must still be unlocked.
    bool all = set != nullptr && set->streamCount >= 4;
    for (int32_t i = 0; all && i < 4; ++i)
    {
        locked[i] =
            set->streams[i] != nullptr && set->streams[i]->Lock(0, 0, streams[i], set->hasDynamicStreams);
        all = locked[i];
    }
    int32_t written = 0;
    for (uint32_t q = 0; all && q < quads.count && written < kMaxVertices; ++q)
    {
        const VSpriteQuad& quad = quads[q];
        const VSpriteRect& r = quad.rect;
        const float s = quad.size;
        const float px = quad.x;
        // Undoes the negation made when the quad was queued: a penY of 100 is stored as -100 and
        // is 100 again here.
        const float py = -quad.y;
        // Both corners move by half a pixel, left and up, to line texels up with pixel centres. Up
        // is the larger y in this stream, so bottom is top minus the height.
        const float left = px + r.offsetX * quad.scaleX * s - 0.5f;
        const float right = left + r.width * quad.scaleX * s;
        const float top = py - r.offsetY * quad.scaleY * s + 0.5f;
        const float bottom = top - r.height * quad.scaleY * s;
        // Centres the cell in a unit box. A width of 0.5 gives hx = 0.25, so the coordinate runs
        // from 0.25 to 0.75; a full width of 1 runs from 0 to 1.
        const float hx = (1.0f - r.width) * 0.5f;
        const float hy = (1.0f - r.height) * 0.5f;
        const int32_t v = written;
        Put3(streams[kPositionStream], v, left, top);
        Put3(streams[kPositionStream], v + 1, right, top);
        Put3(streams[kPositionStream], v + 2, left, bottom);
        Put3(streams[kPositionStream], v + 3, right, bottom);
        Put2(streams[kUvStream], v, r.u, r.v);
        Put2(streams[kUvStream], v + 1, r.u + r.du, r.v);
        Put2(streams[kUvStream], v + 2, r.u, r.v + r.dv);
        Put2(streams[kUvStream], v + 3, r.u + r.du, r.v + r.dv);
        Put2(streams[kBoxStream], v, hx, hy);
        Put2(streams[kBoxStream], v + 1, 1.0f - hx, hy);
        Put2(streams[kBoxStream], v + 2, hx, 1.0f - hy);
        Put2(streams[kBoxStream], v + 3, 1.0f - hx, 1.0f - hy);
        PutColour(streams[kColourStream], v, quad.topColour);
        PutColour(streams[kColourStream], v + 1, quad.topColour);
        PutColour(streams[kColourStream], v + 2, quad.bottomColour);
        PutColour(streams[kColourStream], v + 3, quad.bottomColour);
        written += 4;
    }
    for (int32_t i = 0; i < 4; ++i)
    {
        if (locked[i])
        {
            set->streams[i]->Unlock();
        }
    }
    platform::GraphicsDevice* device = renderer != nullptr ? renderer->GetDevice() : nullptr;
    // written grows by four per quad, so it is 0 when a lock failed or nothing was queued, and no
    // draw is issued.
    if (written >= 2 && device != nullptr)
    {
        renderer->SetVertexBufferSet(set);
        if (renderer->GetCurrentIndexBuffer() != indexBuffer)
        {
            renderer->SetIndexBuffer(indexBuffer);
        }
        // Draws only if the renderer really took both buffers. Four vertices make two triangles,
        // hence written / 2: three quads give 12 vertices and 6 triangles.
        if (renderer->GetCurrentVertexBufferSet() == set && renderer->GetCurrentIndexBuffer() == indexBuffer)
        {
            device->DrawIndexedPrimitive(platform::PrimitiveType::TriangleList, 0, 0, written, 0,
                                         written / 2);
        }
    }
    // Runs even when nothing could be drawn, so quads of a failed frame do not pile up into the
    // next one.
    if (renderer != nullptr && renderer->consumePerFrame)
    {
        quads.RemoveAll();
    }
}
