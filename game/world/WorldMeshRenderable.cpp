// Uploading and drawing a layer's mesh chunks.
#include "game/world/WorldMeshRenderable.h"

#include "game/world/LayerMesh.h"
#include "renderer/VIndexBuffer.h"
#include "renderer/VVertexBufferSet.h"

WorldMeshRenderable::~WorldMeshRenderable()
{
    ReleaseMesh();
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
        Chunk chunk;
        chunk.Set = new VVertexBufferSet();
        chunk.Set->Create(elements, 3, static_cast<int32_t>(data.VertexCount()));
        chunk.Indices = new VIndexBuffer();
        chunk.Indices->Create(static_cast<int32_t>(data.Indices.size()), data.Indices.data());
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
        vertexBufferSet = chunk.Set;
        indexBuffer = chunk.Indices;
        VRenderableInterface::Draw(renderer, instance);
    }
    vertexBufferSet = mChunks.empty() ? nullptr : mChunks.front().Set;
    indexBuffer = mChunks.empty() ? nullptr : mChunks.front().Indices;
}
