// Renderables: the default draw and the instance references.
#include "renderer/VRenderableInterface.h"

#include "foundation/VLog.h"
#include "platform/GraphicsDevice.h"
#include "renderer/VIndexBuffer.h"
#include "renderer/VRenderer.h"
#include "renderer/VVertexBufferSet.h"

// Draws geometry through the renderer's current bindings and counts the instances sharing a
// renderable. Draw binds the vertex set, confirms the binding took effect, then picks an indexed
// or plain call by primitive kind. Geometry is freed by a separate call to ReleaseGeometry, since
// destruction only unlinks the provider chain and clears the material pointer.
VRenderableInterface::~VRenderableInterface()
{
    SetNext(nullptr);
    material = nullptr;
}

void VRenderableInterface::Draw(VRenderer* renderer, VRenderableInterface*)
{
    if (renderer == nullptr || vertexBufferSet == nullptr)
    {
        return;
    }
    platform::GraphicsDevice* device = renderer->GetDevice();
    renderer->SetVertexBufferSet(vertexBufferSet);
    // The binding is read back because it may not have taken effect; drawing then would use
    // another renderable's vertices.
    if (device == nullptr || renderer->GetCurrentVertexBufferSet() != vertexBufferSet)
    {
        return;
    }
    // Only this renderable's own indices are used: another one's, still
    // bound, would draw the wrong triangles.
    const bool indexed = indexBuffer != nullptr && indexBuffer->count > 0 && indexBuffer->buffer != nullptr;
    if (indexed)
    {
        renderer->SetIndexBuffer(indexBuffer);
    }
    const int32_t vertices = renderer->GetCurrentVertexCount();
    switch (primitiveKind)
    {
        case kTriangleList:
            if (indexed)
            {
                // Three indices make a triangle, so 36 indices draw 12; a remainder is dropped by
                // the integer division.
                device->DrawIndexedPrimitive(platform::PrimitiveType::TriangleList, 0, 0, vertices, 0,
                                             renderer->GetCurrentIndexCount() / 3);
            }
            else if (vertices / 3 > 0)
            {
                // The guard above skips lists too short for one triangle: 2 vertices give 0, and 7
                // give 2 with one vertex left over.
                device->DrawPrimitive(platform::PrimitiveType::TriangleList, 0, vertices / 3);
            }
            break;
        case kLineList:
            if (indexed)
            {
                renderer->DrawLineList();
            }
            else if (vertices / 2 > 0)
            {
                device->DrawPrimitive(platform::PrimitiveType::LineList, 0, vertices / 2);
            }
            break;
        case kPointList:
            device->DrawPrimitive(platform::PrimitiveType::PointList, 0, vertices);
            break;
        default:
            VLog::Log("Dev Error: Unknown render primitive type.");
            break;
    }
}

void VRenderableInterface::AddInstanceRef()
{
    // The hook runs before the increment, so OnFirstInstance still sees a count of 0.
    if (instanceCount == 0)
    {
        OnFirstInstance();
    }
    ++instanceCount;
}

void VRenderableInterface::DropInstanceRef()
{
    --instanceCount;
    // The hook runs after the decrement, so OnLastInstance also sees 0. Each drop must pair with
    // an earlier add.
    if (instanceCount == 0)
    {
        OnLastInstance();
    }
}

void VRenderableInterface::ReleaseGeometry()
{
    if (vertexBufferSet != nullptr)
    {
        vertexBufferSet->Release();
        delete vertexBufferSet;
        vertexBufferSet = nullptr;
    }
    // The index buffer goes through the shared helper, which does nothing when there is none.
    ReleaseRenderResourceHolder(this);
}

void ReleaseRenderResourceHolder(VRenderableInterface* holder)
{
    if (holder == nullptr || holder->indexBuffer == nullptr)
    {
        return;
    }
    holder->indexBuffer->Release();
    if (VRenderer* renderer = VRenderer::GetExisting())
    {
        renderer->lastRefCount = 0;
    }
    delete holder->indexBuffer;
    // Clearing the pointer makes a second call return early and stops Draw from using the deleted
    // buffer.
    holder->indexBuffer = nullptr;
}
