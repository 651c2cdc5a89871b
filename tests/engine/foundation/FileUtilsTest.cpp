// Whole-file reads, copies, renames, the checksum, listings and length-prefixed texts.
#include "foundation/FileUtils.h"

#include "UserFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using foundationtest::UserFolder;

// The folder has two spellings: Path gives the native one, used to prepare and inspect files with
// the standard library, and Engine gives the one passed to the functions under test.
class FileUtilsTest : public ::testing::Test
{
protected:
    // Writes a file below the temporary folder; returns its engine path.
    std::string Make(const std::string& relative, const std::string& bytes)
    {
        fs::create_directories(fs::path(root.Path(relative)).parent_path());
        // The stream is a temporary, so it is closed at the end of this statement and the bytes
        // are on file before the path is returned.
        std::ofstream(root.Path(relative), std::ios::binary) << bytes;
        return root.Engine(relative);
    }
    std::string Content(const std::string& relative)
    {
        std::ifstream in(root.Path(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The order in which a directory lists its entries is not defined, so results are sorted
    // before they are compared.
    static std::vector<std::string> Sorted(const VArray<VString>& list)
    {
        std::vector<std::string> names;
        for (const VString& name : list)
        {
            names.emplace_back(name.GetText());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    UserFolder root;
};

TEST_F(FileUtilsTest, ExistsOnlyForFiles)
{
    const std::string file = Make("a.txt", "x");
    EXPECT_TRUE(FileExists(file.c_str()));
    // A folder does not count as a file, although the path exists.
    EXPECT_FALSE(FileExists(root.Engine().c_str()));
    EXPECT_FALSE(FileExists(root.Engine("missing").c_str()));
    EXPECT_FALSE(FileExists(nullptr));
    EXPECT_FALSE(FileExists(""));
}

TEST_F(FileUtilsTest, ReadWholeFileAddsTerminator)
{
    // The explicit length keeps the zero byte in the middle, which shows that the size comes from
    // the file and not from a search for a terminator.
    const std::string path = Make("data.bin", std::string("ab\0cd", 5));
    std::FILE* file = OpenEngineFile(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::fgetc(file); // the read starts at the beginning whatever the position
    char* buffer = nullptr;
    ASSERT_EQ(ReadWholeFile(file, &buffer), 5);
    std::fclose(file);
    EXPECT_EQ(std::string(buffer, 5), std::string("ab\0cd", 5));
    // The terminator sits behind the 5 bytes and is not part of the returned size. The buffer
    // belongs to the caller, who frees it with delete[].
    EXPECT_EQ(buffer[5], 0);
    delete[] buffer;
}

struct ChecksumCase
{
    std::string bytes;
    uint32_t sum;
};

// The checksum is the XOR of the file's 32-bit little-endian words, with a short last word filled
// up with zeros. For the bytes 1 to 5 that is 0x04030201 ^ 0x00000005 = 0x04030204, and two equal
// words cancel out to 0.
TEST_F(FileUtilsTest, ChecksumValues)
{
    const ChecksumCase cases[] = {
        {"", 0},
        {std::string("\x01\x02\x03\x04\x05", 5), 0x04030204u},
        {std::string("\x01\x02\x03\x04\x01\x02\x03\x04", 8), 0},
        {std::string("\xff\x00\x00\x80\x10\x20\x30", 7), 0x800000FFu ^ 0x00302010u},
    };
    for (const ChecksumCase& c : cases)
    {
        const std::string path = Make("sum.bin", c.bytes);
        // Starts at a value that none of the cases expects, so a result of 0 must really have been
        // written.
        uint32_t sum = 1;
        ASSERT_TRUE(ComputeFileChecksum(path.c_str(), sum));
        EXPECT_EQ(sum, c.sum) << c.bytes.size();
    }
}

TEST_F(FileUtilsTest, ChecksumAcrossReadBlocks)
{
    // More than one read block, ending in a partial word.
    std::string bytes(64 * 1024 + 6, '\0');
    uint32_t expected = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        bytes[i] = static_cast<char>(i * 7 + 3);
        // Works byte by byte, independent of any block size: byte i lands in bits 8 * (i % 4) and
        // up. The file has 65542 bytes, so the last word gets just two of them, at shifts 0 and 8.
        // The cast through uint8_t prevents sign extension into the higher bits.
        expected ^= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << (8 * (i % 4));
    }
    uint32_t sum = 0;
    ASSERT_TRUE(ComputeFileChecksum(Make("big.bin", bytes).c_str(), sum));
    EXPECT_EQ(sum, expected);
}

TEST_F(FileUtilsTest, ChecksumFailures)
{
    // Failure has to overwrite this with 0, so a caller never sees a leftover or partial sum.
    uint32_t sum = 7;
    EXPECT_FALSE(ComputeFileChecksum(root.Engine("missing.bin").c_str(), sum));
    EXPECT_EQ(sum, 0u);

    // A file that exists but whose bytes cannot be read.
    if (fs::is_regular_file("/proc/self/mem"))
    {
        sum = 7;
        EXPECT_FALSE(ComputeFileChecksum("\\proc\\self\\mem", sum));
        EXPECT_EQ(sum, 0u);
    }

    const std::string locked = Make("locked.bin", "abcd");
    fs::permissions(root.Path("locked.bin"), fs::perms::none);
    std::FILE* probe = std::fopen(root.Path("locked.bin").c_str(), "rb");
    if (probe != nullptr)
    {
        std::fclose(probe); // rights that ignore permissions
        return;
    }
    sum = 7;
    EXPECT_FALSE(ComputeFileChecksum(locked.c_str(), sum));
    EXPECT_EQ(sum, 0u);
}

TEST_F(FileUtilsTest, CopyReportsTheOutcome)
{
    const std::string source = Make("src.txt", "content");
    // The destination comes first, as in RenameFile below.
    EXPECT_TRUE(CopyFileContents(root.Engine("dst.txt").c_str(), source.c_str()));
    EXPECT_EQ(Content("dst.txt"), "content");

    // The earlier copy must survive, so the destination may not be opened for writing until the
    // source is known to open.
    EXPECT_FALSE(CopyFileContents(root.Engine("dst.txt").c_str(), root.Engine("missing").c_str()));
    EXPECT_EQ(Content("dst.txt"), "content");
    // Missing folders on the way to the destination are not created.
    EXPECT_FALSE(CopyFileContents(root.Engine("no\\such\\folder\\x").c_str(), source.c_str()));
    EXPECT_FALSE(CopyFileContents(nullptr, source.c_str()));
    EXPECT_FALSE(CopyFileContents("", source.c_str()));
}

TEST_F(FileUtilsTest, RenameReplacesAnExistingFile)
{
    const std::string from = Make("new.tmp", "fresh");
    const std::string to = Make("old.dat", "stale");
    EXPECT_TRUE(RenameFile(to.c_str(), from.c_str()));
    EXPECT_EQ(Content("old.dat"), "fresh");
    EXPECT_FALSE(fs::exists(root.Path("new.tmp")));

    // A missing source changes nothing.
    EXPECT_FALSE(RenameFile(to.c_str(), from.c_str()));
    EXPECT_EQ(Content("old.dat"), "fresh");
}

// A second name of the file shows whether it was written again: a replace
// gives the path a new file, which the second name does not follow.
TEST_F(FileUtilsTest, AReplacingWriteOfTheBytesTheFileHoldsLeavesItAlone)
{
    struct Case
    {
        const char* what;
        std::string held;
        std::string written;
        bool rewritten;
    };
    // In the shorter case the new bytes are a prefix of the old ones. Comparing just the written
    // length would take them for equal and leave the line end in the file.
    const Case cases[] = {
        {"the same bytes", "Volume: 5\r\n", "Volume: 5\r\n", false},
        {"one byte changed", "Volume: 5\r\n", "Volume: 6\r\n", true},
        {"shorter", "Volume: 5\r\n", "Volume: 5", true},
        {"empty to empty", "", "", false},
    };
    for (const Case& c : cases)
    {
        const std::string path = Make("Config/settings.ini", c.held);
        // Clears the link left by the previous case, since creating a hard link fails when its
        // name is taken.
        fs::remove(root.Path("Config/second.ini"));
        fs::create_hard_link(root.Path("Config/settings.ini"), root.Path("Config/second.ini"));
        ASSERT_TRUE(WriteFileReplacing(path.c_str(), c.written, ".tmp")) << c.what;
        EXPECT_EQ(Content("Config/settings.ini"), c.written) << c.what;
        // Untouched, the file keeps both names and counts 2 links. After a replace, settings.ini
        // is a new file with 1 link, and the old one lives on as second.ini.
        EXPECT_EQ(fs::hard_link_count(root.Path("Config/settings.ini")), c.rewritten ? 1u : 2u) << c.what;
        EXPECT_FALSE(fs::exists(root.Path("Config/settings.ini.tmp"))) << c.what;
        fs::remove(root.Path("Config/settings.ini"));
    }
}

TEST_F(FileUtilsTest, ListingWithPatternsAndRecursion)
{
    Make("top.txt", "");
    Make("top.bin", "");
    Make(".hidden.txt", "");
    Make("sub/inner.txt", "");
    Make("sub/deep/deeper.txt", "");
    Make(".secret/inside.txt", "");
    // The folder is passed with its trailing backslash, and the names that come back are relative
    // to it.
    const VString folder = VString(root.Engine().c_str()) + "\\";

    VArray<VString> out;
    // The name .hidden.txt fits the pattern as well but is left out because of its leading dot.
    ListFiles(folder, "*.txt", out, false);
    EXPECT_EQ(Sorted(out), (std::vector<std::string>{"top.txt"}));

    out.RemoveAll();
    // Folders with a leading dot are not entered either, so .secret/inside.txt is missing from the
    // expected list.
    ListFiles(folder, "*", out, true);
    EXPECT_EQ(Sorted(out),
              (std::vector<std::string>{"sub\\deep\\deeper.txt", "sub\\inner.txt", "top.bin", "top.txt"}));

    // The pattern also selects the folders walked.
    out.RemoveAll();
    ListFiles(folder, "*.txt", out, true);
    EXPECT_EQ(Sorted(out), (std::vector<std::string>{"top.txt"}));

    out.RemoveAll();
    ListFiles(folder, "*", out, false, "sub\\");
    EXPECT_EQ(Sorted(out), (std::vector<std::string>{"sub\\inner.txt"}));

    out.RemoveAll();
    ListFolders(folder, "*", out, true);
    EXPECT_EQ(Sorted(out), (std::vector<std::string>{"sub", "sub\\deep"}));

    out.RemoveAll();
    // A folder that does not exist yields an empty list, not an error the caller has to handle.
    ListFiles(root.Engine("missing\\").c_str(), "*", out, true);
    EXPECT_EQ(out.count, 0u);
}

TEST_F(FileUtilsTest, LengthPrefixedTextRoundTrip)
{
    const std::string path = root.Engine("texts.bin");
    std::FILE* file = OpenEngineFile(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(WriteLengthPrefixedText(file, VString("hello")));
    EXPECT_TRUE(WriteLengthPrefixedText(file, VString()));
    // Stores the text rather than the id, since ids depend on the order of interning and mean
    // nothing in another run.
    EXPECT_TRUE(WriteHashedText(file, HashedString::FromText("PlayerName")));
    EXPECT_TRUE(WriteLengthPrefixedText(file, std::string(kMaxLengthPrefixedText, 'x').c_str(),
                                        kMaxLengthPrefixedText));
    std::fclose(file);
    // The length is 4 bytes, lowest first, and counts just the text; no terminator follows, so the
    // next record starts at byte 9.
    EXPECT_EQ(Content("texts.bin").substr(0, 9), std::string("\x05\0\0\0hello", 9));

    file = OpenEngineFile(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // The reads must follow the order of the writes, because a record carries no mark of its kind.
    VString text;
    EXPECT_TRUE(ReadLengthPrefixedText(file, text));
    EXPECT_STREQ(text.GetText(), "hello");
    EXPECT_TRUE(ReadLengthPrefixedText(file, text));
    EXPECT_TRUE(text.IsEmpty());
    HashedString id;
    EXPECT_TRUE(ReadHashedText(file, id));
    EXPECT_EQ(id, HashedString::FromText("playername"));
    EXPECT_TRUE(ReadLengthPrefixedText(file, text));
    EXPECT_EQ(text.GetLength(), static_cast<int32_t>(kMaxLengthPrefixedText));
    EXPECT_FALSE(ReadLengthPrefixedText(file, text)); // end of file
    std::fclose(file);
}

TEST_F(FileUtilsTest, HashedTextEndingInAnImageByteIsWrittenToItsSize)
{
    // A save key read from outside: its last byte 0x7F has no image payload.
    const std::string path = root.Engine("hashed.bin");
    std::FILE* file = OpenEngineFile(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(WriteHashedText(file, HashedString::FromText("Key\x7F")));
    std::fclose(file);
    // The length field says 4, so the final 0x7F is counted and written like the other bytes.
    EXPECT_EQ(Content("hashed.bin"), std::string("\x04\0\0\0Key\x7F", 8));
}

TEST_F(FileUtilsTest, DamagedLengthPrefixedTextIsRefused)
{
    // The length bytes 00 04 00 00 mean 1024, and that many bytes do follow. The refusal therefore
    // comes from the length limit, not from a lack of data.
    const std::string tooLong = std::string("\x00\x04\0\0", 4) + std::string(1024, 'y');
    std::FILE* file = OpenEngineFile(Make("long.bin", tooLong).c_str(), "rb");
    ASSERT_NE(file, nullptr);
    VString text("stale");
    EXPECT_FALSE(ReadLengthPrefixedText(file, text));
    EXPECT_TRUE(text.IsEmpty());
    std::fclose(file);

    // Announces 9 bytes where 3 are left.
    file = OpenEngineFile(Make("short.bin", std::string("\x09\0\0\0abc", 7)).c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(ReadLengthPrefixedText(file, text));
    std::fclose(file);
}

TEST(LengthPrefixedMemoryTest, ReadsInPlaceAndStopsAtTheEnd)
{
    // Three records: "hi" takes bytes 0 to 5, "NULL" bytes 6 to 13, and the last claims 5 bytes
    // with just 2 present.
    const std::string bytes = std::string("\x02\0\0\0hi\x04\0\0\0NULL\x05\0\0\0ab", 20);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    std::size_t offset = 0;
    VString text;
    ASSERT_TRUE(ReadLengthPrefixedText(data, bytes.size(), offset, text));
    EXPECT_STREQ(text.GetText(), "hi");
    EXPECT_EQ(offset, 6u);
    // Starts as some other id, so that IsNone below proves the read has set it.
    HashedString id(12345);
    ASSERT_TRUE(ReadHashedText(data, bytes.size(), offset, id));
    EXPECT_TRUE(id.IsNone());
    const std::size_t before = offset;
    EXPECT_FALSE(ReadLengthPrefixedText(data, bytes.size(), offset, text));
    // A refused read leaves the offset at the start of the record, not behind its length.
    EXPECT_EQ(offset, before);
    // Three bytes cannot even hold the length field. The assignment inside the call resets the
    // offset and passes the variable itself by reference.
    EXPECT_FALSE(ReadLengthPrefixedText(data, 3, offset = 0, text));
    offset = 0;
    // The last argument lowers the limit to 1, so "hi" is refused although its bytes are there.
    EXPECT_FALSE(ReadLengthPrefixedText(data, bytes.size(), offset, text, 1));
}

} // namespace
