/*
 * Packs folders into packages, lists them and extracts them again, calling the tool's functions
 * inside the test process. Most checks go through RunVpk, which takes the arguments and two
 * streams in place of the standard ones and returns the exit status; others call the pack, list
 * and extract functions to read their error text. Folder trees are compared as maps from relative
 * path to bytes, and the engine's own reader opens a packed file as a second opinion. Packages
 * that the tests need to be wrong are assembled directly as bytes.
 */
#include "vpk/VpkTool.h"

#include "foundation/VPackage.h"

#include "engine/foundation/PackageBytes.h"
#include "engine/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

namespace
{

namespace fs = std::filesystem;

// Every regular file below the folder by relative path, with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        if (entry.is_regular_file())
        {
            // Paths are taken relative to the folder and written with "/", so snapshots of two
            // different folders can be compared. Empty folders do not appear.
            files[entry.path().lexically_relative(folder).generic_string()] =
                packagetest::ReadFile(entry.path().string());
        }
    }
    return files;
}

class VpkToolTest : public ::testing::Test
{
protected:
    void Put(const std::string& relative, const std::string& bytes)
    {
        const fs::path path = fs::path(temp.Path("in")) / relative;
        // Creates the parent folders first, since writing a file does not make them.
        fs::create_directories(path.parent_path());
        packagetest::WriteFile(path.string(), bytes);
    }

    platformtest::TempFolder temp;
};

TEST_F(VpkToolTest, FolderRoundTripsThroughPackListAndExtract)
{
    std::string binary;
    for (int i = 0; i < 70000; ++i)
    {
        // As 7 and 256 share no factor, the low byte runs through all 256 values before repeating,
        // zero and line ends included. At 70000 bytes the length also no longer fits in 16 bits.
        binary += char(i * 7);
    }
    Put("Data/X.vdd", "hello");
    Put("Data/Deep/Mesh.bin", binary);
    Put("Empty.txt", "");
    Put(".hidden", "h");
    Put("z", std::string(3, '\0'));
    const std::string package = temp.Path("out.vpk");

    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(vpktool::RunVpk({"pack", temp.Path("in"), package}, out, err), 0) << err.str();

    ASSERT_EQ(vpktool::RunVpk({"list", package}, out, err), 0) << err.str();
    // Entries come sorted by name, with "\" between folders. The stream was also given to the pack
    // call, so this shows that packing prints nothing to it.
    EXPECT_EQ(out.str(), "1\t.hidden\n"
                         "70000\tData\\Deep\\Mesh.bin\n"
                         "5\tData\\X.vdd\n"
                         "0\tEmpty.txt\n"
                         "3\tz\n");

    ASSERT_EQ(vpktool::RunVpk({"extract", package, temp.Path("back")}, out, err), 0) << err.str();
    EXPECT_EQ(Snapshot(temp.Path("back")), Snapshot(temp.Path("in")));

    // The engine reads the entries by their "\" names, ignoring case.
    VPackage reader;
    ASSERT_TRUE(reader.Open(package.c_str()));
    // Positions count from 0, so 2 is the third line of the listing above.
    EXPECT_EQ(reader.FindEntry("data\\x.vdd"), 2);

    // Packing the same folder again gives the same bytes.
    const std::string first = packagetest::ReadFile(package);
    ASSERT_EQ(vpktool::RunVpk({"pack", temp.Path("in"), package}, out, err), 0) << err.str();
    EXPECT_EQ(packagetest::ReadFile(package), first);
}

TEST_F(VpkToolTest, PackageInsideThePackedFolderIsNotPackedIntoItself)
{
    Put("a.txt", "a");
    const std::string package = temp.Path("in/self.vpk");
    std::string error;
    ASSERT_TRUE(vpktool::PackFolder(temp.Path("in"), package, error)) << error;
    // The second run is the one that matters: self.vpk now lies in the folder being packed and has
    // to be left out.
    ASSERT_TRUE(vpktool::PackFolder(temp.Path("in"), package, error)) << error;
    std::vector<vpktool::ListedEntry> entries;
    ASSERT_TRUE(vpktool::ListPackage(package, entries, error)) << error;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "a.txt");
}

TEST_F(VpkToolTest, ExtractRefusesNamesThatLeaveTheFolder)
{
    const std::string package = temp.Path("evil.vpk");
    // The refused names are a step to the parent, an absolute path, a drive letter, a path that
    // climbs above its start after entering a folder, and one with an empty part. The last entry
    // is harmless.
    packagetest::WriteFile(package, packagetest::Package({{"..\\escape.txt", "x"},
                                                          {"\\abs.txt", "x"},
                                                          {"C:\\drive.txt", "x"},
                                                          {"a\\..\\..\\up.txt", "x"},
                                                          {"a\\\\b.txt", "x"},
                                                          {"ok\\fine.txt", "fine"}}));
    const std::string target = temp.Path("out/inner");
    std::string error;
    EXPECT_FALSE(vpktool::ExtractPackage(package, target, error));
    // Every refused name must be reported, not just the first one met.
    for (const char* refused : {"..\\escape.txt", "\\abs.txt", "C:\\drive.txt", "a\\..\\..\\up.txt", "a\\\\b.txt"})
    {
        EXPECT_NE(error.find(std::string("refused the entry name ") + refused), std::string::npos) << error;
    }
    EXPECT_NE(error.find("nothing was extracted"), std::string::npos) << error;
    // Not even the harmless entry was written, nor anything beside the target.
    EXPECT_FALSE(fs::exists(temp.Path("out")));
    EXPECT_FALSE(fs::exists(temp.Path("escape.txt")));
    EXPECT_FALSE(fs::exists("/abs.txt"));

    // One hostile name after harmless ones still stops the whole package.
    const std::string late = temp.Path("late.vpk");
    // The bad name comes last, so the names have to be checked in full before the first file is
    // written.
    packagetest::WriteFile(late, packagetest::Package({{"a.txt", "a"}, {"b\\c.txt", "c"}, {"z\\..\\..\\up.txt", "x"}}));
    EXPECT_FALSE(vpktool::ExtractPackage(late, target, error));
    EXPECT_FALSE(fs::exists(temp.Path("out")));
}

TEST_F(VpkToolTest, DamagedPackageAndWrongUsageFail)
{
    std::string bytes = packagetest::Package({{"a.txt", "abc"}});
    // Overwrites four bytes of an otherwise valid package, which must then be reported as damaged.
    packagetest::PutU32(bytes, 8, 0x7FFFFFFF);
    const std::string package = temp.Path("bad.vpk");
    packagetest::WriteFile(package, bytes);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(vpktool::RunVpk({"list", package}, out, err), 1);
    EXPECT_NE(err.str().find("damaged"), std::string::npos);
    EXPECT_EQ(vpktool::RunVpk({"extract", temp.Path("none.vpk"), temp.Path("x")}, out, err), 1);
    EXPECT_EQ(vpktool::RunVpk({"pack", temp.Path("no folder"), package}, out, err), 1);
    // Missing arguments give 2, while a package or folder that cannot be read gives 1. The error
    // stream collects text across the calls, so the usage is looked for once at the end.
    EXPECT_EQ(vpktool::RunVpk({}, out, err), 2);
    EXPECT_EQ(vpktool::RunVpk({"list"}, out, err), 2);
    EXPECT_NE(err.str().find("usage: vpk pack"), std::string::npos);
}

TEST_F(VpkToolTest, HelpPrintsTheUsageToStandardOutput)
{
    for (const char* ask : {"--help", "-h"})
    {
        // New streams for each spelling, so the second is not judged by what the first printed.
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(vpktool::RunVpk({ask}, out, err), 0) << ask;
        EXPECT_EQ(out.str().rfind("usage: vpk pack", 0), 0u) << ask;
        EXPECT_EQ(err.str(), "") << ask;
    }
}

} // namespace
