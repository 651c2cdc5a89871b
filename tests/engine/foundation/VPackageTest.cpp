/*
 * Builds package files byte by byte, opens them and checks which names, offsets and data come
 * back. It covers two header layouts, damaged files that must be refused with a message box, and
 * the changes a package can go through. Adding and compacting change the directory in memory while
 * reads still find the data where it lies. Writing the directory then makes a new file under a
 * ".writing" name beside the old one, so a failed write leaves the old file intact. Tests of
 * written packages reopen the file to check that offsets and bytes moved together.
 */
#include "foundation/VPackage.h"

#include "engine/foundation/PackageFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

using packagetest::Package;
using packagetest::PutU32;
using packagetest::Record;

class PackageTest : public packagetest::PackageFixture
{
protected:
    // Returns the marker "<missing>" for a failed read, so that a missing entry differs from an
    // empty one, which gives "".
    static std::string Read(VPackage& package, const char* name)
    {
        char* buffer = nullptr;
        int64_t size = 0;
        if (!package.ReadEntry(name, &buffer, &size))
        {
            return "<missing>";
        }
        return TakeText(buffer, size);
    }
};

TEST_F(PackageTest, ReadsCurrentLayoutAndFindsNamesIgnoringCase)
{
    const std::string path = Write("a.vpk", Package({{"Data\\X.vdd", "hello"}, {"Empty.txt", ""}}));
    VPackage package;
    ASSERT_TRUE(package.Open(path.c_str()));
    EXPECT_EQ(package.GetHeader().version, 2);
    EXPECT_EQ(package.GetEntryCount(), 2u);
    EXPECT_EQ(package.FindEntry("data\\x.VDD"), 0);
    // Letter case is ignored but slashes are not converted. The two names after this one, a
    // character short and a character long, must not match by prefix.
    EXPECT_EQ(package.FindEntry("Data/X.vdd"), -1);
    EXPECT_EQ(package.FindEntry("Data\\X.vd"), -1);
    EXPECT_EQ(package.FindEntry("Data\\X.vddx"), -1);
    EXPECT_EQ(Read(package, "DATA\\x.vdd"), "hello");
    // A zero-length entry reads as a 1-byte buffer holding 0.
    EXPECT_EQ(Read(package, "empty.txt"), "");
    EXPECT_TRUE(boxes->GetMessageBoxes().empty());
    // A second open of an open package fails and keeps it open.
    EXPECT_FALSE(package.Open(path.c_str()));
    EXPECT_TRUE(package.IsOpen());
}

TEST_F(PackageTest, ReadsOldLayoutAsVersionZero)
{
    const std::string path = Write("old.vpk", Package({{"a.txt", "first"}, {"B\\c.txt", "second"}}, true));
    VPackage package;
    ASSERT_TRUE(package.Open(path.c_str()));
    EXPECT_EQ(package.GetHeader().version, 0);
    // The two layouts are told apart by where the dot stands in the magic: "vpk." here, ".vpk" in
    // the current one.
    EXPECT_EQ(std::string(package.GetHeader().magic, 4), "vpk.");
    // The old header is 12 bytes, the magic and two 32-bit fields, so data starts at 12 instead of
    // 16. It has no version field, which is why the version reads as 0.
    EXPECT_EQ(package.GetEntry(0).offset, 12u);
    EXPECT_EQ(Read(package, "a.txt"), "first");
    EXPECT_EQ(Read(package, "b\\C.TXT"), "second");
    VArray<VString> names;
    package.EnumerateEntries(names, "*");
    ASSERT_EQ(names.count, 2u);
    EXPECT_EQ(names[1], "B\\c.txt");
}

TEST_F(PackageTest, EnumerateEntriesFiltersBySuffixIgnoringCase)
{
    const std::string path =
        Write("e.vpk", Package({{"x.HPK", "1"}, {"y.hpk", "2"}, {"hpk", "3"}, {"z.vdd", "4"}}));
    VPackage package;
    ASSERT_TRUE(package.Open(path.c_str()));
    VArray<VString> names;
    package.EnumerateEntries(names, "*.hpk");
    // The dot belongs to the suffix, so the entry named just "hpk" is left out.
    ASSERT_EQ(names.count, 2u);
    EXPECT_EQ(names[0], "x.HPK");
    EXPECT_EQ(names[1], "y.hpk");
    VArray<VString> all;
    package.EnumerateEntries(all, "anything");
    // This pattern has no leading star and filters nothing: all four entries come back.
    EXPECT_EQ(all.count, 4u);
}

struct DamageCase
{
    const char* label;
    std::string bytes;
};

// Makes a valid package with two entries and spoils one thing in it, chosen by kind. A kind that
// matches no case returns the package unspoiled, which serves as the control at the end of the
// test.
std::string Damaged(const char* kind)
{
    std::string good = Package({{"a.txt", "0123456789"}, {"b.txt", "abc"}});
    // 16 bytes of header and 10 + 3 bytes of data put the directory at 29. Each record takes 256
    // bytes, a 248-byte name, the offset at 248 and the size at 252, so the whole file has 29 +
    // 512 = 541 bytes.
    const size_t directory = 16 + 13;
    const std::string what = kind;
    if (what == "short magic")
    {
        return ".vp";
    }
    if (what == "truncated current header")
    {
        return good.substr(0, 10);
    }
    if (what == "truncated old header")
    {
        // The explicit length keeps the zero bytes. Eight bytes hold the magic and one field of
        // the 12-byte old header.
        return std::string("vpk.\x10\x00\x00\x00", 8);
    }
    if (what == "directory past the end")
    {
        // Moves the directory to 541 - 255 = 286, where even a single 256-byte record would end
        // one byte past the file.
        PutU32(good, 8, uint32_t(good.size() - 255));
        return good;
    }
    if (what == "directory size past the end")
    {
        // Still a whole number of records, so only the bound is broken: 29 + 768 = 797 is more
        // than 541.
        PutU32(good, 12, 3 * 256);
        return good;
    }
    if (what == "directory wraps 32 bits")
    {
        // In 32 bits 0xFFFFFF00 + 0x200 wraps to 0x100, which would seem to lie inside the file.
        // The sum has to be checked in a wider type.
        PutU32(good, 8, 0xFFFFFF00u);
        PutU32(good, 12, 0x200u);
        return good;
    }
    if (what == "entry past the end")
    {
        // The second entry starts at 26, so a size equal to the whole file takes it past the end.
        PutU32(good, directory + 256 + 252, uint32_t(good.size()));
        return good;
    }
    if (what == "entry wraps 32 bits")
    {
        // The same trap for an entry: 0xFFFFFFF0 + 0x20 wraps to 0x10.
        PutU32(good, directory + 248, 0xFFFFFFF0u);
        PutU32(good, directory + 252, 0x20u);
        return good;
    }
    if (what == "unterminated name")
    {
        // Fills the whole name field and leaves no closing zero, so reading the name as text would
        // run on into the offset.
        good.replace(directory + 256, 248, std::string(248, 'n'));
        return good;
    }
    return good;
}

TEST_F(PackageTest, DamagedPackagesAreRefusedWithTheErrorBox)
{
    for (const char* kind :
         {"short magic", "truncated current header", "truncated old header", "directory past the end",
          "directory size past the end", "directory wraps 32 bits", "entry past the end",
          "entry wraps 32 bits", "unterminated name"})
    {
        SCOPED_TRACE(kind);
        // Clears the boxes of the previous kind, so that the count below belongs to this one
        // alone.
        boxes->Reset();
        const std::string path = Write("damaged.vpk", Damaged(kind));
        VPackage package;
        EXPECT_FALSE(package.Open(path.c_str()));
        EXPECT_FALSE(package.IsOpen());
        // A refused package must keep nothing of what it had read by then, or lookups could return
        // entries that were never checked.
        EXPECT_EQ(package.GetEntryCount(), 0u);
        EXPECT_EQ(package.FindEntry("a.txt"), -1);
        EXPECT_EQ(Read(package, "a.txt"), "<missing>");
        const auto shown = boxes->GetMessageBoxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, "Error");
        EXPECT_EQ(shown[0].icon, platform::MessageIcon::Error);
        // The text has to name the file, so the user can tell which package is damaged.
        EXPECT_NE(shown[0].text.find(path), std::string::npos);
    }
    // The undamaged original opens.
    const std::string path = Write("good.vpk", Damaged("none"));
    VPackage package;
    EXPECT_TRUE(package.Open(path.c_str()));
}

TEST_F(PackageTest, EntryEndingExactlyAtTheFileEndIsAccepted)
{
    // Directory first, data last: the bound is inclusive of the last byte.
    std::string bytes(".vpk\x02\x00\x00\x00", 8);
    // The directory starts right after the header and holds one record. The data then runs from
    // 272 to 276, exactly the file size.
    packagetest::AppendU32(bytes, 16);
    packagetest::AppendU32(bytes, 256);
    bytes += Record("tail.bin", 16 + 256, 4);
    bytes += "TAIL";
    const std::string path = Write("tail.vpk", bytes);
    VPackage package;
    ASSERT_TRUE(package.Open(path.c_str()));
    EXPECT_EQ(Read(package, "tail.bin"), "TAIL");
}

TEST_F(PackageTest, MissingFileFailsWithoutBox)
{
    // A missing file, an empty path and a null path are plain failures; the box is kept for files
    // that exist but are damaged.
    VPackage package;
    EXPECT_FALSE(package.Open(folder.Path("none.vpk").c_str()));
    EXPECT_FALSE(package.Open(""));
    EXPECT_FALSE(package.Open(nullptr));
    EXPECT_TRUE(boxes->GetMessageBoxes().empty());
}

TEST_F(PackageTest, CompactClosesGapsAndWriteDirectoryCutsTheFile)
{
    // Entries at [16, 116) and [200, 300), directory at 300.
    std::string bytes(".vpk\x02\x00\x00\x00", 8);
    packagetest::AppendU32(bytes, 300);
    packagetest::AppendU32(bytes, 512);
    bytes += std::string(100, 'A');
    // The gap from 116 to 200 that Compact has to close.
    bytes += std::string(84, '-');
    bytes += std::string(100, 'B');
    bytes += Record("first", 16, 100) + Record("second", 200, 100);
    bytes += "trailing junk";
    const std::string path = Write("c.vpk", bytes);

    VPackage package;
    ASSERT_TRUE(package.Open(path.c_str()));
    package.Compact();
    EXPECT_EQ(package.GetEntry(0).offset, 16u);
    // The second entry moves up to the end of the first, 16 + 100, and the directory follows at
    // 116 + 100 = 216.
    EXPECT_EQ(package.GetEntry(1).offset, 116u);
    EXPECT_EQ(package.GetHeader().directoryOffset, 216u);
    EXPECT_EQ(package.GetHeader().directorySize, 512u);
    // Until written, reads still find the bytes where they are.
    EXPECT_EQ(Read(package, "second"), std::string(100, 'B'));

    ASSERT_TRUE(package.WriteDirectory());
    // The new file ends with the directory at 728 bytes, so the gap and the trailing junk are both
    // gone.
    EXPECT_EQ(std::filesystem::file_size(path), 216u + 512u);
    EXPECT_FALSE(std::filesystem::exists(path + ".writing"));
    EXPECT_EQ(Read(package, "second"), std::string(100, 'B'));

    VPackage again;
    ASSERT_TRUE(again.Open(path.c_str()));
    EXPECT_EQ(again.GetEntry(1).offset, 116u);
    EXPECT_EQ(Read(again, "first"), std::string(100, 'A'));
    EXPECT_EQ(Read(again, "second"), std::string(100, 'B'));
}

TEST_F(PackageTest, OldLayoutIsWrittenBackInTheCurrentLayoutWithItsData)
{
    const std::string path = Write("old.vpk", Package({{"a.txt", "first"}, {"b.txt", "second"}}, true));
    VPackage package;
    ASSERT_TRUE(package.Open(path.c_str()));
    package.Compact();
    ASSERT_TRUE(package.WriteDirectory());

    VPackage again;
    ASSERT_TRUE(again.Open(path.c_str()));
    EXPECT_EQ(std::string(again.GetHeader().magic, 4), ".vpk");
    EXPECT_EQ(again.GetHeader().version, 2);
    // The first entry moved from 12 to 16 because the current header is four bytes longer, so the
    // data has to be shifted along with the offsets.
    EXPECT_EQ(again.GetEntry(0).offset, 16u);
    EXPECT_EQ(Read(again, "a.txt"), "first");
    EXPECT_EQ(Read(again, "b.txt"), "second");
}

TEST_F(PackageTest, FailedWriteLeavesTheOldFileAsItWas)
{
    const std::string original = Package({{"a.txt", "keep me"}});
    const std::string path = Write("w.vpk", original);
    // The new file cannot be created where a folder of its name stands.
    std::filesystem::create_directory(path + ".writing");
    VPackage package;
    ASSERT_TRUE(package.Open(path.c_str()));
    ASSERT_TRUE(package.AddEntry("b.txt", "new", 3));
    EXPECT_FALSE(package.WriteDirectory());
    // Compares every byte of the file, so even a partly changed header would show.
    EXPECT_EQ(packagetest::ReadFile(path), original);
    EXPECT_TRUE(package.IsOpen());
    EXPECT_EQ(Read(package, "a.txt"), "keep me");
    // The added entry is still held in memory after the failed write.
    EXPECT_EQ(Read(package, "b.txt"), "new");
}

TEST_F(PackageTest, CreatedPackageRoundTripsItsEntries)
{
    const std::string path = folder.Path("new.vpk");
    VPackage package;
    ASSERT_TRUE(package.Create(path.c_str()));
    ASSERT_TRUE(package.AddEntry("Data\\One.vdd", "one", 3));
    // Null data is accepted when the size is 0.
    ASSERT_TRUE(package.AddEntry("zero", nullptr, 0));
    EXPECT_FALSE(package.AddEntry("data\\one.VDD", "dup", 3));
    EXPECT_FALSE(package.AddEntry("", "x", 1));
    // A 248-byte name would leave no room for the closing zero in its field; 247 is the longest
    // that fits.
    EXPECT_FALSE(package.AddEntry(std::string(248, 'n').c_str(), "x", 1));
    EXPECT_TRUE(package.AddEntry(std::string(247, 'n').c_str(), "longest", 7));
    EXPECT_TRUE(package.IsModified());
    EXPECT_EQ(Read(package, "data\\one.vdd"), "one");
    // Not on disk yet: no handle can be opened on it.
    std::FILE* handle = nullptr;
    EXPECT_FALSE(package.OpenEntry(&handle, "zero"));
    EXPECT_EQ(handle, nullptr);

    ASSERT_TRUE(package.WriteDirectory());
    EXPECT_FALSE(package.IsModified());
    // Expected bytes, written independently.
    EXPECT_EQ(packagetest::ReadFile(path),
              Package({{"Data\\One.vdd", "one"}, {"zero", ""}, {std::string(247, 'n'), "longest"}}));

    ASSERT_TRUE(package.OpenEntry(&handle, "DATA\\ONE.VDD"));
    ASSERT_NE(handle, nullptr);
    char got[3] = {};
    EXPECT_EQ(std::fread(got, 1, 3, handle), 3u);
    EXPECT_EQ(std::string(got, 3), "one");
    std::fclose(handle);

    int64_t size = 0;
    int64_t offset = 0;
    std::string container;
    ASSERT_TRUE(package.GetEntryInfo("zero", &size, &offset, &container));
    EXPECT_EQ(size, 0);
    // An empty entry still gets a position: the 16-byte header plus the three bytes of "one"
    // before it.
    EXPECT_EQ(offset, 19);
    EXPECT_EQ(container, path);
    EXPECT_FALSE(package.GetEntryInfo("none", &size, &offset, &container));
    // A failed lookup overwrites all three outputs, so the values from the successful call above
    // cannot be mistaken for an answer.
    EXPECT_EQ(size, -1);
    EXPECT_EQ(offset, -1);
    EXPECT_TRUE(container.empty());
}

TEST_F(PackageTest, OpenEntryReportsAFailedReopen)
{
    const std::string path = Write("gone.vpk", Package({{"a.txt", "x"}}));
    VPackage package;
    ASSERT_TRUE(package.Open(path.c_str()));
    std::filesystem::remove(path);
    // A deliberately wrong pointer that is never followed; it shows that OpenEntry sets the handle
    // to null itself on failure.
    std::FILE* handle = reinterpret_cast<std::FILE*>(&package);
    EXPECT_FALSE(package.OpenEntry(&handle, "a.txt"));
    EXPECT_EQ(handle, nullptr);
    // The open handle still reads the directory's entries.
    EXPECT_EQ(Read(package, "a.txt"), "x");
}

TEST_F(PackageTest, EntryNamesEndingInAnImageByteKeepTheirSize)
{
    // 0x7F starts a 13-byte image code; as the last byte of a name it has no
    // payload, and the longest name ends at the last byte of its field.
    const std::string shortName = "a\x7F";
    // The letters, the 0x7F byte and the closing zero fill the name field exactly, so reading an
    // image payload here would leave the field.
    const std::string longName = std::string(VPackageEntry::kNameSize - 2, 'n') + "\x7F";
    const std::string path = Write("img.vpk", Package({{shortName, "1"}, {longName, "2"}}));
    VPackage package;
    ASSERT_TRUE(package.Open(path.c_str()));
    VArray<VString> names;
    package.EnumerateEntries(names, "*");
    ASSERT_EQ(names.count, 2u);
    EXPECT_EQ(std::string(names[0].GetText(), names[0].GetLength()), shortName);
    EXPECT_EQ(std::string(names[1].GetText(), names[1].GetLength()), longName);
    VArray<VString> suffixed;
    package.EnumerateEntries(suffixed, "*\x7F");
    EXPECT_EQ(suffixed.count, 2u);
}

} // namespace

TEST_F(PackageTest, DuplicateNamesFindTheFirstEntryInAnyCaseAmongMany)
{
    std::vector<packagetest::RawEntry> entries;
    // Takes indices 0 to 2999, so the three records added after the loop land at 3000, 3001 and
    // 3002.
    for (int i = 0; i < 3000; ++i)
    {
        entries.push_back({"Data\\File" + std::to_string(i) + ".vdd", "data " + std::to_string(i)});
    }
    // Later records repeating earlier names, in other letter cases.
    entries.push_back({"DATA\\FILE7.VDD", "second seven"});
    entries.push_back({"Dup.txt", "first dup"});
    entries.push_back({"dup.TXT", "second dup"});
    const std::string path = Write("many.vpk", Package(entries));
    VPackage package;
    ASSERT_TRUE(package.Open(path.c_str()));
    struct Case
    {
        const char* name;
        int32_t index;
        const char* data;
    };
    // A repeated name must give the lowest index, which is 7 and not 3000 for File7. File3000 is
    // missing because the loop stops at 2999, even though an entry with index 3000 exists.
    const Case cases[] = {
        {"data\\file7.vdd", 7, "data 7"},         {"Data\\File2999.vdd", 2999, "data 2999"},
        {"DUP.txt", 3001, "first dup"},           {"data\\file0.vdd", 0, "data 0"},
        {"Data\\File3000.vdd", -1, "<missing>"},  {"Data\\File7.vd", -1, "<missing>"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(package.FindEntry(c.name), c.index) << c.name;
        EXPECT_EQ(Read(package, c.name), c.data) << c.name;
    }
    // A reopened package forgets the names of the one before.
    package.Close();
    // Closing has to empty the name lookup too; a leftover index would point into the directory of
    // the next package.
    EXPECT_EQ(package.FindEntry("dup.txt"), -1);
    const std::string other = Write("other.vpk", Package({{"Other.txt", "o"}}));
    ASSERT_TRUE(package.Open(other.c_str()));
    EXPECT_EQ(package.FindEntry("dup.txt"), -1);
    EXPECT_EQ(package.FindEntry("OTHER.TXT"), 0);
}

TEST_F(PackageTest, AddedEntriesGoAfterTheDataAsItStandsAfterCompact)
{
    // Entries at [16, 116) and [200, 300), directory at 300.
    std::string bytes(".vpk\x02\x00\x00\x00", 8);
    packagetest::AppendU32(bytes, 300);
    packagetest::AppendU32(bytes, 512);
    bytes += std::string(100, 'A') + std::string(84, '-') + std::string(100, 'B');
    bytes += Record("first", 16, 100) + Record("second", 200, 100);
    const std::string path = Write("grow.vpk", bytes);
    VPackage package;
    ASSERT_TRUE(package.Open(path.c_str()));
    ASSERT_TRUE(package.AddEntry("third", "CCC", 3));
    // New data goes where the directory stood, right after the last entry, and the gap before it
    // stays.
    EXPECT_EQ(package.GetEntry(2).offset, 300u);
    package.Compact();
    // Compacting also moves the entry that is not on disk yet: 116 + 100 = 216. The next one
    // follows at 216 + 3 = 219.
    EXPECT_EQ(package.GetEntry(2).offset, 216u);
    ASSERT_TRUE(package.AddEntry("fourth", "DD", 2));
    EXPECT_EQ(package.GetEntry(3).offset, 219u);
    // Names added before the compacting must still be found as duplicates.
    EXPECT_FALSE(package.AddEntry("THIRD", "x", 1));
    ASSERT_TRUE(package.WriteDirectory());
    VPackage again;
    ASSERT_TRUE(again.Open(path.c_str()));
    // The written file joins data copied from the old file with data that existed only in memory,
    // each at its new offset.
    EXPECT_EQ(Read(again, "second"), std::string(100, 'B'));
    EXPECT_EQ(Read(again, "third"), "CCC");
    EXPECT_EQ(Read(again, "fourth"), "DD");
}
