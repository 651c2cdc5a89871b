// Vertex-buffer sets and the stream usage table.
#include "renderer/VVertexBufferSet.h"

#include "platform/GraphicsDevice.h"
#include "renderer/VRenderer.h"

#include <cstring>

// Turns a list of vertex elements into device buffers and a declaration, and maps usage codes to
// component counts and declaration entries. Create releases what the set held, makes and fills one
// buffer per element, then passes the same elements to the renderer for the declaration. The raw
// pointers in streams mirror the owned buffers, so both are set and cleared together. Release must
// come before delete, because only Release tells the renderer to forget the set.
int32_t StreamUsageComponents(uint32_t usage, uint32_t size)
{
    if (usage > kUsageBlendWeights)
    {
        return -1;
    }
    // A 4-byte colour counts as four components, a 12-byte position as three.
    if (usage == kUsageColor || usage == kUsageBlendIndices)
    {
        return static_cast<int32_t>(size);
    }
    return static_cast<int32_t>(size / 4);
}

// Only texture coordinates have their size checked; the other usages get a fixed type whatever the
// size. The stream and usage index are written before the usage is known to be valid, so use the
// entry only when the result is true.
bool StreamUsageToElement(uint32_t usage, uint32_t size, int32_t stream, platform::VertexElement& out)
{
    using platform::VertexType;
    using platform::VertexUsage;
    out.stream = stream;
    out.usageIndex = 0;
    switch (usage)
    {
        case kUsagePosition:
            out.type = VertexType::Float3;
            out.usage = VertexUsage::Position;
            return true;
        case kUsageNormal:
            out.type = VertexType::Float3;
            out.usage = VertexUsage::Normal;
            return true;
        case kUsageTangent:
            out.type = VertexType::Float3;
            out.usage = VertexUsage::Tangent;
            return true;
        case kUsageBinormal:
            out.type = VertexType::Float3;
            out.usage = VertexUsage::Binormal;
            return true;
        case kUsageColor:
            out.type = VertexType::Color;
            out.usage = VertexUsage::Color;
            return true;
        case kUsageBlendIndices:
            out.type = VertexType::UByte4;
            out.usage = VertexUsage::BlendIndices;
            return true;
        case kUsageBlendWeights:
            out.type = VertexType::UByte4N;
            out.usage = VertexUsage::BlendWeight;
            return true;
        default:
            break;
    }
    if (usage >= kUsageTexCoord0 && usage < kUsageTexCoord0 + 8)
    {
        static const VertexType kTypes[] = {VertexType::Float1, VertexType::Float2, VertexType::Float3,
                                            VertexType::Float4};
        // Keeps the table index within 0 to 3: size 8 gives index 1, Float2.
        if (size < 4 || size > 16 || size % 4 != 0)
        {
            return false;
        }
        out.type = kTypes[size / 4 - 1];
        out.usage = VertexUsage::TexCoord;
        out.usageIndex = static_cast<int>(usage - kUsageTexCoord0);
        return true;
    }
    return false;
}

VVertexBufferSet::VVertexBufferSet() = default;

VVertexBufferSet::~VVertexBufferSet() = default;

VVertexBufferSet* VVertexBufferSet::Create(const VVertexElement* elements, int32_t elementCount,
                                           int32_t count)
{
    // Lets a filled set be created again: the old buffers are unbound and freed before their slots
    // are reused.
    Release();
    // The stream arrays have 16 slots, so further elements are dropped; a negative count becomes 0
    // below.
    if (elementCount > kMaxStreams)
    {
        elementCount = kMaxStreams;
    }
    vertexCount = count;
    streamCount = elementCount < 0 ? 0 : elementCount;
    hasDynamicStreams = false;
    VRenderer* renderer = VRenderer::GetInstance();
    platform::GraphicsDevice* device = renderer != nullptr ? renderer->GetDevice() : nullptr;
    for (int32_t i = 0; i < streamCount; ++i)
    {
        const VVertexElement& element = elements[i];
        hasDynamicStreams = hasDynamicStreams || element.dynamic;
        strides[i] = element.size;
        usages[i] = element.usage;
        // Multiplied in 64 bits so that a large product cannot wrap: 70,000,000 vertices of 32
        // bytes make 2,240,000,000, above INT32_MAX, and the stream is skipped. A zero or negative
        // count is skipped too. A skipped stream stays null but keeps its stride and usage and
        // still counts in streamCount.
        const int64_t bytes = static_cast<int64_t>(count) * element.size;
        if (device == nullptr || bytes < 1 || bytes > INT32_MAX)
        {
            continue;
        }
        mOwned[i] = device->CreateVertexBuffer(static_cast<int>(bytes), element.dynamic);
        streams[i] = mOwned[i].get();
        // The renderer cannot be null here, since the device was got from it.
        renderer->lastResult = streams[i] != nullptr ? VRenderer::kOk : VRenderer::kInvalidCall;
        uint8_t* out = nullptr;
        // Without source data, or when the lock fails, the buffer exists but is not filled.
        if (streams[i] != nullptr && element.data != nullptr && streams[i]->Lock(0, 0, out, false))
        {
            std::memcpy(out, element.data, static_cast<size_t>(bytes));
            streams[i]->Unlock();
        }
    }
    if (renderer != nullptr)
    {
        // Done even when streams were skipped; it needs only a renderer.
        renderer->CreateVertexDeclaration(elements, streamCount, this);
    }
    return this;
}

void VVertexBufferSet::Release()
{
    // Comes before the buffers are freed, so that the renderer does not go on counting them as
    // bound. Another set's bindings are left alone.
    if (VRenderer* renderer = VRenderer::GetExisting();
        renderer != nullptr && renderer->GetCurrentVertexBufferSet() == this)
    {
        renderer->ForgetBindings();
    }
    // Clears all 16 slots, whatever streamCount says. The counts, strides and usages keep their
    // old values, so a null stream is the sign of a released set.
    for (int32_t i = 0; i < kMaxStreams; ++i)
    {
        mOwned[i].reset();
        streams[i] = nullptr;
    }
    mDeclaration.reset();
    declaration = nullptr;
}
