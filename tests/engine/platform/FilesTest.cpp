/*
 * Checks the file layer against real files in a temporary folder: whole-file reads and writes,
 * file info, copy, delete, replace, folders, listings, wildcards and path mapping. Each fixture
 * holds a TempFolder and gtest builds a new fixture for every test, so tests do not see each
 * other's files. MapPath turns paths with backslashes and free letter case into the spelling found
 * on disk, and the last tests count folder listings to tell when it answers from memory.
 */
#include "platform/Files.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace
{

using platformtest::TempFolder;

std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

bool Write(const std::string& path, const std::string& text)
{
    return platform::WriteWholeFile(path, text.data(), text.size());
}

// Gives "<missing>" when the read fails, so a comparison can tell a file that is absent from one
// that is empty.
std::string Read(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    return platform::ReadWholeFile(path, bytes) ? Text(bytes) : std::string("<missing>");
}

class Files : public ::testing::Test
{
protected:
    TempFolder temp;
    // A regular file: any path below it fails with "not a folder".
    std::string Blocker()
    {
        std::string path = temp.Path("blocker");
        Write(path, "x");
        return path;
    }
};

TEST_F(Files, WriteReadAppendRoundTripWithBinaryBytes)
{
    std::string path = temp.Path("data.bin");
    // The explicit length 4 keeps the NUL and the bytes after it; without it the string would end
    // after "a".
    const std::string bytes("a\0b\xff", 4);
    ASSERT_TRUE(Write(path, bytes));
    EXPECT_EQ(Read(path), bytes);
    ASSERT_TRUE(platform::AppendToFile(path, "cd", 2));
    EXPECT_EQ(Read(path), bytes + "cd");
    ASSERT_TRUE(Write(path, "z")); // truncates
    EXPECT_EQ(Read(path), "z");
    // A null pointer is accepted with size 0 and still creates the file.
    ASSERT_TRUE(platform::WriteWholeFile(temp.Path("empty"), nullptr, 0));
    EXPECT_EQ(Read(temp.Path("empty")), "");
}

TEST_F(Files, ReadingMissingFileOrFolderFails)
{
    // Filled beforehand, so the test shows that a failed read empties the vector rather than
    // leaving old bytes in it.
    std::vector<std::uint8_t> out{1, 2};
    EXPECT_FALSE(platform::ReadWholeFile(temp.Path("missing"), out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(platform::ReadWholeFile(temp.Path(), out));
    EXPECT_FALSE(platform::ReadWholeFile("", out));
}

TEST_F(Files, WritingIntoUnwritableFolderFails)
{
    std::string blocker = Blocker();
    EXPECT_FALSE(Write(blocker + "/below.txt", "x"));
    EXPECT_FALSE(platform::AppendToFile(blocker + "/below.txt", "x", 1));
    // Writing does not create the folders on the way; MakeFolders has to come first.
    EXPECT_FALSE(Write(temp.Path("no/such/folder/file"), "x"));
    EXPECT_EQ(Read(blocker), "x");
}

TEST_F(Files, ExistsAndInfoTellFilesFoldersAndHiddenNames)
{
    Write(temp.Path("plain.txt"), "12345");
    Write(temp.Path(".hidden"), "");
    platform::FileInfo info;
    ASSERT_TRUE(platform::GetFileInfo(temp.Path("plain.txt"), info));
    EXPECT_FALSE(info.isFolder);
    EXPECT_FALSE(info.hidden);
    EXPECT_EQ(info.size, 5u);
    ASSERT_TRUE(platform::GetFileInfo(temp.Path(".hidden"), info));
    EXPECT_TRUE(info.hidden);
    ASSERT_TRUE(platform::GetFileInfo(temp.Path(), info));
    EXPECT_TRUE(info.isFolder);
    platform::MakeFolder(temp.Path(".cache"));
    // The trailing slash must not hide the name: the folder still counts as hidden for the dot
    // that begins ".cache".
    ASSERT_TRUE(platform::GetFileInfo(temp.Path(".cache/"), info));
    EXPECT_TRUE(info.isFolder);
    EXPECT_TRUE(info.hidden);
    EXPECT_FALSE(platform::GetFileInfo(temp.Path("missing"), info));

    EXPECT_TRUE(platform::FileExists(temp.Path("plain.txt")));
    EXPECT_FALSE(platform::FileExists(temp.Path()));
    EXPECT_FALSE(platform::FileExists(""));
    EXPECT_TRUE(platform::FolderExists(temp.Path()));
    EXPECT_FALSE(platform::FolderExists(temp.Path("plain.txt")));
}

TEST_F(Files, CopyLeavesDestinationAloneWhenSourceIsMissing)
{
    Write(temp.Path("dest"), "old");
    // The source has to be opened before the destination is truncated, or the old content would be
    // lost here.
    EXPECT_FALSE(platform::CopyFile(temp.Path("missing"), temp.Path("dest")));
    EXPECT_EQ(Read(temp.Path("dest")), "old");

    std::string big(200000, 'q');
    // One odd byte among 200,000 equal ones makes shifted or misplaced data show up in the
    // comparison.
    big[12345] = 'Z';
    Write(temp.Path("src"), big);
    ASSERT_TRUE(platform::CopyFile(temp.Path("src"), temp.Path("dest")));
    EXPECT_EQ(Read(temp.Path("dest")), big);
    EXPECT_EQ(Read(temp.Path("src")), big);
    EXPECT_FALSE(platform::CopyFile(temp.Path("src"), Blocker() + "/dest"));
}

TEST_F(Files, DeleteRemovesFilesOnly)
{
    Write(temp.Path("gone"), "x");
    EXPECT_TRUE(platform::DeleteFile(temp.Path("gone")));
    EXPECT_FALSE(platform::FileExists(temp.Path("gone")));
    EXPECT_FALSE(platform::DeleteFile(temp.Path("gone")));
    ASSERT_TRUE(platform::MakeFolder(temp.Path("folder")));
    // A folder is refused even when it is empty.
    EXPECT_FALSE(platform::DeleteFile(temp.Path("folder")));
    EXPECT_TRUE(platform::FolderExists(temp.Path("folder")));
}

TEST_F(Files, ReplaceSwapsContentInOneStep)
{
    Write(temp.Path("target"), "old");
    Write(temp.Path("target.part"), "new");
    // The source takes the destination's name, so afterwards only one of the two files exists.
    // This is how a file can be written in full under another name before it takes the place of
    // the old one.
    ASSERT_TRUE(platform::ReplaceFile(temp.Path("target.part"), temp.Path("target")));
    EXPECT_EQ(Read(temp.Path("target")), "new");
    EXPECT_FALSE(platform::FileExists(temp.Path("target.part")));

    // Without a destination the source simply takes the name.
    Write(temp.Path("fresh.part"), "first");
    ASSERT_TRUE(platform::ReplaceFile(temp.Path("fresh.part"), temp.Path("fresh")));
    EXPECT_EQ(Read(temp.Path("fresh")), "first");
}

TEST_F(Files, FailedReplaceKeepsBothFiles)
{
    Write(temp.Path("target"), "old");
    // Missing source: the old file stays.
    EXPECT_FALSE(platform::ReplaceFile(temp.Path("missing.part"), temp.Path("target")));
    EXPECT_EQ(Read(temp.Path("target")), "old");

    // Unreachable destination: the new file stays where it was.
    Write(temp.Path("new.part"), "new");
    EXPECT_FALSE(platform::ReplaceFile(temp.Path("new.part"), Blocker() + "/target"));
    EXPECT_EQ(Read(temp.Path("new.part")), "new");

    // A folder in the way is not replaced.
    ASSERT_TRUE(platform::MakeFolder(temp.Path("folder")));
    Write(temp.Path("folder/inside"), "kept");
    EXPECT_FALSE(platform::ReplaceFile(temp.Path("new.part"), temp.Path("folder")));
    EXPECT_EQ(Read(temp.Path("folder/inside")), "kept");
    EXPECT_EQ(Read(temp.Path("new.part")), "new");
}

TEST_F(Files, MakeFoldersCreatesEveryFolderOnTheWay)
{
    std::string deep = temp.Path("a/b/c");
    // MakeFolder makes one level only and fails here because a/b does not exist yet.
    EXPECT_FALSE(platform::MakeFolder(deep));
    ASSERT_TRUE(platform::MakeFolders(deep));
    EXPECT_TRUE(platform::FolderExists(temp.Path("a/b")));
    EXPECT_TRUE(platform::FolderExists(deep));
    EXPECT_TRUE(platform::MakeFolders(deep + "/")); // exists already: fine
    // A folder that already exists counts as success for both calls, but a regular file of that
    // name does not, as the blocker shows.
    EXPECT_TRUE(platform::MakeFolder(deep));

    std::string blocker = Blocker();
    EXPECT_FALSE(platform::MakeFolder(blocker));
    EXPECT_FALSE(platform::MakeFolders(blocker + "/x/y"));
    EXPECT_FALSE(platform::MakeFolders(""));
}

TEST_F(Files, ListFolderMatchesPatternIgnoringCaseAndMarksEntries)
{
    Write(temp.Path("b.hpk"), "");
    Write(temp.Path("A.HPK"), "");
    Write(temp.Path("notes.txt"), "");
    Write(temp.Path(".secret.hpk"), "");
    platform::MakeFolder(temp.Path("Sub.hpk"));

    std::vector<platform::FolderEntry> entries;
    ASSERT_TRUE(platform::ListFolder(temp.Path(), "*.hpk", entries));
    // Four of the five names match; notes.txt is left out. The entries come sorted by byte value,
    // in which '.' precedes the capitals and the capitals precede the small letters, hence
    // "Sub.hpk" before "b.hpk".
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, ".secret.hpk");
    EXPECT_TRUE(entries[0].hidden);
    EXPECT_EQ(entries[1].name, "A.HPK");
    EXPECT_EQ(entries[2].name, "Sub.hpk");
    EXPECT_TRUE(entries[2].isFolder);
    EXPECT_EQ(entries[3].name, "b.hpk");
    EXPECT_FALSE(entries[3].isFolder);
    EXPECT_FALSE(entries[3].hidden);

    // Emptied so that the count below covers the second listing alone.
    entries.clear();
    ASSERT_TRUE(platform::ListFolder(temp.Path(), "*.*", entries));
    EXPECT_EQ(entries.size(), 5u);
    EXPECT_FALSE(platform::ListFolder(temp.Path("missing"), "*", entries));
}

TEST(Wildcard, MatchesLikeTheDesktopSearch)
{
    struct Case
    {
        const char* pattern;
        const char* name;
        bool match;
    };
    // "*.*" matches names without a dot too. In "aXbYbc" the second star has to take "Yb", passing
    // over a b that looks like a match, while "aXbYcZ" fails because a pattern must cover the name
    // to its end.
    const Case cases[] = {
        {"*", "anything", true},
        {"*", "", true},
        {"*.*", "noext", true},
        {"*.hpk", "x.HPK", true},
        {"*.hpk", "x.hpkz", false},
        {"?.txt", "a.txt", true},
        {"?.txt", "ab.txt", false},
        {"a*b*c", "aXbYbc", true},
        {"a*b*c", "aXbYcZ", false},
        {"Save??.vsd", "save01.VSD", true},
        {"", "", true},
        {"", "a", false},
        {"**x", "abx", true},
        {"exact", "Exact", true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(platform::MatchWildcard(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
    }
}

class PathMapping : public ::testing::Test
{
protected:
    TempFolder temp;
};

TEST_F(PathMapping, BackslashesBecomeSlashes)
{
    EXPECT_EQ(platform::MapPath("Config\\Config.ini"), "Config/Config.ini");
    EXPECT_EQ(platform::MapPath("a/b\\c"), "a/b/c");
    EXPECT_EQ(platform::MapPath(""), "");
}

TEST_F(PathMapping, FindsExistingFilesIgnoringCase)
{
    platform::MakeFolders(temp.Path("Data/Maps"));
    Write(temp.Path("Data/Maps/Room1.MAP"), "x");
    // Both the folder names and the file name differ from the disk in case, so each component has
    // to be looked up on its own.
    std::string engine = temp.Path() + "\\data\\MAPS\\room1.map";
    EXPECT_EQ(platform::MapPath(engine), temp.Path("Data/Maps/Room1.MAP"));
    // An exact spelling wins over another that differs only in case.
    Write(temp.Path("Data/Maps/room1.map"), "y");
    // Room1.MAP and room1.map now stand side by side, which needs a file system that tells case
    // apart.
    EXPECT_EQ(platform::MapPath(temp.Path("Data\\Maps\\room1.map")), temp.Path("Data/Maps/room1.map"));
}

TEST_F(PathMapping, KeepsMissingComponentsAsWritten)
{
    platform::MakeFolders(temp.Path("Saves"));
    // "Saves" is found and takes its spelling from the disk; from slot1 on nothing exists, so the
    // rest is kept as asked, with slashes. A caller can therefore map the path of a file it is
    // about to create.
    EXPECT_EQ(platform::MapPath(temp.Path() + "\\SAVES\\slot1\\packages.vsd"),
              temp.Path("Saves/slot1/packages.vsd"));
    EXPECT_EQ(platform::MapPath(temp.Path() + "\\saves\\"), temp.Path("Saves/"));
}

// A look-up that misses lists the folder to find another spelling; a folder
// whose entries have settled is listed once, and whatever is made, renamed or
// removed in it later is still seen.
TEST_F(PathMapping, ASettledFolderIsListedOnceAndItsLaterChangesAreSeen)
{
    platform::MakeFolders(temp.Path("Data"));
    Write(temp.Path("Data/Alpha.txt"), "a");
    // Older than the file system's coarse clock can blur.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    // Written as "data" on purpose: the temporary folder misses too and is listed along with
    // "Data" on the first look-up.
    const std::string folder = temp.Path() + "\\data\\";
    const auto listings = [] { return platform::GetFileCallCounts().listings; };
    // One look-up in a sequence: the change is made first, then the name is asked for, and
    // newListings says how many folders MapPath may list to answer. The steps build on each other
    // and must keep their order.
    struct Step
    {
        const char* what;
        std::function<void()> change;
        const char* asked;
        std::string expected;
        std::uint64_t newListings;
    };
    // "beta.txt" costs nothing at first because the remembered listing already shows that it is
    // absent. Each later change touches only "Data", so one folder is listed again and the
    // temporary folder's listing still holds. After the removal the name comes back as asked, not
    // in its last spelling.
    const Step steps[] = {
        {"first miss", [] {}, "alpha.txt", temp.Path("Data/Alpha.txt"), 2},
        {"again", [] {}, "ALPHA.TXT", temp.Path("Data/Alpha.txt"), 0},
        {"another name", [] {}, "beta.txt", temp.Path("Data/beta.txt"), 0},
        {"made later", [&] { Write(temp.Path("Data/Beta.TXT"), "b"); }, "beta.txt", temp.Path("Data/Beta.TXT"), 1},
        {"renamed", [&] { std::filesystem::rename(temp.Path("Data/Beta.TXT"), temp.Path("Data/BETA.txt")); },
         "beta.txt", temp.Path("Data/BETA.txt"), 1},
        {"removed", [&] { std::filesystem::remove(temp.Path("Data/BETA.txt")); }, "beta.txt",
         temp.Path("Data/beta.txt"), 1},
    };
    for (const Step& step : steps)
    {
        step.change();
        // Read after the change, so that only MapPath's own listings are measured.
        const std::uint64_t before = listings();
        EXPECT_EQ(platform::MapPath(folder + step.asked), step.expected) << step.what;
        // The first miss lists the temporary folder (for "data") and "Data".
        EXPECT_EQ(listings() - before, step.newListings) << step.what;
    }
}

// Entries made just now may share the folder's stamp with entries made next:
// such a folder is listed at every miss.
TEST_F(PathMapping, AFolderChangedJustNowIsListedAtEveryMiss)
{
    platform::MakeFolders(temp.Path("Fresh"));
    const std::uint64_t before = platform::GetFileCallCounts().listings;
    EXPECT_EQ(platform::MapPath(temp.Path("Fresh") + "\\one.txt"), temp.Path("Fresh/one.txt"));
    Write(temp.Path("Fresh/One.TXT"), "1");
    EXPECT_EQ(platform::MapPath(temp.Path("Fresh") + "\\one.txt"), temp.Path("Fresh/One.TXT"));
    // "Fresh" is spelled as on disk and needs no listing of its parent, which leaves one listing
    // of "Fresh" for each of the two look-ups. Had the first been remembered, One.TXT would have
    // been missed.
    EXPECT_EQ(platform::GetFileCallCounts().listings - before, 2u);
}

} // namespace
