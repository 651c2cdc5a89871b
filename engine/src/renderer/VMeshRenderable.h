// VMeshRenderable: a plain renderable drawn from a buffer set and an index
// buffer it does not own (their creator releases them). Its buffers live in
// the managed pool, so it has nothing to do around a device reset.
#pragma once

#include "renderer/VRenderableInterface.h"

class VMeshRenderable : public VRenderableInterface
{
    VOST_RTTI(VMeshRenderable, VRenderableInterface)
public:
    VMeshRenderable(VVertexBufferSet* set, VIndexBuffer* indices);
    ~VMeshRenderable() override;
};

// VMeshInstance: a draw-list entry sharing one renderable; it answers the
// instance scope itself and draws the shared renderable with its own
// material when it has one.
class VMeshInstance : public VRenderableInterface
{
    VOST_RTTI(VMeshInstance, VRenderableInterface)
public:
    explicit VMeshInstance(VRenderableInterface* shared);
    ~VMeshInstance() override;

    VMaterialInterface* GetMaterial() const override;
    VRenderableInterface* GetInstance() override { return this; }
    VRenderableInterface* GetRenderable() override { return renderable; }
    void Draw(VRenderer*, VRenderableInterface*) override {}

    // Drops the reference on the current shared renderable and takes one on
    // the new one (may be null).
    void SetRenderable(VRenderableInterface* shared);

    VRenderableInterface* renderable = nullptr;
};
