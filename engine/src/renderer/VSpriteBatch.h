// VSpriteBatch: a renderable that owns a sheet's named cells and this
// frame's queue of quads cut from them. Text layout queues cells while the
// frame is built; Draw writes at most 256 quads into one dynamic buffer set
// and draws them as one indexed list (the surplus of a frame is dropped), then
// empties the queue when the renderer consumes per-frame queues. The queue
// never shrinks, so steady frames allocate nothing.
//
// The dynamic buffers live in the default pool: the batch is one of the
// renderer's dynamic resources and rebuilds them around a device reset. The
// material (effect and texture) is set by the owner. Main thread only.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VMap.h"
#include "renderer/VRenderableInterface.h"
#include "renderer/VSpriteQuad.h"
#include "renderer/VSpriteRect.h"

#include <cstdint>

class VSpriteBatch : public VRenderableInterface
{
    VOST_RTTI(VSpriteBatch, VRenderableInterface)
public:
    static constexpr int32_t kMaxQuads = 256;
    static constexpr int32_t kMaxVertices = kMaxQuads * 4;
    static constexpr int32_t kIndexCount = kMaxQuads * 6;
    // Streams of the set, in this order.
    static constexpr int32_t kPositionStream = 0; // x, y, z floats, pixels
    static constexpr int32_t kUvStream = 1;       // the cell's texture coordinates
    static constexpr int32_t kBoxStream = 2;      // 0-1 across the quad, inset for narrow cells
    static constexpr int32_t kColourStream = 3;   // ARGB

    VSpriteBatch();
    ~VSpriteBatch() override;

    // A name already present keeps its first cell.
    void AddRect(const VSpriteRect& rect, HashedString name);
    // A copy of the cell; all zero when the name is not registered.
    VSpriteRect GetRect(HashedString name) const;
    bool HasRect(HashedString name) const;
    // Advances the pen by the cell's width and the letter spacing, both
    // scaled by size x scaleX; nothing for an unknown name.
    void MeasureRect(HashedString name, float size, float scaleX, float letterSpacing, float& penX) const;
    // Queues the cell at the pen and advances it as MeasureRect does; an
    // unknown name queues nothing and advances nothing.
    void QueueRect(HashedString name, float size, float& penX, float penY, float scaleX, float scaleY,
                   uint32_t topColour, uint32_t bottomColour, float boxWidth, float boxHeight,
                   float letterSpacing, float lineSpacing);

    void Draw(VRenderer* renderer, VRenderableInterface* instance) override;
    void DiscardFrame() override { quads.RemoveAll(); }

    // The dynamic-resource part: drop the buffers before a reset, make them
    // again after.
    void Release() override;
    void Renew() override;
    // Makes the buffer set and the index buffer and joins the renderer's
    // dynamic resources.
    void CreateBuffers();

    const VArray<VSpriteQuad>& GetQueuedQuads() const { return quads; }
    int32_t GetRectCount() const { return rects.GetCount(); }

protected:
    VMap<HashedString, VSpriteRect> rects;
    VArray<VSpriteQuad> quads;
};
