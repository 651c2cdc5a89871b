// Stock quads, the M3D reader and tangent generation.
#include "renderer/MeshBuilders.h"

#include "foundation/TempStringPool.h"
#include "foundation/VLog.h"
#include "foundation/VStreamMgr.h"
#include "platform/System.h"
#include "renderer/VIndexBuffer.h"
#include "renderer/VRenderableInterface.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Gives renderables their vertex and index buffers, either from fixed quads or from M3D data.
// LoadM3D reads a file and passes its bytes to LoadM3DFromMemory, which has ParseM3D check and
// copy them into an M3DMesh and then builds the buffers from that mesh. When the data asks for
// tangents, ParseM3D runs ComputeMeshTangents and appends the result as one more element. The
// renderable is not touched until parsing has succeeded.
struct Vec3
{
    float x = 0, y = 0, z = 0;
};

Vec3 Sub(const Vec3& a, const Vec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 Scale(const Vec3& a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}

float Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A zero-length (or non-finite) vector normalises to zero.
Vec3 Normalise(const Vec3& v)
{
    // A zero length makes inv infinite, and a NaN fails the comparison; the negated test catches
    // both, where a plain test for infinity would let NaN through.
    const float inv = 1.0f / std::sqrt(Dot(v, v));
    if (!(inv < std::numeric_limits<float>::infinity()))
    {
        return {};
    }
    return Scale(v, inv);
}

Vec3 Load3(const float* p, int32_t i)
{
    return {p[i * 3], p[i * 3 + 1], p[i * 3 + 2]};
}

uint32_t U32At(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool Fail(std::string& error, const char* why)
{
    error = why;
    return false;
}

void BuildQuad(VRenderableInterface* renderable, const float positions[12], const float uvs[8],
               const uint16_t indices[6])
{
    VVertexElement elements[2];
    elements[0] = {positions, 12, kUsagePosition, false};
    elements[1] = {uvs, 8, kUsageTexCoord0, false};
    renderable->vertexBufferSet = (new VVertexBufferSet())->Create(elements, 2, 4);
    renderable->indexBuffer = (new VIndexBuffer())->Create(6, indices);
}
} // namespace

// Takes a vertex's tangent from the first triangle that uses it, without averaging over its
// neighbours. Normals of vertices that get this far are also normalised in place. The indices have
// to be below vertexCount, because the other two corners are looked up unchecked, and tangents
// needs room for three floats per vertex.
void ComputeMeshTangents(const float* positions, float* normals, const float* uvs, int32_t vertexCount,
                         const uint16_t* indices, int32_t indexCount, float* tangents)
{
    // The first index position of every vertex, found in one pass.
    std::vector<int32_t> first(static_cast<size_t>(vertexCount > 0 ? vertexCount : 0), -1);
    for (int32_t j = 0; j < indexCount; ++j)
    {
        const int32_t v = indices[j];
        if (v < vertexCount && first[static_cast<size_t>(v)] < 0)
        {
            first[static_cast<size_t>(v)] = j;
        }
    }
    for (int32_t v = 0; v < vertexCount; ++v)
    {
        float* t = tangents + v * 3;
        const int32_t j = first[static_cast<size_t>(v)];
        // A vertex in no triangle, or first used in an incomplete last one, gets a zero tangent
        // and keeps its normal as it was.
        if (j < 0 || j - j % 3 + 2 >= indexCount)
        {
            t[0] = t[1] = t[2] = 0.0f;
            continue;
        }
        // Finds the other two corners in winding order. For j = 7 the triangle starts at 6, so c1
        // comes from position 8 and c2 from position 6.
        const int32_t base = j - j % 3;
        const int32_t c0 = v;
        const int32_t c1 = indices[base + (j % 3 + 1) % 3];
        const int32_t c2 = indices[base + (j % 3 + 2) % 3];
        const Vec3 e1 = Sub(Load3(positions, c1), Load3(positions, c0));
        const Vec3 e2 = Sub(Load3(positions, c2), Load3(positions, c0));
        const float du1 = uvs[c1 * 2] - uvs[c0 * 2];
        const float dv1 = uvs[c1 * 2 + 1] - uvs[c0 * 2 + 1];
        const float du2 = uvs[c2 * 2] - uvs[c0 * 2];
        const float dv2 = uvs[c2 * 2 + 1] - uvs[c0 * 2 + 1];
        // As the result is normalised, just the sign of r matters, which flips the tangent for
        // mirrored texture coordinates. A triangle without texture area makes r infinite; the NaNs
        // that follow end as a zero tangent in Normalise.
        const float r = 1.0f / (du1 * dv2 - dv1 * du2);
        const Vec3 tangent = Normalise(Scale(Sub(Scale(e1, dv2), Scale(e2, dv1)), r));
        const Vec3 normal = Normalise(Load3(normals, v));
        // Removes the part of the tangent along the normal: normal (0, 0, 1) and tangent (0.6, 0,
        // 0.8) leave (0.6, 0, 0), normalised to (1, 0, 0).
        const Vec3 orthogonal = Normalise(Sub(tangent, Scale(normal, Dot(normal, tangent))));
        t[0] = orthogonal.x;
        t[1] = orthogonal.y;
        t[2] = orthogonal.z;
        normals[v * 3] = normal.x;
        normals[v * 3 + 1] = normal.y;
        normals[v * 3 + 2] = normal.z;
    }
}

// Walks the data with at, testing the bytes left before each read: header, optional tangent flag,
// index size, indices, then the elements. A refusal can leave out partly filled, so use it only
// after true.
bool ParseM3D(const uint8_t* bytes, size_t size, M3DMesh& out, std::string& error)
{
    out = {};
    if (bytes == nullptr || size < 20)
    {
        return Fail(error, "shorter than its header");
    }
    out.major = bytes[4];
    out.minor = bytes[5];
    const uint32_t elementCount = U32At(bytes + 8);
    const uint32_t vertexCount = U32At(bytes + 12);
    const uint32_t indexCount = U32At(bytes + 16);
    if (out.major < 2)
    {
        platform::System::Get().ShowMessageBox("Error", "M3D versions below 2.0 are no longer supported.",
                                               platform::MessageIcon::Error, platform::MessageButtons::Ok);
    }
    size_t at = 20;
    // The flag byte shifts what follows: the indices start at 25 in version 2.1 and at 24 in 2.0.
    if (out.major >= 2 && out.minor >= 1)
    {
        if (at + 1 > size)
        {
            return Fail(error, "cut short before the tangent flag");
        }
        out.computeTangents = bytes[at++] != 0;
    }
    if (at + 4 > size)
    {
        return Fail(error, "cut short before the index size");
    }
    if (U32At(bytes + at) != 2)
    {
        return Fail(error, "an index size other than 2");
    }
    at += 4;
    // Keeps one stream free for the tangent element appended at the end.
    const uint32_t maxElements =
        out.computeTangents ? VVertexBufferSet::kMaxStreams - 1 : VVertexBufferSet::kMaxStreams;
    if (elementCount > maxElements)
    {
        return Fail(error, "too many elements");
    }
    if (out.computeTangents && elementCount < 3)
    {
        return Fail(error, "tangents asked for without position, normal and texture coordinate");
    }
    if (vertexCount > 65536)
    {
        return Fail(error, "more vertices than 16-bit indices reach");
    }
    if (indexCount % 3 != 0)
    {
        return Fail(error, "an index count that is not a whole number of triangles");
    }
    // Multiplied in 64 bits so that a huge count cannot wrap and pass.
    if (static_cast<uint64_t>(indexCount) * 2 > size - at)
    {
        return Fail(error, "cut short in the indices");
    }
    out.vertexCount = static_cast<int32_t>(vertexCount);
    out.indices.resize(indexCount);
    for (uint32_t i = 0; i < indexCount; ++i)
    {
        out.indices[i] = static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        at += 2;
        // ComputeMeshTangents relies on this check when it uses indices to look up positions and
        // texture coordinates.
        if (out.indices[i] >= vertexCount)
        {
            return Fail(error, "an index past the last vertex");
        }
    }
    for (uint32_t e = 0; e < elementCount; ++e)
    {
        if (at + 8 > size)
        {
            return Fail(error, "cut short in an element header");
        }
        M3DElement element;
        element.usage = U32At(bytes + at);
        const uint32_t fileSize = U32At(bytes + at + 4);
        at += 8;
        // The size comes from the usage here and for colours, whatever the file says; the file's
        // own size counts just for texture coordinates.
        if (element.usage <= kUsageBinormal)
        {
            element.size = 12;
        }
        else if (element.usage == kUsageColor)
        {
            element.size = 4;
        }
        else if (element.usage >= kUsageTexCoord0 && element.usage < kUsageTexCoord0 + 8 &&
                 (fileSize == 4 || fileSize == 8))
        {
            element.size = fileSize;
        }
        else
        {
            return Fail(error, "an element of unknown usage or size");
        }
        const uint64_t bytesNeeded = static_cast<uint64_t>(vertexCount) * element.size;
        if (bytesNeeded > size - at)
        {
            return Fail(error, "cut short in an element's data");
        }
        element.data.assign(bytes + at, bytes + at + bytesNeeded);
        at += static_cast<size_t>(bytesNeeded);
        out.elements.push_back(std::move(element));
    }
    if (out.computeTangents)
    {
        const M3DElement& p = out.elements[0];
        const M3DElement& n = out.elements[1];
        const M3DElement& t = out.elements[2];
        // The order matters, since the first three elements are taken by position. With these
        // usages positions and normals are 12 bytes per vertex, and t is held to 8, so the copies
        // below fill their float arrays exactly.
        if (p.usage != kUsagePosition || n.usage != kUsageNormal || t.usage != kUsageTexCoord0 || t.size != 8)
        {
            return Fail(error,
                        "tangents asked for without position, normal and an 8-byte texture coordinate first");
        }
        M3DElement tangent;
        tangent.usage = kUsageTangent;
        tangent.size = 12;
        tangent.data.resize(static_cast<size_t>(vertexCount) * 12);
        std::vector<float> positions(vertexCount * 3), normals(vertexCount * 3), uvs(vertexCount * 2);
        std::memcpy(positions.data(), p.data.data(), p.data.size());
        std::memcpy(normals.data(), n.data.data(), n.data.size());
        std::memcpy(uvs.data(), t.data.data(), t.data.size());
        std::vector<float> tangents(vertexCount * 3);
        ComputeMeshTangents(positions.data(), normals.data(), uvs.data(), out.vertexCount, out.indices.data(),
                            static_cast<int32_t>(out.indices.size()), tangents.data());
        // Stores the normalised normals, so the mesh carries the same ones the tangents were made
        // perpendicular to.
        std::memcpy(out.elements[1].data.data(), normals.data(), normals.size() * sizeof(float));
        std::memcpy(tangent.data.data(), tangents.data(), tangents.size() * sizeof(float));
        // May reallocate the elements, after which p, n and t no longer refer to anything valid.
        out.elements.push_back(std::move(tangent));
    }
    return true;
}

bool LoadM3DFromMemory(const uint8_t* bytes, size_t size, VRenderableInterface* renderable)
{
    M3DMesh mesh;
    std::string error;
    if (!ParseM3D(bytes, size, mesh, error))
    {
        VLog::Log(FormatTemp("LoadM3D: refused: %s", error.c_str()));
        return false;
    }
    // Without a renderable the call just checks the data.
    if (renderable == nullptr)
    {
        return true;
    }
    std::vector<VVertexElement> elements;
    for (const M3DElement& e : mesh.elements)
    {
        // Points into the mesh's own copy of the data, so mesh has to stay alive through the
        // Create call.
        elements.push_back({e.data.data(), e.size, e.usage, false});
    }
    renderable->vertexBufferSet =
        (new VVertexBufferSet())
            ->Create(elements.data(), static_cast<int32_t>(elements.size()), mesh.vertexCount);
    renderable->indexBuffer =
        (new VIndexBuffer())->Create(static_cast<int32_t>(mesh.indices.size()), mesh.indices.data());
    return true;
}

void LoadM3D(const char* path, VRenderableInterface* renderable)
{
    VStreamMgr* streams = VStreamMgr::GetInstance();
    // Returns without logging here, whereas refused data is logged twice: the reason first, then
    // the path.
    if (path == nullptr || streams == nullptr || streams->FindSource(path, false) < 0)
    {
        return;
    }
    char* buffer = nullptr;
    int64_t size = 0;
    if (streams->ReadFile(path, &buffer, &size, false))
    {
        if (!LoadM3DFromMemory(reinterpret_cast<const uint8_t*>(buffer), static_cast<size_t>(size),
                               renderable))
        {
            VLog::Log(FormatTemp("LoadM3D: '%s' was not loaded", path));
        }
    }
    // Also reached when the read fails; buffer starts as null, which delete[] accepts.
    delete[] buffer;
}

void BuildUnitQuad(VRenderableInterface* renderable)
{
    if (renderable == nullptr)
    {
        return;
    }
    float positions[12];
    float uvs[8];
    for (int i = 0; i < 2; ++i)
    {
        for (int j = 0; j < 2; ++j)
        {
            // Gives corners 0 (1, 1), 1 (1, -1), 2 (-1, 1) and 3 (-1, -1). u grows as y falls and
            // v as x falls, so corner 1 has texture coordinate (1, 0). The index list depends on
            // this numbering: its two triangles share the edge from 1 to 2.
            const int k = 2 * i + j;
            positions[k * 3] = 1.0f - 2.0f * i;
            positions[k * 3 + 1] = 1.0f - 2.0f * j;
            positions[k * 3 + 2] = 0.0f;
            uvs[k * 2] = static_cast<float>(j);
            uvs[k * 2 + 1] = static_cast<float>(i);
        }
    }
    const uint16_t indices[6] = {0, 2, 1, 1, 2, 3};
    BuildQuad(renderable, positions, uvs, indices);
}

void BuildScreenQuad(VRenderableInterface* renderable, int32_t width, int32_t height)
{
    if (renderable == nullptr)
    {
        return;
    }
    // Half a texel of a width by height texture: 1280 gives 1/2560. A zero size gives no shift
    // instead of a division by zero.
    const float hx = width != 0 ? 1.0f / (2.0f * static_cast<float>(width)) : 0.0f;
    const float hy = height != 0 ? 1.0f / (2.0f * static_cast<float>(height)) : 0.0f;
    const float positions[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    // v runs against y, so the bottom corners at y = -1 get 1 + hy and the top ones hy.
    const float uvs[8] = {hx, 1 + hy, 1 + hx, 1 + hy, 1 + hx, hy, hx, hy};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    BuildQuad(renderable, positions, uvs, indices);
}
