// VVertexBufferSet: the geometry streams of a drawable, one device vertex
// buffer per element (element i on stream i, offset 0), with the vertex
// declaration built from the elements' usages.
//
// Created with new, filled by Create and freed by Release then delete, by
// whoever made it. Static elements go to the managed pool and survive a
// device reset; dynamic ones go to the default pool and belong to a
// VDynamicResource owner that rebuilds them around a reset.
#pragma once

#include "platform/GraphicsTypes.h"

#include <cstdint>
#include <memory>

namespace platform
{
class VertexBuffer;
class VertexDeclaration;
} // namespace platform

// The stream usage hint of a vertex element, also the value M3D files store.
enum VStreamUsage : uint32_t
{
    kUsagePosition = 0,
    kUsageNormal = 1,
    kUsageTangent = 2,
    kUsageBinormal = 3,
    kUsageColor = 4,
    kUsageTexCoord0 = 5, // to kUsageTexCoord0 + 7
    kUsageBlendIndices = 13,
    kUsageBlendWeights = 14,
    kUsageInvalid = 16,
};

// Components of an element: its bytes for colours and blend indices, its
// bytes / 4 for the rest up to blend weights; -1 above.
int32_t StreamUsageComponents(uint32_t usage, uint32_t size);
// The declaration entry of an element; false for a usage above 14 or a
// texture coordinate that is not 4, 8, 12 or 16 bytes.
bool StreamUsageToElement(uint32_t usage, uint32_t size, int32_t stream, platform::VertexElement& out);

// One stream's source: vertex count x size bytes the caller keeps.
struct VVertexElement
{
    const void* data = nullptr;
    uint32_t size = 0; // bytes per vertex, the stride
    uint32_t usage = kUsageInvalid;
    bool dynamic = false; // rewritten every frame
};

class VVertexBufferSet
{
public:
    static constexpr int32_t kMaxStreams = 16;

    VVertexBufferSet();
    ~VVertexBufferSet();
    VVertexBufferSet(const VVertexBufferSet&) = delete;
    VVertexBufferSet& operator=(const VVertexBufferSet&) = delete;

    // Fills one buffer per element from its data and builds the declaration.
    // At most 16 elements are taken. Without a device the set stays empty.
    VVertexBufferSet* Create(const VVertexElement* elements, int32_t elementCount, int32_t vertexCount);
    // Releases every buffer and the declaration.
    void Release();

    platform::VertexBuffer* streams[kMaxStreams] = {};
    uint32_t strides[kMaxStreams] = {};
    uint32_t usages[kMaxStreams] = {};
    int32_t vertexCount = 0;
    int32_t streamCount = 0;
    platform::VertexDeclaration* declaration = nullptr;
    bool hasDynamicStreams = false;

private:
    friend class VRenderer;
    std::unique_ptr<platform::VertexBuffer> mOwned[kMaxStreams];
    std::unique_ptr<platform::VertexDeclaration> mDeclaration;
};
