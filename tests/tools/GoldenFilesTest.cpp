// Each tool's output for a tiny source, byte for byte, so a change of form shows.
#include "font/FontTool.h"
#include "fx/FxTool.h"
#include "loc/LocTool.h"
#include "mesh/MeshTool.h"
#include "pal/PalTool.h"
#include "pix/PixTool.h"

#include "engine/platform/TempFolder.h"
#include "platform/EffectParser.h"
#include "platform/Files.h"
#include "renderer/MeshBuilders.h"
#include "renderer/VImage.h"

#include <cstring>

#include <gtest/gtest.h>

namespace
{

// An absolute path built from the source folder, so the tests find their files from any working
// directory.
const std::string kGolden = std::string(VOST_SOURCE_DIR) + "/tests/tools/golden/";

// Serves both the tool sources and the expected hex files. A file that cannot be read records a
// failure and gives an empty string.
std::string Read(const std::string& name)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(platform::ReadWholeFile(kGolden + name, bytes)) << name;
    return std::string(bytes.begin(), bytes.end());
}

// Lower-case digits without spaces, the form the golden files must have. Comparing text instead of
// raw bytes keeps a failure readable.
std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The bytes must be unsigned: a negative char shifted right would index before the digit
    // table. 0x2f gives index 2, then 15, so "2f".
    for (unsigned char c : bytes)
    {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Dropping the line ends lets a golden file be wrapped at any width and checked out with either
// kind of line end. Other white space is kept and would fail the comparison.
std::string GoldenHex(const std::string& name)
{
    std::string text = Read(name), out;
    for (char c : text)
        if (c != '\n' && c != '\r')
            out += c;
    return out;
}

// The golden bytes themselves, for reading them with the engine's readers.
std::vector<uint8_t> GoldenBytes(const std::string& name)
{
    const std::string hex = GoldenHex(name);
    std::vector<uint8_t> out;
    // Takes two digits a step; the bound i + 1 leaves out a single digit at the end.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Expects whole 4-byte floats: the copy takes every byte of the element, while the vector is sized
// by dividing by 4. Copying avoids reading floats through a byte pointer.
std::vector<float> Floats(const M3DElement& element)
{
    std::vector<float> out(element.data.size() / 4);
    std::memcpy(out.data(), element.data.data(), element.data.size());
    return out;
}

TEST(GoldenFilesTest, PictureFiles)
{
    // The two cases differ in the extension of the output name, dds or bmp. The encoded bytes come
    // back in a vector and are compared without a file in between.
    for (const auto& [source, output, golden] :
         {std::tuple<std::string, std::string, std::string>{"tiny.pix", "x.dds", "tiny.dds.hex"},
          {"tiny24.pix", "x.bmp", "tiny24.bmp.hex"}})
    {
        pixtool::Picture picture;
        std::string error;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(pixtool::ParsePicture(Read(source), kGolden + source, picture, error)) << error;
        ASSERT_TRUE(pixtool::EncodePicture(picture, output, bytes, error)) << error;
        EXPECT_EQ(Hex(std::string(bytes.begin(), bytes.end())), GoldenHex(golden)) << source;
    }
}

TEST(GoldenFilesTest, GlyphFile)
{
    fonttool::FontSource font;
    std::string error;
    std::vector<uint8_t> uv, dds;
    ASSERT_TRUE(fonttool::ParseFont(Read("tiny.font"), "tiny.font", font, error)) << error;
    ASSERT_TRUE(fonttool::BuildFont(font, uv, dds, error)) << error;
    // Only the glyph table is compared byte for byte here; the sheet is built along with it but
    // not checked.
    EXPECT_EQ(Hex(std::string(uv.begin(), uv.end())), GoldenHex("tiny.uv.hex"));
}

TEST(GoldenFilesTest, TextTable)
{
    std::string out, error;
    ASSERT_TRUE(loctool::NormaliseTable(Read("tiny.loc"), "tiny.loc", out, error)) << error;
    EXPECT_EQ(Hex(out), GoldenHex("tiny.loc.hex"));
}

TEST(GoldenFilesTest, Palette)
{
    // Two lines are added to the palette source the tool itself prints. A colour is written as
    // red, green, blue and then the fourth byte, so #11223344 must read back as 11 22 33 44.
    const std::string source =
        paltool::FormatPaletteSource() + "15 transparent #FF00FF00\n100 lamp #11223344\n";
    std::vector<paltool::PaletteEntry> entries;
    std::string error;
    ASSERT_TRUE(paltool::ParsePaletteSource(source, "tiny.palette", entries, error)) << error;
    const std::vector<uint8_t> riff = paltool::WriteRiffPalette(entries);
    EXPECT_EQ(Hex(std::string(riff.begin(), riff.end())), GoldenHex("tiny.pal.hex"));

    // Read as the engine reads it: 256 entries of red, green, blue, flags.
    const std::vector<uint8_t> golden = GoldenBytes("tiny.pal.hex");
    std::vector<uint8_t> read;
    ASSERT_TRUE(ReadRiffPalette(golden.data(), golden.size(), read));
    ASSERT_EQ(read.size(), 1024u);
    // Entry 100 takes bytes 400 to 403, at four bytes an entry.
    EXPECT_EQ(std::vector<uint8_t>(read.begin() + 4 * 100, read.begin() + 4 * 101),
              (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(std::vector<uint8_t>(read.begin() + 4 * 15, read.begin() + 4 * 16),
              (std::vector<uint8_t>{0xFF, 0x00, 0xFF, 0x00}));
    // Entry 14 gets no line of its own here and is expected as black with 0xFF in its fourth byte,
    // unlike entry 15 with its 0.
    EXPECT_EQ(std::vector<uint8_t>(read.begin() + 4 * 14, read.begin() + 4 * 15),
              (std::vector<uint8_t>{0, 0, 0, 0xFF}));
    VImage image;
    image.Create(1, 1, 1, 8);
    ASSERT_TRUE(image.LoadPaletteFromMemory(golden.data(), golden.size()));
    // The image keeps its palette as blue, green, red and a zero, so the same entry appears
    // reversed and its 0x44 is not carried over.
    EXPECT_EQ(std::vector<uint8_t>(image.palette.begin() + 4 * 100, image.palette.begin() + 4 * 101),
              (std::vector<uint8_t>{0x33, 0x22, 0x11, 0}));
}

TEST(GoldenFilesTest, Mesh)
{
    // The colours cover both forms: with alpha, and without it, where alpha becomes 0xFF. The
    // third normal has length 2 on purpose.
    const std::string source = "elements position normal uv0 color\n"
                               "tangents\n"
                               "v 0 0 0  0 0 1  0 1  #FF000080\n"
                               "v 2 0 0  0 0 1  1 1  #00FF00\n"
                               "v 0 2 0  0 0 2  0 0  #0000FF // a normal the engine makes unit length\n"
                               "tri 0 1 2\n";
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(meshtool::BuildMesh(source, "tiny.mesh", bytes, error)) << error;
    EXPECT_EQ(Hex(std::string(bytes.begin(), bytes.end())), GoldenHex("tiny.m3d.hex"));

    const std::vector<uint8_t> golden = GoldenBytes("tiny.m3d.hex");
    M3DMesh mesh;
    ASSERT_TRUE(ParseM3D(golden.data(), golden.size(), mesh, error)) << error;
    EXPECT_EQ(mesh.major, 2);
    EXPECT_EQ(mesh.minor, 1);
    EXPECT_TRUE(mesh.computeTangents);
    EXPECT_EQ(mesh.vertexCount, 3);
    EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{0, 1, 2}));
    // Four elements are named in the source; the tangents statement accounts for the fifth.
    ASSERT_EQ(mesh.elements.size(), 5u);
    EXPECT_EQ(Floats(mesh.elements[0]), (std::vector<float>{0, 0, 0, 2, 0, 0, 0, 2, 0}));
    // Index 8 is the z of the third normal, written as 2 and read back as 1.
    EXPECT_EQ(Floats(mesh.elements[1])[8], 1.0f);
    EXPECT_EQ(Floats(mesh.elements[2]), (std::vector<float>{0, 1, 1, 1, 0, 0}));
    EXPECT_EQ(mesh.elements[3].usage, static_cast<uint32_t>(kUsageColor));
    // A packed colour word: blue, green, red, alpha bytes.
    EXPECT_EQ(mesh.elements[3].data,
              (std::vector<uint8_t>{0, 0, 0xFF, 0x80, 0, 0xFF, 0, 0xFF, 0xFF, 0, 0, 0xFF}));
    EXPECT_EQ(mesh.elements[4].usage, static_cast<uint32_t>(kUsageTangent));
    // From vertex 0 to vertex 1 both x and u grow while y and v stay the same, so the tangent
    // points along x.
    EXPECT_EQ(Floats(mesh.elements[4])[0], 1.0f);
}

TEST(GoldenFilesTest, Effect)
{
    platformtest::TempFolder folder;
    platform::MakeFolders(folder.Path("include"));
    // Two lines long on purpose, so that every line after the include moves down by one in the
    // written text.
    const std::string include =
        "in vec3 inPosition;\nvoid main() { gl_Position = vec4(inPosition, 1.0) * wvpMat; }\n";
    const std::string source = "#output \"tiny.fxo\" LEVEL=0.5 GREY\n"
                               "float4x4 wvpMat < string Scope = \"Renderable\"; >;\n"
                               "technique T\n"
                               "{\n"
                               "    pass P\n"
                               "    {\n"
                               "        CullMode = None;\n"
                               "        vertex \"\"\"\n"
                               "#include \"tiny_pos.glsl\"\n"
                               "\"\"\"\n"
                               "        fragment \"\"\"\n"
                               "#defines\n"
                               "out vec4 o;\n"
                               "void main() { o = vec4(LEVEL); }\n"
                               "\"\"\"\n"
                               "    }\n"
                               "}\n";
    ASSERT_TRUE(
        platform::WriteWholeFile(folder.Path("include/tiny_pos.glsl"), include.data(), include.size()));
    ASSERT_TRUE(platform::WriteWholeFile(folder.Path("tiny.fx"), source.data(), source.size()));
    std::string err;
    ASSERT_EQ(fxtool::RunFx({"--no-gl", folder.Path("tiny.fx"), folder.Path()}, err), 0) << err;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(folder.Path("tiny.fxo"), bytes));
    EXPECT_EQ(Hex(std::string(bytes.begin(), bytes.end())), GoldenHex("tiny.fxo.hex"));

    // The stored file is parsed, not the one just built, which shows that the engine's reader
    // accepts the golden bytes themselves.
    const std::vector<uint8_t> golden = GoldenBytes("tiny.fxo.hex");
    platform::EffectSource parsed;
    std::string error;
    ASSERT_TRUE(
        platform::ParseEffectText(reinterpret_cast<const char*>(golden.data()), golden.size(), parsed, error))
        << error;
    ASSERT_EQ(parsed.params.size(), 1u);
    EXPECT_EQ(parsed.params[0].name, "wvpMat");
    EXPECT_EQ(parsed.params[0].rows, 4);
    ASSERT_EQ(parsed.techniques.size(), 1u);
    ASSERT_EQ(parsed.techniques[0].passes.size(), 1u);
    const platform::EffectPassSource& pass = parsed.techniques[0].passes[0];
    EXPECT_EQ(pass.name, "P");
    EXPECT_EQ(pass.states.size(), 1u);
    EXPECT_NE(pass.vertexCode.find("gl_Position = vec4(inPosition, 1.0) * wvpMat;"), std::string::npos);
    // The defines come first in the fragment code, in the order of the #output line, and GREY
    // without a value becomes 1.
    EXPECT_EQ(pass.fragmentCode.rfind("#define LEVEL 0.5\n#define GREY 1\nout vec4 o;", 0), 0u)
        << pass.fragmentCode;
    // The code's first lines in the written text (the include is two lines in place of one).
    EXPECT_EQ(pass.vertexLine, 9);
    // The include's two lines stand at 9 and 10, its closing quotes at 11 and the fragment's
    // opening at 12, so the code starts at 13.
    EXPECT_EQ(pass.fragmentLine, 13);
}

} // namespace
