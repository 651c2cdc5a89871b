// Mesh renderables and their instances.
#include "renderer/VMeshRenderable.h"

// Ties the reference count of a shared renderable to its instances: construction takes a reference
// through SetRenderable, and destruction gives it back by passing null.
VMeshRenderable::VMeshRenderable(VVertexBufferSet* set, VIndexBuffer* indices)
{
    vertexBufferSet = set;
    indexBuffer = indices;
    primitiveKind = kTriangleList;
}

VMeshRenderable::~VMeshRenderable() = default;

VMeshInstance::VMeshInstance(VRenderableInterface* shared)
{
    SetRenderable(shared);
}

VMeshInstance::~VMeshInstance()
{
    SetRenderable(nullptr);
}

VMaterialInterface* VMeshInstance::GetMaterial() const
{
    // An instance's own material hides the shared one; with neither a material nor a renderable
    // the result is null.
    if (material != nullptr)
    {
        return material;
    }
    return renderable != nullptr ? renderable->GetMaterial() : nullptr;
}

void VMeshInstance::SetRenderable(VRenderableInterface* shared)
{
    if (renderable != nullptr)
    {
        renderable->DropInstanceRef();
        renderable = nullptr;
    }
    if (shared != nullptr)
    {
        shared->AddInstanceRef();
        renderable = shared;
    }
}
