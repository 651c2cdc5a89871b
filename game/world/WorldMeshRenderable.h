// WorldMeshRenderable: one layer's baked tiles on the device, one buffer set
// and index buffer per mesh chunk, drawn as triangle lists one after the
// other. Empty (no buffers, draws nothing) until a mesh with tiles is set.
// The same class makes the unit sprite quad the renderer keeps as
// "SpriteTemplate".
#pragma once

#include "renderer/VRenderableInterface.h"

#include <vector>

struct LayerMeshData;

class WorldMeshRenderable : public VRenderableInterface
{
    VOST_RTTI(WorldMeshRenderable, VRenderableInterface)

public:
    WorldMeshRenderable() = default;
    ~WorldMeshRenderable() override;

    // The unit quad: corners (-0.5, -0.5) to (0.5, 0.5) at z 0, texture
    // coordinates (0, 0) to (1, 1) in the second stream only, indices
    // 0, 2, 1, 1, 2, 3. Without a device it has no buffers.
    static WorldMeshRenderable* MakeUnitQuad();

    // Replaces the buffers with the mesh's; without a device it stays empty.
    void SetMesh(const LayerMeshData& mesh);
    void ReleaseMesh();
    void Draw(VRenderer* renderer, VRenderableInterface* instance) override;

    struct Chunk
    {
        VVertexBufferSet* Set = nullptr;
        VIndexBuffer* Indices = nullptr;
    };
    const std::vector<Chunk>& GetChunks() const { return mChunks; }

private:
    std::vector<Chunk> mChunks;
};
