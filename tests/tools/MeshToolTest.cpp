// The mesh tool: its files read back through the engine's mesh reader, the
// block generator's faces, and its refusals.
#include "mesh/MeshTool.h"

#include "renderer/MeshBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

// The bytes are copied out with memcpy because a byte buffer may not be read as floats through a
// cast pointer. The copy takes the whole byte count while the vector holds size / 4 floats, so the
// element's data must be a multiple of four bytes long.
std::vector<float> Floats(const M3DElement& element)
{
    std::vector<float> out(element.data.size() / 4);
    std::memcpy(out.data(), element.data.data(), element.data.size());
    return out;
}

TEST(MeshToolTest, ExplicitListsReadBackThroughTheEngine)
{
    // Each vertex line gives its values in the order of the elements line: three for position, two
    // for uv0, one colour word and, as uv1:1 asks for one component, a single number, seven in
    // all. The comments at the start and after the last corner must be skipped by the parser.
    const std::string text = "// a coloured quad\n"
                             "elements position uv0 color uv1:1\n"
                             "v -1 -1 0   0 1   #FF000080   0.5\n"
                             "v  1 -1 0   1 1   #00FF00     0.25\n"
                             "v  1  1 0   1 0   #0000FF     0\n"
                             "v -1  1 0   0 0   #FFFFFF     1   // last corner\n"
                             "quad 0 1 2 3\n"
                             "tri 0 2 3\n";
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(meshtool::BuildMesh(text, "q.mesh", bytes, error)) << error;
    // Stops the test before the four-byte tag is cut from a buffer that might be shorter.
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), ".m3d");
    M3DMesh mesh;
    ASSERT_TRUE(ParseM3D(bytes.data(), bytes.size(), mesh, error)) << error;
    EXPECT_EQ(mesh.major, 2);
    EXPECT_EQ(mesh.minor, 1);
    // No tangents statement is in the text, so the flag must stay off; the cells test below covers
    // the other case.
    EXPECT_FALSE(mesh.computeTangents);
    EXPECT_EQ(mesh.vertexCount, 4);
    // A quad is split along its first and third corner: 0 1 2 3 becomes 0 1 2 and 0 2 3. The tri
    // that follows adds its own 0 2 3, and this repeated triangle is kept.
    EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 0, 2, 3}));
    ASSERT_EQ(mesh.elements.size(), 4u);
    EXPECT_EQ(mesh.elements[0].usage, static_cast<uint32_t>(kUsagePosition));
    // Positions take three floats a vertex, so index 3 is the x of the second vertex, 1.
    EXPECT_EQ(Floats(mesh.elements[0])[3], 1.0f);
    EXPECT_EQ(mesh.elements[1].usage, static_cast<uint32_t>(kUsageTexCoord0));
    // The size is in bytes for one vertex: two floats make 8 here, and the one-component uv1 below
    // makes 4.
    EXPECT_EQ(mesh.elements[1].size, 8u);
    EXPECT_EQ(mesh.elements[2].usage, static_cast<uint32_t>(kUsageColor));
    // Colours are the engine's packed words: blue, green, red, alpha bytes.
    EXPECT_EQ(std::vector<uint8_t>(mesh.elements[2].data.begin(), mesh.elements[2].data.begin() + 8),
              (std::vector<uint8_t>{0, 0, 0xFF, 0x80, 0, 0xFF, 0, 0xFF}));
    EXPECT_EQ(mesh.elements[3].usage, static_cast<uint32_t>(kUsageTexCoord0 + 1));
    EXPECT_EQ(mesh.elements[3].size, 4u);
    EXPECT_EQ(Floats(mesh.elements[3])[1], 0.25f);
}

TEST(MeshToolTest, CellsMakeClosedBlocksWithUnitNormalsAndTangents)
{
    // An L of three cells: 3 x 2 faces front and back, 8 outer side faces.
    const std::string text = "elements position normal uv0\ntangents\ncells 0 2 1 0.5\n#.\n##\nend\n";
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(meshtool::BuildMesh(text, "l.mesh", bytes, error)) << error;
    M3DMesh mesh;
    ASSERT_TRUE(ParseM3D(bytes.data(), bytes.size(), mesh, error)) << error;
    EXPECT_TRUE(mesh.computeTangents);
    // Three cells have 12 sides; the two shared borders hide two sides each, which leaves 8. With
    // 6 front and back faces that makes 14 faces, so 56 vertices and 84 indices. A side face built
    // between neighbouring cells would raise both counts.
    const int faces = 3 * 2 + 8;
    EXPECT_EQ(mesh.vertexCount, faces * 4);
    EXPECT_EQ(mesh.indices.size(), static_cast<size_t>(faces * 6));
    ASSERT_EQ(mesh.elements.size(), 4u); // the tangent comes last
    // The order of the elements line fixes these indices: position, normal, uv0, then the tangent
    // that the tangents statement adds.
    const std::vector<float> p = Floats(mesh.elements[0]);
    const std::vector<float> n = Floats(mesh.elements[1]);
    const std::vector<float> uv = Floats(mesh.elements[2]);
    const std::vector<float> t = Floats(mesh.elements[3]);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int v = 0; v < mesh.vertexCount; ++v)
    {
        minX = std::min(minX, p[v * 3]);
        maxX = std::max(maxX, p[v * 3]);
        minY = std::min(minY, p[v * 3 + 1]);
        maxY = std::max(maxY, p[v * 3 + 1]);
        // The last number of the cells line, 0.5, is the depth, and the block is centred on z = 0,
        // so no corner lies further than 0.25 from it.
        EXPECT_LE(std::fabs(p[v * 3 + 2]), 0.25f);
        const float nl = std::hypot(n[v * 3], n[v * 3 + 1], n[v * 3 + 2]);
        const float tl = std::hypot(t[v * 3], t[v * 3 + 1], t[v * 3 + 2]);
        EXPECT_NEAR(nl, 1.0f, 1e-5f) << v;
        EXPECT_NEAR(tl, 1.0f, 1e-5f) << v;
        // The dot product of normal and tangent: zero means they are perpendicular, which two unit
        // lengths alone would not show.
        EXPECT_NEAR(n[v * 3] * t[v * 3] + n[v * 3 + 1] * t[v * 3 + 1] + n[v * 3 + 2] * t[v * 3 + 2], 0.0f, 1e-5f);
        EXPECT_GE(uv[v * 2], 0.0f);
        EXPECT_LE(uv[v * 2], 1.0f);
    }
    // The block starts at x 0, y 2 with cell size 1, and its rows go downwards: two columns reach
    // x = 2 and two rows reach y = 0. These values are small whole numbers, so they are compared
    // exactly.
    EXPECT_EQ(minX, 0.0f);
    EXPECT_EQ(maxX, 2.0f);
    EXPECT_EQ(minY, 0.0f);
    EXPECT_EQ(maxY, 2.0f);
    // Every triangle winds counter-clockwise seen from outside: its normal
    // from the corners points the way of the stored normal.
    for (size_t i = 0; i < mesh.indices.size(); i += 3)
    {
        // Faces do not share vertices, four belong to each, so the stored normal of the first
        // corner speaks for the whole triangle. A triangle without area gives a zero cross product
        // and fails the strict comparison too.
        const uint16_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        const float e1[3] = {p[b * 3] - p[a * 3], p[b * 3 + 1] - p[a * 3 + 1], p[b * 3 + 2] - p[a * 3 + 2]};
        const float e2[3] = {p[c * 3] - p[a * 3], p[c * 3 + 1] - p[a * 3 + 1], p[c * 3 + 2] - p[a * 3 + 2]};
        const float cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                e1[0] * e2[1] - e1[1] * e2[0]};
        EXPECT_GT(cross[0] * n[a * 3] + cross[1] * n[a * 3 + 1] + cross[2] * n[a * 3 + 2], 0.0f) << i;
    }
}

TEST(MeshToolTest, RefusalsGiveFileAndLine)
{
    // The expected text is only a part of the message, so a case pins the file, the line and the
    // start of the reason, not the full wording.
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"v 0 0 0\n", "m.mesh:1: a vertex before the elements"},
        {"elements position\nv 0 0\n", "m.mesh:2: a vertex needs a value for every element"},
        {"elements position\nv 0 0 0 1\n", "m.mesh:2: a vertex with more values"},
        {"elements position\nv 0 0 nan\n", "m.mesh:2: 'nan' is no finite number"},
        {"elements position color\nv 0 0 0 #12345\n", "m.mesh:2: '#12345' is no #RRGGBB"},
        {"elements position\nv 0 0 0\ntri 0 0 1\n", "m.mesh:3: '1' names no vertex given before"},
        {"elements position blend\n", "m.mesh:1: unknown element 'blend'"},
        {"elements position position\n", "m.mesh:1: element 'position' given twice"},
        {"elements position\nelements normal\n", "m.mesh:2: elements given twice"},
        {"elements position uv0\ntangents\nv 0 0 0 0 0\ntri 0 0 0\n", "tangents need position, normal and uv0"},
        {"elements position\ncells 0 0 1 1\n#\nend\n", "m.mesh:2: cells need the elements position normal uv0"},
        {"elements position normal uv0\ncells 0 0 1 1\n#x\nend\n", "m.mesh:3: a cell row is one word"},
        {"elements position normal uv0\ncells 0 0 1 1\n#\n", "m.mesh:2: cells without end"},
        {"elements position normal uv0\ncells 0 0 0 1\n#\nend\n", "m.mesh:2: cells need a positive cell size"},
        {"elements position normal uv0\ncells 0 0 1e30 1\n#\nend\n", "m.mesh:2: cells take x, y, a cell size"},
        {"elements position normal uv0\ncells -2e6 0 1 1\n#\nend\n", "m.mesh:2: cells take x, y, a cell size"},
        {"elements position normal uv0\ncells 0 0 1 1e7\n#\nend\n", "m.mesh:2: cells take x, y, a cell size"},
        {"elements position\nv 0 0 0\n", "a mesh needs elements, vertices and triangles"},
        {"draw it\n", "m.mesh:1: unknown statement 'draw'"},
    };
    for (const Case& c : cases)
    {
        // Declared inside the loop so that a message left from the case before cannot satisfy the
        // search.
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(meshtool::BuildMesh(c.text, "m.mesh", bytes, error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " gave: " << error;
    }
}

} // namespace
