// hex: text to bytes and back, and the refusals of a bad source.
#include "hex/HexTool.h"

#include "engine/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace
{
// Binary mode keeps line ends untouched. A file that cannot be opened gives an empty string.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(HexToolTest, TextGivesItsBytesAndABadSourceSaysWhere)
{
    // Digits may run together, but a byte may not be split: in "00 1 2" the 1 and the 2 do not
    // join across the space. Half a byte has its own wording at a line's end and at the end of the
    // text.
    const struct
    {
        const char* text;
        std::vector<uint8_t> bytes;
        const char* error; // empty: accepted
    } cases[] = {
        {"00 ff 7A\n", {0x00, 0xff, 0x7a}, ""},
        {"# a recording\n2e76\r\n69 72 # the magic\n", {0x2e, 0x76, 0x69, 0x72}, ""},
        {"0a\n\n0b", {0x0a, 0x0b}, ""},
        {"", {}, "in.hex:1: no bytes"},
        {"# only words\n", {}, "in.hex:1: no bytes"},
        {"00\n0g\n", {}, "in.hex:2: not a hexadecimal digit"},
        {"00 1 2\n", {}, "in.hex:1: a byte is cut in half"},
        {"00\n1\n", {}, "in.hex:2: a byte is cut in half at the line's end"},
        {"001", {}, "in.hex:1: a byte is cut in half at the end"},
    };
    for (const auto& c : cases)
    {
        std::vector<uint8_t> bytes;
        std::string error;
        const bool ok = hextool::ParseHex(c.text, "in.hex", bytes, error);
        EXPECT_EQ(ok, std::string(c.error).empty()) << c.text;
        // The whole message is compared, and an accepted text must leave the error empty.
        EXPECT_EQ(error, c.error) << c.text;
        if (ok)
        {
            EXPECT_EQ(bytes, c.bytes) << c.text;
        }
    }
}

TEST(HexToolTest, ADumpBuildsBackToTheSameBytesAndNothingIsWrittenOverItsInput)
{
    platformtest::TempFolder folder;
    std::string bytes;
    // Since 37 is odd, the first 256 steps give every byte value once, including zeros and line
    // ends. The second byte is 37, or 0x25, as the dump's start shows.
    for (int i = 0; i < 300; ++i)
    {
        bytes += static_cast<char>((i * 37) & 0xff);
    }
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // tool reads it.
    std::ofstream(folder.Path("a.vir"), std::ios::binary) << bytes;
    std::string out, err;
    ASSERT_EQ(hextool::RunHex({"--dump", folder.Path("a.vir"), folder.Path("a.vir.hex")}, out, err), 0) << err;
    const std::string text = ReadBytes(folder.Path("a.vir.hex"));
    EXPECT_EQ(text.substr(0, 6), "00 25 ");
    ASSERT_EQ(hextool::RunHex({folder.Path("a.vir.hex"), folder.Path("b.vir")}, out, err), 0) << err;
    EXPECT_EQ(ReadBytes(folder.Path("b.vir")), bytes);

    // Input and output are the same file: the run must fail with 1 and leave the dump as it was.
    EXPECT_EQ(hextool::RunHex({folder.Path("a.vir.hex"), folder.Path("a.vir.hex")}, out, err), 1);
    EXPECT_EQ(ReadBytes(folder.Path("a.vir.hex")), text);
    // A missing output path is a usage error, with its own exit code 2.
    EXPECT_EQ(hextool::RunHex({folder.Path("a.vir.hex")}, out, err), 2);
    EXPECT_EQ(hextool::RunHex({"--help"}, out, err), 0);
    EXPECT_NE(out.find("usage: hex"), std::string::npos);
}
} // namespace
