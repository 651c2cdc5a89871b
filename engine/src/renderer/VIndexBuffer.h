// VIndexBuffer: 16-bit indices in a managed device buffer; new and delete by
// its owner.
#pragma once

#include <cstdint>
#include <memory>

namespace platform
{
class IndexBuffer;
}

class VIndexBuffer
{
public:
    VIndexBuffer();
    ~VIndexBuffer();
    VIndexBuffer(const VIndexBuffer&) = delete;
    VIndexBuffer& operator=(const VIndexBuffer&) = delete;

    // Copies count indices into a new device buffer (none without a device).
    VIndexBuffer* Create(int32_t count, const uint16_t* indices);
    void Release();

    platform::IndexBuffer* buffer = nullptr;
    int32_t count = 0;

private:
    std::unique_ptr<platform::IndexBuffer> mOwned;
};
