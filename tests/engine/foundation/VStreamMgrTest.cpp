/*
 * Exercises the stream manager, which looks a path up in an ordered list of folders and packages
 * and reads, opens or describes the file from the first source that holds it. The tests write real
 * folders and packages into a temporary folder, add them as sources and compare the answers of the
 * different lookups. The manager is a single shared instance, so it is made before a test and
 * destroyed after it, which keeps sources and recorded misses from leaking into the next one.
 * Message boxes are captured, and many tests also check how many were shown.
 */
#include "foundation/VStreamMgr.h"

#include "foundation/VCoreApp.h"
#include "foundation/VPackage.h"
#include "platform/DebugOutput.h"

#include "engine/foundation/PackageFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using packagetest::Package;

// Adds a fresh stream manager and an empty loose/Data folder to the package fixture. The manager
// is made after the base set-up and destroyed before the base tear-down, so it lives entirely
// within the lifetime of the temporary folder and the captured boxes.
class StreamMgrTest : public packagetest::PackageFixture
{
protected:
    void SetUp() override
    {
        PackageFixture::SetUp();
        std::filesystem::create_directories(folder.Path("loose/Data"));
        mgr = VStreamMgr::GetInstance();
        ASSERT_NE(mgr, nullptr);
    }
    void TearDown() override
    {
        VStreamMgr::DestroyInstance();
        PackageFixture::TearDown();
    }

    // Leaves out ReadFile's last argument, so a miss through this helper also shows a message box;
    // tests that expect no boxes on a miss call ReadFile directly with false. On a miss it also
    // checks that the outputs are null and -1.
    std::string Read(const char* path)
    {
        char* buffer = nullptr;
        int64_t size = 0;
        if (!mgr->ReadFile(path, &buffer, &size))
        {
            EXPECT_EQ(buffer, nullptr);
            EXPECT_EQ(size, -1);
            return "<missing>";
        }
        return TakeText(buffer, size);
    }

    // The size is an upper limit: the text shrinks to what fread delivered, so asking for 100
    // bytes of a five-byte loose file gives five. For a packed file the callers pass the exact
    // entry size.
    std::string ReadOpened(const char* path, size_t size)
    {
        std::FILE* handle = nullptr;
        const int32_t result = mgr->OpenFile(path, &handle);
        if (result != 0 || handle == nullptr)
        {
            return "<error " + std::to_string(result) + ">";
        }
        std::string text(size, '\0');
        text.resize(std::fread(text.data(), 1, size, handle));
        std::fclose(handle);
        return text;
    }

    // Owned by VStreamMgr and not by the fixture. It dangles after DestroyInstance, so a test that
    // destroys the instance must fetch a new pointer.
    VStreamMgr* mgr = nullptr;
};

TEST_F(StreamMgrTest, LooseFilesOverridePackagesAndEarlierPackagesOverrideLater)
{
    Write("loose/Data/X.vdd", "loose");
    const std::string engine =
        Write("Engine.vpk", Package({{"Data\\X.vdd", "packed"}, {"Data\\Y.vdd", "y1"}}));
    const std::string game = Write("Game.vpk", Package({{"Data\\Y.vdd", "y2"}, {"Data\\Z.vdd", "z2"}}));
    mgr->AddFolderSource(folder.Path("loose").c_str());
    mgr->AddPackageSource(engine.c_str());
    mgr->AddPackageSource(game.c_str());
    ASSERT_EQ(mgr->GetSourceCount(), 3u);

    // Sources are numbered in the order they were added: the folder is 0, Engine.vpk 1 and
    // Game.vpk 2. X is in sources 0 and 1 and comes from 0; Y is in 1 and 2 and comes from 1; Z is
    // found in 2.
    EXPECT_EQ(mgr->FindSource("Data\\X.vdd", false), 0);
    EXPECT_EQ(Read("Data\\X.vdd"), "loose");
    EXPECT_EQ(ReadOpened("Data\\X.vdd", 100), "loose");
    EXPECT_EQ(mgr->FindSource("Data\\Y.vdd", false), 1);
    EXPECT_EQ(Read("Data\\Y.vdd"), "y1");
    EXPECT_EQ(ReadOpened("Data\\Y.vdd", 2), "y1");
    EXPECT_EQ(Read("Data\\Z.vdd"), "z2");
    EXPECT_EQ(mgr->GetFileSize("Data\\Z.vdd"), 2);
    EXPECT_TRUE(boxes->GetMessageBoxes().empty());
}

TEST_F(StreamMgrTest, PackageEntryNamesMatchIgnoringCaseButNotOtherSeparators)
{
    const std::string engine = Write("Engine.vpk", Package({{"Data\\X.vdd", "packed"}}));
    mgr->AddPackageSource(engine.c_str());
    EXPECT_EQ(mgr->FindSource("data\\x.vdd", false), 0);
    EXPECT_EQ(Read("DATA\\X.VDD"), "packed");
    // A slash is not folded to a backslash when package entry names are compared, so this spelling
    // misses.
    EXPECT_EQ(mgr->FindSource("Data/X.vdd", false), -1);
    EXPECT_TRUE(boxes->GetMessageBoxes().empty());
}

TEST_F(StreamMgrTest, MissingFileShowsTheBoxOnlyWhenAsked)
{
    mgr->AddFolderSource(folder.Path("loose").c_str());
    EXPECT_EQ(mgr->FindSource("Data\\None.vdd", false), -1);
    // Starts as a non-null value, its own address, so the null check below fails if ReadFile
    // leaves the pointer untouched on a miss.
    char* quiet = reinterpret_cast<char*>(&quiet);
    int64_t quietSize = 0;
    EXPECT_FALSE(mgr->ReadFile("Data\\None.vdd", &quiet, &quietSize, false));
    EXPECT_EQ(quiet, nullptr);
    EXPECT_EQ(quietSize, -1);
    EXPECT_TRUE(boxes->GetMessageBoxes().empty());

    EXPECT_EQ(Read("Data\\None.vdd"), "<missing>");
    std::FILE* handle = nullptr;
    EXPECT_EQ(mgr->OpenFile("Data\\None.vdd", &handle), VStreamMgr::kNotFound);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(mgr->GetFileSize("Data\\None.vdd"), -1);
    int64_t size = 0;
    int64_t offset = 0;
    std::string container = "x";
    EXPECT_FALSE(mgr->GetFileInfo("Data\\None.vdd", &size, &offset, &container));
    EXPECT_EQ(size, -1);
    EXPECT_EQ(offset, -1);
    EXPECT_TRUE(container.empty());

    const auto shown = boxes->GetMessageBoxes();
    // One box each from Read, OpenFile, GetFileSize and GetFileInfo; the FindSource and ReadFile
    // calls with false added none.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].caption, "Error");
    EXPECT_EQ(shown[0].icon, platform::MessageIcon::Error);
    // The system's words for error 2 are looked up at run time because they differ between
    // platforms. The rest is compared literally, line number included, so a change to the wording
    // breaks this test.
    EXPECT_EQ(shown[0].text,
              "No stream source was found containing file Data\\None.vdd.\r\n\r\nError code 2: " +
                  std::string(std::strerror(2)) +
                  "\r\nFunction: VStreamMgr::FindSource\r\nFile: .\\src\\VStreamMgr\r\nLine: 145");
}

TEST_F(StreamMgrTest, EveryMissIsCountedAndEachMissedPathListedOnce)
{
    Write("loose/Data/Here.vdd", "here");
    mgr->AddFolderSource(folder.Path("loose").c_str());
    // Capture has to start before the first miss, because the debug line for a path is written
    // once and would otherwise be lost.
    platform::StartDebugCapture();
    EXPECT_EQ(mgr->FindSource("Data\\Gone.vdd", false), -1);
    EXPECT_EQ(Read("Data\\Here.vdd"), "here");
    char* quiet = nullptr;
    int64_t quietSize = 0;
    EXPECT_FALSE(mgr->ReadFile("Data\\Other.dds", &quiet, &quietSize, false));
    EXPECT_EQ(mgr->GetFileSize("Data\\Gone.vdd"), -1);
    std::FILE* handle = nullptr;
    EXPECT_EQ(mgr->OpenFile("Data\\Third.m3d", &handle), VStreamMgr::kNotFound);
    const std::string debug = platform::StopDebugCapture();

    EXPECT_EQ(mgr->GetMissedPaths(),
              (std::vector<std::string>{"Data\\Gone.vdd", "Data\\Other.dds", "Data\\Third.m3d"}));
    // Gone.vdd is missed twice, by FindSource and GetFileSize, and the other two once: four misses
    // but three listed paths. Misses count even when no box is asked for.
    EXPECT_EQ(mgr->GetMissCount(), 4);
    const std::string line = "no stream source holds \"Data\\Gone.vdd\"";
    ASSERT_NE(debug.find(line), std::string::npos) << debug;
    // Searches again from one byte past the first hit; finding nothing proves that the second miss
    // of Gone.vdd wrote no second line.
    EXPECT_EQ(debug.find(line, debug.find(line) + 1), std::string::npos) << "one line per path\n" << debug;
    EXPECT_EQ(debug.find("Here.vdd"), std::string::npos) << debug;
    mgr->ForgetMisses();
    EXPECT_TRUE(mgr->GetMissedPaths().empty());
    EXPECT_EQ(mgr->GetMissCount(), 0);
}

TEST_F(StreamMgrTest, DamagedOrMissingPackagesHoldNothing)
{
    std::string damaged = Package({{"a.txt", "abc"}});
    // Cutting a single byte off the end is enough for the package to be refused.
    damaged.resize(damaged.size() - 1);
    const std::string path = Write("Damaged.vpk", damaged);
    mgr->AddPackageSource(path.c_str());
    mgr->AddPackageSource(folder.Path("Missing.vpk").c_str());
    mgr->AddPackageSource("");
    mgr->AddPackageSource(nullptr);
    // The damaged one stays in the list, closed; the missing ones are ignored.
    ASSERT_EQ(mgr->GetSourceCount(), 1u);
    EXPECT_FALSE(mgr->GetPackage(0)->IsOpen());
    // Four packages were added but one box appeared, so missing, empty and null paths are passed
    // over quietly.
    EXPECT_EQ(boxes->GetMessageBoxes().size(), 1u);
    // Lookup and listing have to cope with a closed package in the source list and treat it as
    // holding no entries.
    EXPECT_EQ(mgr->FindSource("a.txt", false), -1);
    VArray<VString> names;
    mgr->EnumerateFiles("*", names);
    EXPECT_EQ(names.count, 0u);
}

TEST_F(StreamMgrTest, ZeroLengthEntryReadsAsOneZeroByte)
{
    const std::string path = Write("Engine.vpk", Package({{"empty", ""}}));
    mgr->AddPackageSource(path.c_str());
    char* buffer = nullptr;
    int64_t size = -1;
    ASSERT_TRUE(mgr->ReadFile("empty", &buffer, &size));
    EXPECT_EQ(size, 0);
    // An empty entry still yields a buffer, so a caller can tell it from a missing file, which
    // gives null and -1. The caller frees the buffer with delete[].
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer[0], '\0');
    delete[] buffer;
}

TEST_F(StreamMgrTest, FileInfoNamesTheContainerAndWhereTheDataBegins)
{
    Write("loose/Data/X.vdd", "loose!");
    const std::string engine = Write("Engine.vpk", Package({{"first", "12345"}, {"second", "abc"}}));
    mgr->AddFolderSource(folder.Path("loose").c_str());
    mgr->AddPackageSource(engine.c_str());
    int64_t size = 0;
    int64_t offset = 0;
    std::string container;
    ASSERT_TRUE(mgr->GetFileInfo("Second", &size, &offset, &container));
    EXPECT_EQ(size, 3);
    // The data of the second entry follows 16 leading bytes and the five bytes of "12345", so it
    // begins at 21.
    EXPECT_EQ(offset, 16 + 5);
    EXPECT_EQ(container, engine);
    ASSERT_TRUE(mgr->GetFileInfo("data\\x.VDD", &size, &offset, &container));
    EXPECT_EQ(size, 6);
    EXPECT_EQ(offset, 0);
    // For a loose file the container is the file itself and its data begins at 0. The path was
    // asked for in other letter cases, so the test opens the container instead of comparing its
    // spelling.
    EXPECT_EQ(packagetest::ReadFile(container), "loose!");
}

TEST_F(StreamMgrTest, OpenFileReportsAFailedReopenOfThePackage)
{
    const std::string engine = Write("Engine.vpk", Package({{"a.txt", "abc"}}));
    mgr->AddPackageSource(engine.c_str());
    // The entry is still known from the package added above, so the lookup succeeds and the
    // failure comes from opening the package file again.
    std::filesystem::remove(engine);
    std::FILE* handle = nullptr;
    const int32_t result = mgr->OpenFile("a.txt", &handle);
    // The open's own error code (the file is gone), not a success with no handle.
    EXPECT_EQ(result, ENOENT);
    EXPECT_EQ(handle, nullptr);
}

TEST_F(StreamMgrTest, LongPathsAreFoundInFolders)
{
    // Prefix and path together well past 255 bytes.
    std::string relative;
    // Six folder names of 60 letters, each with a separator, give 366 bytes; File.txt brings the
    // path to 374 before the prefix is added.
    for (int i = 0; i < 6; ++i)
    {
        relative += std::string(60, char('a' + i)) + "\\";
    }
    relative += "File.txt";
    // The same path with slashes for the file system calls, while the manager is asked with
    // backslashes.
    std::string system = relative;
    for (char& c : system)
    {
        c = c == '\\' ? '/' : c;
    }
    std::filesystem::create_directories(std::filesystem::path(folder.Path("loose/" + system)).parent_path());
    Write("loose/" + system, "deep");
    mgr->AddFolderSource(folder.Path("loose").c_str());
    ASSERT_GT(relative.size() + folder.Path("loose").size(), 300u);
    EXPECT_EQ(mgr->FindSource(relative.c_str(), false), 0);
    EXPECT_EQ(Read(relative.c_str()), "deep");
    EXPECT_EQ(ReadOpened(relative.c_str(), 10), "deep");
}

TEST_F(StreamMgrTest, EnumerateFilesListsPackageEntriesAndTopLevelVisibleFiles)
{
    Write("loose/One.hpk", "1");
    Write("loose/.Hidden.hpk", "h");
    Write("loose/Other.txt", "o");
    Write("loose/Data/Deep.hpk", "d");
    const std::string engine =
        Write("Engine.vpk", Package({{"In.HPK", "1"}, {"In.vdd", "2"}, {"One.hpk", "3"}}));
    mgr->AddFolderSource(folder.Path("loose").c_str());
    mgr->AddPackageSource(engine.c_str());
    VArray<VString> names;
    mgr->EnumerateFiles("*.hpk", names);
    // The folder gives One.hpk, leaving out the hidden file, the other extension and the file in
    // the subfolder. The package adds In.HPK, as the pattern ignores case, and its own One.hpk, as
    // equal names from different sources are both listed.
    ASSERT_EQ(names.count, 3u);
    EXPECT_EQ(names[0], "One.hpk");
    EXPECT_EQ(names[1], "In.HPK");
    EXPECT_EQ(names[2], "One.hpk");
}

TEST_F(StreamMgrTest, LooseNamesEndingInAnImageByteKeepTheirSize)
{
    // 0x7F starts a 13-byte image code; at the end of a name it has no payload.
    Write("loose/b\x7F", "1");
    mgr->AddFolderSource(folder.Path("loose").c_str());
    VArray<VString> names;
    mgr->EnumerateFiles("*", names);
    ASSERT_EQ(names.count, 1u);
    // Compared with its stored length: counting the 0x7F as a full code would give 14 bytes
    // instead of 2.
    EXPECT_EQ(std::string(names[0].GetText(), names[0].GetLength()), "b\x7F");
}

TEST_F(StreamMgrTest, FolderPrefixGetsOneSeparator)
{
    mgr->AddFolderSource("");
    mgr->AddFolderSource("Content");
    mgr->AddFolderSource("Content\\");
    mgr->AddFolderSource(nullptr);
    EXPECT_STREQ(mgr->GetFolderPrefix(0), "");
    EXPECT_STREQ(mgr->GetFolderPrefix(1), "Content\\");
    // A prefix that already ends in a backslash gets no second one.
    EXPECT_STREQ(mgr->GetFolderPrefix(2), "Content\\");
    EXPECT_STREQ(mgr->GetFolderPrefix(3), "");
}

TEST_F(StreamMgrTest, ClearWritesBackModifiedPackagesCompacted)
{
    const std::string engine = Write("Engine.vpk", Package({{"a.txt", "abc"}}));
    mgr->AddPackageSource(engine.c_str());
    VPackage* package = mgr->GetPackage(0);
    ASSERT_TRUE(package->AddEntry("b.txt", "defg", 4));
    mgr->Clear();
    EXPECT_EQ(mgr->GetSourceCount(), 0u);
    // Clear has to write the added entry back before it drops the source. The file must match,
    // byte for byte, a package built from both entries at once, so no unused space may remain in
    // it.
    EXPECT_EQ(packagetest::ReadFile(engine), Package({{"a.txt", "abc"}, {"b.txt", "defg"}}));
}

TEST_F(StreamMgrTest, NoManagerIsMadeWhileTheProgramExits)
{
    // The live instance has to go first, or GetInstance could simply hand it back without
    // consulting the exit flag.
    VStreamMgr::DestroyInstance();
    VCoreApp::SetExiting(true);
    EXPECT_EQ(VStreamMgr::GetInstance(), nullptr);
    // The flag is shared by the whole program, so it is reset here; left set, it would deny a
    // manager to the tests that follow.
    VCoreApp::SetExiting(false);
    EXPECT_NE(VStreamMgr::GetInstance(), nullptr);
}

} // namespace

TEST_F(StreamMgrTest, FolderReadsAgreeWithFindSourceOnWhichSourceHoldsAPath)
{
    // The first folder holds a folder, not a file, under one name and a file
    // spelt in other letter cases under another; the second holds both as files.
    std::filesystem::create_directories(folder.Path("first/Data/Shadow.vdd"));
    Write("first/Data/Mixed.VDD", "first mixed");
    std::filesystem::create_directories(folder.Path("second/Data"));
    Write("second/Data/Shadow.vdd", "second shadow");
    Write("second/Data/mixed.vdd", "second mixed");
    Write("second/Data/Empty.vdd", "");
    mgr->AddFolderSource(folder.Path("first").c_str());
    mgr->AddFolderSource(folder.Path("second").c_str());
    struct Case
    {
        const char* path;
        // Index of the expected source in the order of adding, or -1 when neither folder holds the
        // path as a file.
        int32_t source;
        const char* text;
    };
    const Case cases[] = {
        {"Data\\Shadow.vdd", 1, "second shadow"}, {"data\\mixed.vdd", 0, "first mixed"},
        {"DATA\\MIXED.vdd", 0, "first mixed"},    {"Data\\Empty.vdd", 1, ""},
        {"Data\\None.vdd", -1, "<missing>"},      {"Data", -1, "<missing>"},
    };
    // A folder does not count as a file: Shadow.vdd is passed over in the first source and found
    // in the second, and Data, a folder in both, is a miss. Empty.vdd is a successful read of no
    // bytes, which has to differ from a miss.
    for (const Case& c : cases)
    {
        EXPECT_EQ(mgr->FindSource(c.path, false), c.source) << c.path;
        char* buffer = nullptr;
        int64_t size = 0;
        const bool read = mgr->ReadFile(c.path, &buffer, &size, false);
        EXPECT_EQ(read, c.source >= 0) << c.path;
        EXPECT_EQ(read ? TakeText(buffer, size) : std::string("<missing>"), c.text) << c.path;
    }
    EXPECT_TRUE(boxes->GetMessageBoxes().empty());
}
