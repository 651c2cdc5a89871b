// Each tool's output for a tiny source, byte for byte, so a change of form shows.
#include "font/FontTool.h"
#include "loc/LocTool.h"
#include "pix/PixTool.h"

#include "platform/Files.h"

#include <gtest/gtest.h>

namespace
{

const std::string kGolden = std::string(VOST_SOURCE_DIR) + "/tests/tools/golden/";

std::string Read(const std::string& name)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(platform::ReadWholeFile(kGolden + name, bytes)) << name;
    return std::string(bytes.begin(), bytes.end());
}

std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes)
    {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string GoldenHex(const std::string& name)
{
    std::string text = Read(name), out;
    for (char c : text)
        if (c != '\n' && c != '\r')
            out += c;
    return out;
}

TEST(GoldenFilesTest, PictureFiles)
{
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
    EXPECT_EQ(Hex(std::string(uv.begin(), uv.end())), GoldenHex("tiny.uv.hex"));
}

TEST(GoldenFilesTest, TextTable)
{
    std::string out, error;
    ASSERT_TRUE(loctool::NormaliseTable(Read("tiny.loc"), "tiny.loc", out, error)) << error;
    EXPECT_EQ(Hex(out), GoldenHex("tiny.loc.hex"));
}

} // namespace
