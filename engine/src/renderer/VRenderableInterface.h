// VRenderableInterface: the base of everything the renderer draws. It is a
// provider of effect parameters (the "Renderable" scope, and "RendInst"
// through GetInstance), may own a vertex-buffer set and an index buffer,
// and counts the mesh instances that share it.
//
// The base destructor neither releases the geometry nor leaves render
// groups: the owner does both.
#pragma once

#include "renderer/VDynamicResource.h"
#include "renderer/VParamProvider.h"
#include "renderer/VRenderPathAsset.h"

#include <cstdint>

class VIndexBuffer;
class VMaterialInterface;
class VRenderer;
class VVertexBufferSet;

class VRenderableInterface : public VRenderPathAsset, public VParamProvider, public VDynamicResource
{
    VOST_RTTI(VRenderableInterface, VRenderPathAsset)
public:
    static constexpr int32_t kTriangleList = 0;
    static constexpr int32_t kLineList = 1;
    static constexpr int32_t kPointList = 2;

    VRenderableInterface() = default;
    ~VRenderableInterface() override;

    virtual VMaterialInterface* GetMaterial() const { return material; }
    virtual VRenderableInterface* GetInstance() { return nullptr; }
    virtual VRenderableInterface* GetRenderable() { return this; }
    // Binds the geometry and draws it by primitive kind. Without its own
    // index buffer a triangle or line list is drawn without indices.
    virtual void Draw(VRenderer* renderer, VRenderableInterface* instance);
    // A frame that is not drawn: what it queued goes, as a draw would take it.
    virtual void DiscardFrame() {}
    virtual void OnFirstInstance() {}
    virtual void OnLastInstance() {}

    // Instance references: OnFirstInstance when the count was 0,
    // OnLastInstance when it returns to 0.
    void AddInstanceRef();
    void DropInstanceRef();
    // Releases and deletes the set and the index buffer.
    void ReleaseGeometry();

    VParamProvider* GetProvider() { return this; }

    bool visible = true;
    VMaterialInterface* material = nullptr;
    int32_t instanceCount = 0;
    VVertexBufferSet* vertexBufferSet = nullptr;
    VIndexBuffer* indexBuffer = nullptr;
    int32_t primitiveKind = kTriangleList;
};

// Releases the index-buffer half of a holder owned elsewhere.
void ReleaseRenderResourceHolder(VRenderableInterface* holder);
