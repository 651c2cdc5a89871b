// Vertex-buffer sets, the stock quads, the M3D reader, tangents and the
// default draw of a renderable.
#include "RendererFixture.h"

#include "platform/GraphicsResources.h"
#include "renderer/MeshBuilders.h"
#include "renderer/VIndexBuffer.h"
#include "renderer/VMeshRenderable.h"
#include "renderer/VRenderableInterface.h"
#include "renderer/VVertexBufferSet.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

namespace
{
// Starts the renderer for each test and lends it one renderable to fill. Tests build geometry with
// a mesh builder or from M3D bytes written by M3DWriter, then lock the buffers and compare their
// contents exactly, or read the calls recorded by the device. Damaged files and bad usages are
// judged by the log and by the message boxes of the Null system.
class MeshTest : public RendererFixture
{
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so tests can use the device
        // without checking it.
        ASSERT_TRUE(Init());
    }

    void TearDown() override
    {
        // The geometry holds device buffers, so it is given up before the base fixture shuts down.
        renderable.ReleaseGeometry();
        RendererFixture::TearDown();
    }

    VRenderableInterface renderable;
};

// Copies a whole vertex buffer out as floats. The copy is made between Lock and Unlock because the
// pointer is only good while the buffer is locked. The check is EXPECT because ASSERT cannot be
// used in a function that returns a value.
std::vector<float> Floats(platform::VertexBuffer* buffer)
{
    uint8_t* bytes = nullptr;
    EXPECT_TRUE(buffer->Lock(0, 0, bytes, false));
    std::vector<float> out(static_cast<size_t>(buffer->GetLength()) / 4);
    std::memcpy(out.data(), bytes, out.size() * 4);
    buffer->Unlock();
    return out;
}

// The same for 16-bit indices, except that the size comes as a count of indices and not of bytes.
std::vector<uint16_t> Indices(platform::IndexBuffer* buffer)
{
    uint16_t* idx = nullptr;
    EXPECT_TRUE(buffer->Lock(0, 0, idx));
    std::vector<uint16_t> out(idx, idx + buffer->GetCount());
    buffer->Unlock();
    return out;
}

// An M3D file written field by field.
struct M3DWriter
{
    std::vector<uint8_t> bytes;
    void U8(uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); }
    // Low byte first; U32 builds on this, so every number in the file is little-endian. Bits above
    // the sixteenth are dropped.
    void U16(uint32_t v)
    {
        U8(v & 0xFF);
        U8(v >> 8);
    }
    void U32(uint32_t v)
    {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void F(float f)
    {
        uint32_t u;
        // Copies the bit pattern, so the reader gets back exactly the same float.
        std::memcpy(&u, &f, 4);
        U32(u);
    }
    // Writes the fixed start of a file. A negative tangents value leaves the tangent byte out, as
    // version 2.0 files need; 0 or 1 writes it, as version 2.1 does. The counts are not compared
    // with what is written later, which lets the damaged cases announce more than they deliver.
    void Header(uint8_t major, uint8_t minor, uint32_t elements, uint32_t vertices, uint32_t indices,
                int tangents = -1)
    {
        bytes.insert(bytes.end(), {'.', 'm', '3', 'd'});
        U8(major);
        U8(minor);
        U16(0);
        U32(elements);
        U32(vertices);
        U32(indices);
        if (tangents >= 0)
        {
            U8(static_cast<uint32_t>(tangents));
        }
    }
    // The size is in bytes per vertex and is not checked against the values, so the data can be
    // made too short on purpose.
    void Element(uint32_t usage, uint32_t size, const std::vector<float>& values)
    {
        U32(usage);
        U32(size);
        for (float f : values)
        {
            F(f);
        }
    }
};

// One triangle (0, 1, 2) in the xy plane plus vertex 3 that no triangle uses.
M3DWriter TangentMesh(uint8_t minor, bool tangents)
{
    M3DWriter w;
    // For minor version 0 the tangent byte is left out whatever the second parameter says.
    w.Header(2, minor, 3, 4, 3, minor >= 1 ? (tangents ? 1 : 0) : -1);
    // The size of one index in bytes, followed by the three indices.
    w.U32(2);
    for (uint32_t i : {0u, 1u, 2u})
    {
        w.U16(i);
    }
    w.Element(kUsagePosition, 12, {0, 0, 0, 2, 0, 0, 0, 3, 0, 9, 9, 9});
    // No normal has length 1, so normalising is visible: (0, 0, 2) and (0, 0, 5) should both
    // become (0, 0, 1). Vertex 1 has a zero normal, and vertex 3 has one of length 5 that should
    // stay as it is.
    w.Element(kUsageNormal, 12, {0, 0, 2, 0, 0, 0, 0, 0, 5, 0, 3, 4});
    w.Element(kUsageTexCoord0, 8, {0, 0, 1, 0, 0, 1, 0.5f, 0.5f});
    return w;
}

// The tangent pass as first written: a scan of the indices per vertex.
void QuadraticTangents(const float* pos, float* nrm, const float* uv, int32_t n, const uint16_t* idx,
                       int32_t ni, float* out)
{
    // A zero vector gives an infinite inverse and a NaN gives NaN. Neither is less than infinity,
    // so both come out as zeros instead of spreading.
    const auto norm = [](float v[3])
    {
        const float inv = 1.0f / std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        const bool ok = inv < std::numeric_limits<float>::infinity();
        for (int k = 0; k < 3; ++k)
        {
            v[k] = ok ? v[k] * inv : 0.0f;
        }
    };
    for (int32_t v = 0; v < n; ++v)
    {
        // Finds the first place in the index list that names this vertex. That triangle alone
        // decides the tangent; later triangles sharing the vertex add nothing.
        int32_t j = 0;
        while (j < ni && idx[j] != v)
        {
            ++j;
        }
        if (j == ni)
        {
            // A vertex in no triangle gets a zero tangent, and its normal is left unnormalised
            // because the writes below are skipped.
            out[v * 3] = out[v * 3 + 1] = out[v * 3 + 2] = 0;
            continue;
        }
        // The other two corners in winding order, starting after this one. For j = 4 the triangle
        // starts at 3, so the corners are idx[5] and idx[3].
        const int32_t b = j - j % 3, c1 = idx[b + (j % 3 + 1) % 3], c2 = idx[b + (j % 3 + 2) % 3];
        float e1[3], e2[3], t[3], nn[3];
        for (int k = 0; k < 3; ++k)
        {
            e1[k] = pos[c1 * 3 + k] - pos[v * 3 + k];
            e2[k] = pos[c2 * 3 + k] - pos[v * 3 + k];
            nn[k] = nrm[v * 3 + k];
        }
        const float du1 = uv[c1 * 2] - uv[v * 2], dv1 = uv[c1 * 2 + 1] - uv[v * 2 + 1];
        const float du2 = uv[c2 * 2] - uv[v * 2], dv2 = uv[c2 * 2 + 1] - uv[v * 2 + 1];
        // When a triangle names a vertex twice, the divisor is 0 and r is infinite. The bracket
        // below is then 0 too, the product is NaN, and norm turns the tangent into zeros.
        const float r = 1.0f / (du1 * dv2 - dv1 * du2);
        for (int k = 0; k < 3; ++k)
        {
            // Solves for the direction in which u grows. For vertex 0 of TangentMesh the edges are
            // (2, 0, 0) and (0, 3, 0) and r is 1, so t is (2, 0, 0), which normalises to +x.
            t[k] = r * (dv2 * e1[k] - dv1 * e2[k]);
        }
        norm(t);
        norm(nn);
        // The normal must have length 1 by now, or d would not be the length of t along it. Taking
        // that part away makes t perpendicular to the normal but shorter, hence the second norm. A
        // zero normal gives d = 0 and changes nothing.
        const float d = nn[0] * t[0] + nn[1] * t[1] + nn[2] * t[2];
        for (int k = 0; k < 3; ++k)
        {
            t[k] -= nn[k] * d;
        }
        norm(t);
        for (int k = 0; k < 3; ++k)
        {
            out[v * 3 + k] = t[k];
            // Normals are changed in place. This is harmless to later vertices, as each one reads
            // only its own normal.
            nrm[v * 3 + k] = nn[k];
        }
    }
}
} // namespace

TEST_F(MeshTest, UnitQuadVerticesUvAndIndices)
{
    BuildUnitQuad(&renderable);
    // Fatal, since the lines below follow the pointer.
    ASSERT_NE(renderable.vertexBufferSet, nullptr);
    VVertexBufferSet* set = renderable.vertexBufferSet;
    EXPECT_EQ(set->vertexCount, 4);
    EXPECT_EQ(set->streamCount, 2);
    EXPECT_EQ(Floats(set->streams[0]), (std::vector<float>{1, 1, 0, 1, -1, 0, -1, 1, 0, -1, -1, 0}));
    EXPECT_EQ(Floats(set->streams[1]), (std::vector<float>{0, 0, 1, 0, 0, 1, 1, 1}));
    // Vertices run top right, bottom right, top left, bottom left, so both triangles share the
    // diagonal from 1 to 2.
    EXPECT_EQ(Indices(renderable.indexBuffer->buffer), (std::vector<uint16_t>{0, 2, 1, 1, 2, 3}));
}

TEST_F(MeshTest, ScreenQuadShiftsByHalfATexel)
{
    struct Case
    {
        int32_t w, h;
        float hx, hy;
    };
    // Half a texel is 0.5 / 1280 = 1 / 2560 across and 0.5 / 720 = 1 / 1440 down. A width of 0
    // must give no shift instead of a division by zero.
    for (const Case& c : {Case{1280, 720, 1.0f / 2560, 1.0f / 1440}, Case{0, 4, 0.0f, 0.125f}})
    {
        // Drops the quad of the previous case before the next one is built in the same renderable.
        renderable.ReleaseGeometry();
        BuildScreenQuad(&renderable, c.w, c.h);
        VVertexBufferSet* set = renderable.vertexBufferSet;
        EXPECT_EQ(Floats(set->streams[0]), (std::vector<float>{-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0}));
        // The v coordinate runs against y: the bottom corners at y = -1 get 1 plus the shift, the
        // top ones only the shift.
        EXPECT_EQ(Floats(set->streams[1]),
                  (std::vector<float>{c.hx, 1 + c.hy, 1 + c.hx, 1 + c.hy, 1 + c.hx, c.hy, c.hx, c.hy}));
        EXPECT_EQ(Indices(renderable.indexBuffer->buffer), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    }
}

TEST_F(MeshTest, StreamUsagesMapToDeclarationEntries)
{
    struct Case
    {
        uint32_t usage, size;
        bool ok;
        platform::VertexType type;
        platform::VertexUsage declUsage;
        int index;
        int components;
    };
    using T = platform::VertexType;
    using U = platform::VertexUsage;
    // Usages 5 to 12 are texture coordinates 0 to 7, with a quarter of the size as the number of
    // floats. Six bytes are not a whole number of floats, so that row is refused, although its
    // component count still comes out as 6 / 4 = 1. Usages 15 and 16 have no mapping and give -1.
    const Case cases[] = {
        {0, 12, true, T::Float3, U::Position, 0, 3},     {1, 12, true, T::Float3, U::Normal, 0, 3},
        {2, 12, true, T::Float3, U::Tangent, 0, 3},      {3, 12, true, T::Float3, U::Binormal, 0, 3},
        {4, 4, true, T::Color, U::Color, 0, 4},          {5, 4, true, T::Float1, U::TexCoord, 0, 1},
        {6, 8, true, T::Float2, U::TexCoord, 1, 2},      {7, 12, true, T::Float3, U::TexCoord, 2, 3},
        {12, 16, true, T::Float4, U::TexCoord, 7, 4},    {13, 4, true, T::UByte4, U::BlendIndices, 0, 4},
        {14, 4, true, T::UByte4N, U::BlendWeight, 0, 1}, {5, 6, false, T::Float1, U::TexCoord, 0, 1},
        {15, 4, false, T::Float1, U::Position, 0, -1},   {16, 4, false, T::Float1, U::Position, 0, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.usage);
        platform::VertexElement e;
        EXPECT_EQ(StreamUsageToElement(c.usage, c.size, 3, e), c.ok);
        EXPECT_EQ(StreamUsageComponents(c.usage, c.size), c.components);
        // The element is examined only on success; what a refused call leaves in it is not tested.
        if (c.ok)
        {
            EXPECT_EQ(e.stream, 3);
            EXPECT_EQ(e.type, c.type);
            EXPECT_EQ(e.usage, c.declUsage);
            EXPECT_EQ(e.usageIndex, c.index);
        }
    }
}

TEST_F(MeshTest, SixteenElementsFillEveryStreamAndDynamicGoesToItsPool)
{
    std::vector<float> data(3 * 3, 0.5f);
    VVertexElement elements[16];
    for (int i = 0; i < 16; ++i)
    {
        // The first eight elements use texture coordinates 0 to 7 and the rest repeat the position
        // usage, so streams are counted by element and not by distinct usage. Only number 9 is
        // dynamic.
        elements[i] = {data.data(), 12, static_cast<uint32_t>(i < 8 ? kUsageTexCoord0 + i : kUsagePosition),
                       i == 9};
    }
    // Forgets the calls made during set-up, so the count below covers only the buffers of this
    // set.
    device->ClearCalls();
    VVertexBufferSet set;
    set.Create(elements, 16, 3);
    EXPECT_EQ(set.streamCount, 16);
    EXPECT_TRUE(set.hasDynamicStreams);
    EXPECT_NE(set.streams[15], nullptr);
    EXPECT_TRUE(set.streams[9]->IsDynamic());
    EXPECT_FALSE(set.streams[8]->IsDynamic());
    // Three vertices of 12 bytes are 36, and exactly one such buffer is created as dynamic.
    EXPECT_EQ(device->CountCalls("CreateVertexBuffer 36 dynamic"), 1);
    set.Release();
}

TEST_F(MeshTest, ABadUsageShowsTheDevErrorAndIsSkipped)
{
    const float data[3] = {0, 0, 0};
    // The second element has usage 20, which the mapping does not know; the first is sound.
    VVertexElement elements[2] = {{data, 12, kUsagePosition, false}, {data, 12, 20, false}};
    VVertexBufferSet set;
    set.Create(elements, 2, 1);
    const auto boxes = platform::NullSystem::GetNull()->GetMessageBoxes();
    // Fatal, so that boxes[0] exists when it is read.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Dev Error");
    EXPECT_EQ(boxes[0].text, "Dev Error: Bad stream usage hint.");
    ASSERT_NE(set.declaration, nullptr);
    // The bad element is left out, but the declaration is still built from the good one.
    EXPECT_EQ(set.declaration->GetElements().size(), 1u);
    set.Release();
}

TEST_F(MeshTest, M3DVersion20HasNoTangentByte)
{
    // Minor version 0: the index size follows the three counts directly. A reader expecting a
    // tangent byte would be one byte off for the rest of the file.
    M3DWriter w = TangentMesh(0, false);
    M3DMesh mesh;
    std::string error;
    ASSERT_TRUE(ParseM3D(w.bytes.data(), w.bytes.size(), mesh, error)) << error;
    EXPECT_FALSE(mesh.computeTangents);
    ASSERT_EQ(mesh.elements.size(), 3u);
    ASSERT_TRUE(LoadM3DFromMemory(w.bytes.data(), w.bytes.size(), &renderable));
    VVertexBufferSet* set = renderable.vertexBufferSet;
    EXPECT_EQ(set->vertexCount, 4);
    EXPECT_EQ(set->streamCount, 3);
    EXPECT_EQ(Floats(set->streams[0]), (std::vector<float>{0, 0, 0, 2, 0, 0, 0, 3, 0, 9, 9, 9}));
    // Without tangents the normals stay as read.
    EXPECT_EQ(Floats(set->streams[1]), (std::vector<float>{0, 0, 2, 0, 0, 0, 0, 0, 5, 0, 3, 4}));
    EXPECT_EQ(Floats(set->streams[2]), (std::vector<float>{0, 0, 1, 0, 0, 1, 0.5f, 0.5f}));
    EXPECT_EQ(Indices(renderable.indexBuffer->buffer), (std::vector<uint16_t>{0, 1, 2}));
}

TEST_F(MeshTest, M3DVersion21ComputesTangents)
{
    M3DWriter w = TangentMesh(1, true);
    ASSERT_TRUE(LoadM3DFromMemory(w.bytes.data(), w.bytes.size(), &renderable));
    VVertexBufferSet* set = renderable.vertexBufferSet;
    // Three streams come from the file, and the computed tangents are appended as the fourth.
    ASSERT_EQ(set->streamCount, 4);
    EXPECT_EQ(set->usages[3], kUsageTangent);
    EXPECT_EQ(set->strides[3], 12u);
    // u runs along x: the tangent is +x; vertex 1's zero normal stays zero,
    // vertex 3 (unused) keeps its normal and gets no tangent.
    EXPECT_EQ(Floats(set->streams[3]), (std::vector<float>{1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0}));
    // The normal (0, 3, 4) would be (0, 0.6, 0.8) if the pass had touched the unused vertex.
    EXPECT_EQ(Floats(set->streams[1]), (std::vector<float>{0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 3, 4}));
}

TEST_F(MeshTest, TheLinearTangentPassGivesTheQuadraticResult)
{
    // The seed is fixed, so each run tests the same mesh and a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    const int32_t n = 300;
    std::vector<float> pos(n * 3), nrm(n * 3), uv(n * 2);
    for (float& f : pos)
    {
        f = value(random);
    }
    for (float& f : nrm)
    {
        f = value(random);
    }
    for (float& f : uv)
    {
        f = value(random);
    }
    std::vector<uint16_t> idx(900);
    for (uint16_t& i : idx)
    {
        // Indices stop at 279, so vertices 280 to 299 take the unused path. Repeated corners
        // within a triangle can also occur and exercise the zero divisor.
        i = static_cast<uint16_t>(random() % (n - 20)); // the last vertices stay unused
    }
    // Both passes normalise the normals in place, so each needs its own copy of the input.
    std::vector<float> nrmA = nrm, nrmB = nrm, tA(n * 3), tB(n * 3);
    ComputeMeshTangents(pos.data(), nrmA.data(), uv.data(), n, idx.data(), 900, tA.data());
    QuadraticTangents(pos.data(), nrmB.data(), uv.data(), n, idx.data(), 900, tB.data());
    // Compares bits, not values within a tolerance. Reordering the arithmetic in
    // ComputeMeshTangents can fail here even when the result is mathematically equal.
    EXPECT_EQ(0, std::memcmp(tA.data(), tB.data(), tA.size() * 4));
    EXPECT_EQ(0, std::memcmp(nrmA.data(), nrmB.data(), nrmA.size() * 4));
}

TEST_F(MeshTest, DamagedM3DFilesAreRefused)
{
    struct Case
    {
        const char* name;
        std::function<void(M3DWriter&)> build;
    };
    // Nine zeros: three vertices of 12 bytes, just enough for the files that announce three
    // vertices.
    const std::vector<float> three(9, 0.0f);
    const Case cases[] = {
        {"empty", [](M3DWriter&) {}},
        {"index size 4",
         [](M3DWriter& w)
         {
             w.Header(2, 0, 0, 3, 0);
             w.U32(4);
         }},
        {"index past the vertices",
         [](M3DWriter& w)
         {
             w.Header(2, 0, 0, 3, 3);
             w.U32(2);
             w.U16(0);
             w.U16(1);
             // With three vertices the last valid index is 2.
             w.U16(3);
         }},
        {"indices not triangles",
         [](M3DWriter& w)
         {
             w.Header(2, 0, 0, 3, 2);
             w.U32(2);
             w.U16(0);
             w.U16(1);
         }},
        {"17 elements",
         [](M3DWriter& w)
         {
             // Zero vertices means the elements need no data, so only their number, one above the
             // 16 streams of a set, can cause the refusal.
             w.Header(2, 0, 17, 0, 0);
             w.U32(2);
             for (int i = 0; i < 17; ++i)
             {
                 w.Element(kUsagePosition, 12, {});
             }
         }},
        {"16 elements with tangents",
         [](M3DWriter& w)
         {
             // Sixteen elements would fit by themselves, but the computed tangents would need a
             // seventeenth stream.
             w.Header(2, 1, 16, 0, 0, 1);
             w.U32(2);
             for (int i = 0; i < 16; ++i)
             {
                 w.Element(kUsagePosition, 12, {});
             }
         }},
        {"unknown usage",
         [&](M3DWriter& w)
         {
             w.Header(2, 0, 1, 3, 0);
             w.U32(2);
             // StreamUsageToElement accepts usage 13 with 4 bytes, but the M3D reader has a
             // stricter list and must refuse it.
             w.Element(13, 4, {0, 0, 0});
         }},
        {"texture coordinate of 12 bytes",
         [&](M3DWriter& w)
         {
             w.Header(2, 0, 1, 3, 0);
             w.U32(2);
             w.Element(kUsageTexCoord0, 12, three);
         }},
        {"data cut short",
         [&](M3DWriter& w)
         {
             w.Header(2, 0, 1, 3, 0);
             w.U32(2);
             // Three vertices of 12 bytes need 36 bytes and only 12 follow.
             w.Element(kUsagePosition, 12, {0, 0, 0});
         }},
        {"tangents without an 8-byte uv third",
         [&](M3DWriter& w)
         {
             w.Header(2, 1, 3, 3, 0, 1);
             w.U32(2);
             w.Element(kUsagePosition, 12, three);
             w.Element(kUsageNormal, 12, three);
             // The tangent pass reads two floats of uv per vertex from the third element; this one
             // holds a single float.
             w.Element(kUsageTexCoord0, 4, {0, 0, 0});
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        M3DWriter w;
        c.build(w);
        // Throws away earlier messages, so the one checked below belongs to this case.
        TakeLog();
        EXPECT_FALSE(LoadM3DFromMemory(w.bytes.data(), w.bytes.size(), &renderable));
        // A refused file must leave the renderable without geometry, not half filled.
        EXPECT_EQ(renderable.vertexBufferSet, nullptr);
        const std::vector<std::string> log = TakeLog();
        ASSERT_FALSE(log.empty());
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix; the reason after it is free to vary.
        EXPECT_EQ(log.back().rfind("LoadM3D: refused: ", 0), 0u) << log.back();
    }
}

TEST_F(MeshTest, OldM3DVersionsWarnAndReadOn)
{
    M3DWriter w;
    // Version 1.5 with no elements, vertices or indices: the message box is a warning only, and
    // parsing still reports success.
    w.Header(1, 5, 0, 0, 0);
    w.U32(2);
    M3DMesh mesh;
    std::string error;
    EXPECT_TRUE(ParseM3D(w.bytes.data(), w.bytes.size(), mesh, error)) << error;
    const auto boxes = platform::NullSystem::GetNull()->GetMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text, "M3D versions below 2.0 are no longer supported.");
}

TEST_F(MeshTest, DrawUsesOnlyTheRenderablesOwnIndices)
{
    BuildUnitQuad(&renderable);
    VRenderableInterface plain;
    // Six vertices of three floats, with no index buffer: enough for two triangles or three lines.
    const float tri[18] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    VVertexElement element{tri, 12, kUsagePosition, false};
    // Create returns the set, so it can be built and handed over in one expression. The
    // ReleaseGeometry call at the end of the test gives it up.
    plain.vertexBufferSet = (new VVertexBufferSet())->Create(&element, 1, 6);
    device->ClearCalls();
    renderable.Draw(renderer, nullptr);
    plain.Draw(renderer, nullptr);
    plain.primitiveKind = VRenderableInterface::kLineList;
    plain.Draw(renderer, nullptr);
    // The indexed draw covers 4 vertices and 2 triangles. The same 6 vertices then count as 2
    // triangles or 3 lines, so the primitive count must follow the kind.
    const std::vector<std::string> expected = {
        "DrawIndexedPrimitive triangles 0 0 4 0 2",
        "DrawPrimitive triangles 0 2",
        "DrawPrimitive lines 0 3",
    };
    std::vector<std::string> draws;
    for (const std::string& call : device->GetCalls())
    {
        if (call.rfind("Draw", 0) == 0)
        {
            draws.push_back(call);
        }
    }
    EXPECT_EQ(draws, expected);
    // One binding for three draws: the two without indices must not bind any, nor draw with those
    // left over from the first.
    EXPECT_EQ(device->CountCalls("SetIndices"), 1);
    // A kind that does not exist must be reported in the log. It is tried after the list of draws
    // has been compared, so it cannot disturb that check.
    plain.primitiveKind = 7;
    TakeLog();
    plain.Draw(renderer, nullptr);
    EXPECT_TRUE(Contains(TakeLog(), "Dev Error: Unknown render primitive type."));
    plain.ReleaseGeometry();
}

TEST_F(MeshTest, InstancesShareOneRenderable)
{
    // Counts the two callbacks, which should fire when the number of instances leaves zero and
    // when it returns to zero, not for each instance.
    struct Counting : VRenderableInterface
    {
        void OnFirstInstance() override { ++first; }
        void OnLastInstance() override { ++last; }
        int first = 0;
        int last = 0;
    } shared;
    auto* a = new VMeshInstance(&shared);
    auto* b = new VMeshInstance(&shared);
    EXPECT_EQ(shared.instanceCount, 2);
    EXPECT_EQ(shared.first, 1);
    EXPECT_EQ(a->GetRenderable(), &shared);
    EXPECT_EQ(a->GetInstance(), a);
    delete a;
    // The second instance still holds the renderable, so the last-instance callback must not have
    // run yet.
    EXPECT_EQ(shared.last, 0);
    // Detaching counts as losing an instance, just as deletion does.
    b->SetRenderable(nullptr);
    EXPECT_EQ(shared.last, 1);
    EXPECT_EQ(b->GetRenderable(), nullptr);
    delete b;
    // The second instance was already detached, so deleting it must not lower the count again.
    EXPECT_EQ(shared.instanceCount, 0);
}
