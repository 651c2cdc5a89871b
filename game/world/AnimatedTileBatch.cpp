// Animated tiles: the frame at the game's time, written and drawn in batches.
#include "game/world/AnimatedTileBatch.h"

#include "game/world/LayerMesh.h"
#include "game/world/SubpaletteAtlas.h"
#include "platform/GraphicsDevice.h"
#include "renderer/VIndexBuffer.h"
#include "renderer/VRenderer.h"
#include "renderer/VVertexBufferSet.h"
#include "renderer/VertexStreamWrite.h"
#include "shell/VBaseGame.h"

#include <cstdlib>
#include <cstring>

namespace
{
void Put3(uint8_t* at, int32_t vertex, float x, float y, float z)
{
    const float v[3] = {x, y, z};
    // Positions are packed 12 bytes apart, so vertex 2 starts at byte 24.
    std::memcpy(at + static_cast<size_t>(vertex) * sizeof(v), v, sizeof(v));
}

float GameTime()
{
    const VBaseGame* game = VBaseGame::GetInstance();
    // Without a game the time stands at 0.
    return game != nullptr ? game->GetTiming().interpolatedTime : 0.0f;
}
} // namespace

AnimatedTileBatch::AnimatedTileBatch()
{
    CreateBuffers();
}

AnimatedTileBatch::~AnimatedTileBatch()
{
    ReleaseGeometry();
    // The renderer may be gone already, or the batch may never have registered because no device
    // existed.
    if (VRenderer* renderer = VRenderer::GetExisting(); renderer != nullptr && mRegistered)
    {
        renderer->RemoveDynamicResource(this);
    }
}

void AnimatedTileBatch::DrawPhases()
{
    // The C library's generator may reach 2^31 - 1: only 0..32767 is taken,
    // so each phase lies in 0..1.
    for (float& phase : mPhases)
    {
        phase = static_cast<float>(std::rand() % 32768) * (1.0f / 32767.0f);
    }
}

void AnimatedTileBatch::CreateBuffers()
{
    // This runs again on Renew and from Draw, so the old buffers go first. The phases are drawn
    // anew too, which shifts tiles with a random phase.
    ReleaseGeometry();
    DrawPhases();
    // Made with the device, never before it: no renderer is started here.
    VRenderer* renderer = VRenderer::GetExisting();
    if (renderer == nullptr || renderer->GetDevice() == nullptr)
    {
        return;
    }
    // One zeroed block serves as initial data for all three streams; it is sized for the widest
    // element, 12 bytes a vertex. Draw writes the real values.
    const std::vector<uint8_t> zeros(static_cast<size_t>(kMaxVertices) * 12, 0);
    const VVertexElement elements[3] = {
        {zeros.data(), 12, kUsagePosition, true},
        {zeros.data(), 8, kUsageTexCoord0, true},
        {zeros.data(), 8, kUsageTexCoord0 + 1, true},
    };
    auto* set = new VVertexBufferSet();
    set->Create(elements, 3, kMaxVertices);
    if (set->streamCount == 0)
    {
        set->Release();
        delete set;
        // A null set makes Draw try the creation again.
        set = nullptr;
    }
    vertexBufferSet = set;
    uint16_t indices[kIndexCount];
    for (int32_t q = 0; q < kMaxQuads; ++q)
    {
        // Each quad has four vertices and two triangles that share the edge between its second and
        // third vertex, wound the same way. Quad 1 starts at vertex 4 and gets 4, 6, 5 and 5, 6,
        // 7. The indices never change, so Draw only rewrites vertices.
        const auto a = static_cast<uint16_t>(4 * q);
        uint16_t* at = &indices[6 * q];
        at[0] = a;
        at[1] = static_cast<uint16_t>(a + 2);
        at[2] = static_cast<uint16_t>(a + 1);
        at[3] = static_cast<uint16_t>(a + 1);
        at[4] = static_cast<uint16_t>(a + 2);
        at[5] = static_cast<uint16_t>(a + 3);
    }
    auto* index = new VIndexBuffer();
    index->Create(kIndexCount, indices);
    if (index->buffer == nullptr)
    {
        index->Release();
        delete index;
        index = nullptr;
    }
    indexBuffer = index;
    // The flag keeps a second run from registering the batch twice.
    if (!mRegistered)
    {
        renderer->AddDynamicResource(this);
        mRegistered = true;
    }
}

void AnimatedTileBatch::Release()
{
    ReleaseGeometry();
    // Stops Draw from making new buffers until Renew has run. The registration stays in place.
    mReleased = true;
}

void AnimatedTileBatch::Renew()
{
    mReleased = false;
    CreateBuffers();
}

int32_t AnimatedTileBatch::FrameOf(uint32_t i, float time) const
{
    // Draw skips a tile on a negative frame.
    if (i >= Tiles.size())
    {
        return -1;
    }
    const SwatchAnimation& animation = Tiles[i].Animation;
    // The phases are a fixed pool: tiles whose indices lie kPhaseCount apart share one, and a
    // given tile keeps its phase from frame to frame.
    const float phase = animation.RandomPhase != 0 ? mPhases[i % kPhaseCount] : 0.0f;
    return AnimationFrameAt(animation, time, phase);
}

void AnimatedTileBatch::Draw(VRenderer* renderer, VRenderableInterface*)
{
    platform::GraphicsDevice* device = renderer != nullptr ? renderer->GetDevice() : nullptr;
    // Catches up for a batch constructed before the device existed.
    if (vertexBufferSet == nullptr && device != nullptr && !mReleased)
    {
        CreateBuffers();
    }
    VVertexBufferSet* set = vertexBufferSet;
    if (set == nullptr || set->streamCount < 3 || indexBuffer == nullptr || device == nullptr)
    {
        return;
    }
    // A negative override means the game's time, while 0 is a valid override. The time is read
    // once, so all batches of this draw show the same instant.
    const float now = mTimeOverride >= 0.0f ? mTimeOverride : GameTime();
    uint32_t next = 0;
    // Each pass locks the buffers, fills them with up to kMaxQuads tiles, unlocks and draws, then
    // reuses them for the next tiles; next carries the position across passes.
    while (next < Tiles.size())
    {
        uint8_t* streams[3] = {};
        bool locked[3] = {};
        bool all = true;
        for (int32_t s = 0; s < 3 && all; ++s)
        {
            // Locking stops at the first failure, and locked records which streams must be
            // unlocked again.
            locked[s] = set->streams[s] != nullptr && set->streams[s]->Lock(0, 0, streams[s], set->hasDynamicStreams);
            all = locked[s];
        }
        int32_t quads = 0;
        while (all && next < Tiles.size() && quads < kMaxQuads)
        {
            const uint32_t i = next++;
            const int32_t frame = FrameOf(i, now);
            if (frame < 0)
            {
                // The tile is passed over without using a quad, so the written quads stay
                // contiguous.
                continue;
            }
            const AnimatedTile& tile = Tiles[i];
            const SwatchAnimation::Frame& f = tile.Animation.Frames[static_cast<uint32_t>(frame)];
            const float c = static_cast<float>(f.Column);
            const float r = static_cast<float>(f.Row);
            // Frames are cells of 8 by 8 texels counted from the tile's atlas origin: column 2
            // spans 16 to 24 times ScaleU past AtlasU.
            const float u0 = tile.AtlasU + 8.0f * c * tile.ScaleU;
            const float v0 = tile.AtlasV + 8.0f * r * tile.ScaleV;
            const float u1 = tile.AtlasU + (8.0f * c + 8.0f) * tile.ScaleU;
            const float v1 = tile.AtlasV + (8.0f * r + 8.0f) * tile.ScaleV;
            const SubpaletteCoord sub = SubpaletteCoordOf(tile.Subpalette);
            const int32_t v = quads * 4;
            Put3(streams[0], v, tile.X, tile.Y, tile.Z);
            Put3(streams[0], v + 1, tile.X + 8.0f, tile.Y, tile.Z);
            Put3(streams[0], v + 2, tile.X, tile.Y + 8.0f, tile.Z);
            Put3(streams[0], v + 3, tile.X + 8.0f, tile.Y + 8.0f, tile.Z);
            vertexstream::Put2(streams[1], v, u0, v0);
            vertexstream::Put2(streams[1], v + 1, u1, v0);
            vertexstream::Put2(streams[1], v + 2, u0, v1);
            vertexstream::Put2(streams[1], v + 3, u1, v1);
            // All four corners get the same subpalette coordinate, so it stays constant across the
            // quad.
            for (int32_t k = 0; k < 4; ++k)
            {
                vertexstream::Put2(streams[2], v + k, sub.U, sub.V);
            }
            ++quads;
        }
        // Unlocking comes before both the early return and the draw call, so no stream is left
        // locked on either path.
        for (int32_t s = 0; s < 3; ++s)
        {
            if (locked[s])
            {
                set->streams[s]->Unlock();
            }
        }
        if (!all)
        {
            return;
        }
        // No quad was written because the remaining tiles had no frame; next has reached the end,
        // so the loop finishes.
        if (quads == 0)
        {
            continue;
        }
        renderer->SetVertexBufferSet(set);
        if (renderer->GetCurrentIndexBuffer() != indexBuffer)
        {
            renderer->SetIndexBuffer(indexBuffer);
        }
        // Draws only when the renderer reports both buffers as current, so a failed binding cannot
        // draw with another batch's data.
        if (renderer->GetCurrentVertexBufferSet() == set && renderer->GetCurrentIndexBuffer() == indexBuffer)
        {
            // Only the filled part is drawn: 3 quads mean 12 vertices and 6 triangles.
            device->DrawIndexedPrimitive(platform::PrimitiveType::TriangleList, 0, 0, quads * 4, 0, quads * 2);
        }
    }
}
