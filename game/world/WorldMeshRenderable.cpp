// Uploading and drawing a layer's mesh chunks.
#include "game/world/WorldMeshRenderable.h"

#include "game/world/LayerMesh.h"
#include "renderer/VIndexBuffer.h"
#include "renderer/VVertexBufferSet.h"

// Uploads a layer mesh as a list of chunks and draws them one after another. SetMesh replaces what
// was there, building a vertex buffer set and an index buffer for each chunk. The chunk list owns
// these buffers, while the inherited vertexBufferSet and indexBuffer only point at one chunk's
// pair. Draw moves that pair along the list, and ReleaseMesh frees everything, also on
// destruction.
WorldMeshRenderable::~WorldMeshRenderable()
{
    ReleaseMesh();
}

// The caller owns the returned renderable. The quad is centred on the origin with sides of length
// 1.
WorldMeshRenderable* WorldMeshRenderable::MakeUnitQuad()
{
    LayerMeshData mesh;
    LayerMeshChunk& quad = mesh.Chunks.emplace_back();
    quad.Positions = {-0.5f, -0.5f, 0.0f, 0.5f, -0.5f, 0.0f, -0.5f, 0.5f, 0.0f, 0.5f, 0.5f, 0.0f};
    quad.Tiles = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    quad.Indices = {0, 2, 1, 1, 2, 3};
    auto* renderable = new WorldMeshRenderable();
    renderable->SetMesh(mesh);
    return renderable;
}

void WorldMeshRenderable::ReleaseMesh()
{
    for (Chunk& chunk : mChunks)
    {
        if (chunk.Set != nullptr)
        {
            chunk.Set->Release();
            delete chunk.Set;
        }
        if (chunk.Indices != nullptr)
        {
            chunk.Indices->Release();
            delete chunk.Indices;
        }
    }
    mChunks.clear();
    // These pointed into the chunks just deleted, so they must not outlive them.
    vertexBufferSet = nullptr;
    indexBuffer = nullptr;
}

void WorldMeshRenderable::SetMesh(const LayerMeshData& mesh)
{
    ReleaseMesh();
    for (const LayerMeshChunk& data : mesh.Chunks)
    {
        if (data.VertexCount() == 0)
        {
            continue;
        }
        const VVertexElement elements[3] = {
            {data.Positions.data(), 12, kUsagePosition, false},
            {data.Tiles.data(), 8, kUsageTexCoord0, false},
            {data.Subpalettes.data(), 8, kUsageTexCoord0 + 1, false},
        };
        // A chunk without subpalette coordinates (the unit quad) has two streams.
        const int32_t streams = data.Subpalettes.empty() ? 2 : 3;
        Chunk chunk;
        chunk.Set = new VVertexBufferSet();
        chunk.Set->Create(elements, streams, static_cast<int32_t>(data.VertexCount()));
        chunk.Indices = new VIndexBuffer();
        chunk.Indices->Create(static_cast<int32_t>(data.Indices.size()), data.Indices.data());
        // If either buffer failed, both are freed and the chunk is left out; the remaining chunks
        // are still uploaded.
        if (chunk.Set->streamCount == 0 || chunk.Indices->buffer == nullptr)
        {
            chunk.Set->Release();
            delete chunk.Set;
            chunk.Indices->Release();
            delete chunk.Indices;
            continue;
        }
        mChunks.push_back(chunk);
    }
    if (!mChunks.empty())
    {
        vertexBufferSet = mChunks.front().Set;
        indexBuffer = mChunks.front().Indices;
    }
}

void WorldMeshRenderable::Draw(VRenderer* renderer, VRenderableInterface* instance)
{
    for (const Chunk& chunk : mChunks)
    {
        // The base class draws one pair of buffers, so each chunk's pair is put in place before
        // its call.
        vertexBufferSet = chunk.Set;
        indexBuffer = chunk.Indices;
        VRenderableInterface::Draw(renderer, instance);
    }
    // Back to the first chunk, the state SetMesh leaves.
    vertexBufferSet = mChunks.empty() ? nullptr : mChunks.front().Set;
    indexBuffer = mChunks.empty() ? nullptr : mChunks.front().Indices;
}
