// 16-bit index buffers.
#include "renderer/VIndexBuffer.h"

#include "platform/GraphicsDevice.h"
#include "renderer/VRenderer.h"

#include <cstring>

// Copies 16-bit indices into a device buffer that this object owns, with a public raw pointer for
// users. Create first drops the former buffer through Release and returns the object itself even
// when no buffer could be made.
VIndexBuffer::VIndexBuffer() = default;

VIndexBuffer::~VIndexBuffer() = default;

VIndexBuffer* VIndexBuffer::Create(int32_t indexCount, const uint16_t* indices)
{
    Release();
    // Recorded before the device check, so a non-zero count does not prove that buffer is set.
    count = indexCount;
    VRenderer* renderer = VRenderer::GetInstance();
    platform::GraphicsDevice* device = renderer != nullptr ? renderer->GetDevice() : nullptr;
    if (device == nullptr || indexCount < 1)
    {
        return this;
    }
    mOwned = device->CreateIndexBuffer(indexCount);
    buffer = mOwned.get();
    renderer->lastResult = buffer != nullptr ? VRenderer::kOk : VRenderer::kInvalidCall;
    uint16_t* out = nullptr;
    if (buffer != nullptr && indices != nullptr && buffer->Lock(0, indexCount, out))
    {
        std::memcpy(out, indices, static_cast<size_t>(indexCount) * sizeof(uint16_t));
        buffer->Unlock();
    }
    return this;
}

void VIndexBuffer::Release()
{
    // The renderer must drop its bindings before the buffer they refer to is destroyed.
    if (VRenderer* renderer = VRenderer::GetExisting();
        renderer != nullptr && renderer->GetCurrentIndexBuffer() == this)
    {
        renderer->ForgetBindings();
    }
    mOwned.reset();
    buffer = nullptr;
}
