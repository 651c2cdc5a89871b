/*
 * Checks the rules by which listed folder, file, program and remote names become paths, using a
 * real folder tree instead of a mocked file system. The fixture builds an install root in one
 * temporary folder and keeps a second one as the place no name may reach, with symbolic links
 * leading from the first into the second. Refusals are checked together with what they leave
 * behind: an emptied output, a reason text, or nothing created beyond a link.
 */
#include "patcher/PatchPaths.h"

#include "engine/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
class PatchPathsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(mOutside.Path("secret"));
        fs::create_directories(mFolder.Path("install/game/Data"));
        // The root is made canonical first because the tests compare resolved paths as plain
        // strings built from mRoot and mLocal.
        mRoot = patchpaths::CanonicalFolder(mFolder.Path("install"));
        ASSERT_FALSE(mRoot.empty());
        // The listed form ends in a backslash, while mLocal comes back with forward slashes and no
        // trailing one, so tests can append "/name" to it.
        ASSERT_TRUE(patchpaths::ResolveLocalFolder(mRoot, "game\\", mLocal));
    }

    platformtest::TempFolder mFolder;
    platformtest::TempFolder mOutside;
    std::string mRoot;
    std::string mLocal;
};

TEST_F(PatchPathsTest, LocalFolderMustBeAFolderInsideTheRoot)
{
    std::string out;
    EXPECT_TRUE(patchpaths::ResolveLocalFolder(mRoot, "./", out));
    EXPECT_EQ(mRoot, out);
    EXPECT_TRUE(patchpaths::ResolveLocalFolder(mRoot, (mRoot + "/game/").c_str(), out));
    EXPECT_EQ(mRoot + "/game", out);

    fs::create_symlink(mOutside.Path("secret"), mRoot + "/away");
    // "missing/" lies inside the root but does not exist, and "away/" exists but is a link out of
    // it; both must fail as firmly as "../".
    for (const char* hostile : {"../", "game/../../", "C:\\Games\\", "/etc/", "missing/", "away/", "~/", ""})
    {
        EXPECT_FALSE(patchpaths::ResolveLocalFolder(mRoot, hostile, out)) << hostile;
        // The output still holds the last accepted folder when the loop begins, so a refusal has
        // to clear it actively.
        EXPECT_TRUE(out.empty());
    }
    EXPECT_FALSE(patchpaths::ResolveLocalFolder(mRoot, mOutside.Path("secret").c_str(), out));
}

TEST_F(PatchPathsTest, FileNamesStayInsideTheLocalFolder)
{
    std::string out;
    EXPECT_TRUE(patchpaths::ResolveContainedFile(mRoot, mLocal, "Data\\a.vpk", out));
    EXPECT_EQ(mLocal + "/Data/a.vpk", out);
    // The file need not exist yet, since a patch may add new ones.
    EXPECT_TRUE(patchpaths::ResolveContainedFile(mRoot, mLocal, "new.txt", out));

    fs::create_symlink(mOutside.Path("secret"), mLocal + "/linked");
    // secret/passwd is never created, so the link has to be noticed itself; following it would
    // find no file.
    fs::create_symlink(mOutside.Path("secret/passwd"), mLocal + "/dangling.txt");
    // file.txt does not exist either. It is refused below because the name beside it, with .part
    // added, is a link leading out.
    fs::create_symlink(mOutside.Path("secret/x"), mLocal + "/file.txt.part");
    for (const char* hostile : {"../x", "Data\\..\\..\\x", "/etc/passwd", "\\etc\\passwd", "C:x", "~/x",
                                "linked/x", "dangling.txt", "file.txt", "a\nb", ""})
    {
        EXPECT_FALSE(patchpaths::ResolveContainedFile(mRoot, mLocal, hostile, out)) << hostile;
        EXPECT_TRUE(out.empty());
    }
}

TEST_F(PatchPathsTest, ProgramMustBeAFileInsideTheRoot)
{
    std::ofstream(mLocal + "/Tolvent") << "x";
    std::ofstream(mOutside.Path("secret/evil")) << "x";
    fs::create_symlink(mOutside.Path("secret/evil"), mLocal + "/Evil");
    std::string out;
    EXPECT_TRUE(patchpaths::ResolveProgram(mRoot, mLocal, "Tolvent", out));
    EXPECT_EQ(mLocal + "/Tolvent", out);
    // Names count from the local folder, so "game/Tolvent" would mean game/game/Tolvent; "Data"
    // exists but is a folder.
    for (const char* bad : {"Missing", "Evil", "Data", "../Tolvent", "game/Tolvent", ""})
    {
        EXPECT_FALSE(patchpaths::ResolveProgram(mRoot, mLocal, bad, out)) << bad;
    }
}

TEST_F(PatchPathsTest, FoldersAreMadeOnlyInsideTheLocalFolder)
{
    std::string why;
    // The last segment is the file's own name, so x.bin is not made; only New and New/Deeper are.
    EXPECT_TRUE(patchpaths::MakeContainedFolders(mLocal, "New\\Deeper/x.bin", why)) << why;
    EXPECT_TRUE(fs::is_directory(mLocal + "/New/Deeper"));
    EXPECT_TRUE(patchpaths::MakeContainedFolders(mLocal, "top.bin", why));

    // A link met on the way leads out: nothing is made beyond it.
    fs::create_symlink(mOutside.Path("secret"), mLocal + "/linked");
    EXPECT_FALSE(patchpaths::MakeContainedFolders(mLocal, "linked\\made\\x.bin", why));
    EXPECT_NE(std::string::npos, why.find("leads outside")) << why;
    EXPECT_FALSE(fs::exists(mOutside.Path("secret/made")));

    std::ofstream(mLocal + "/plain") << "a file";
    EXPECT_FALSE(patchpaths::MakeContainedFolders(mLocal, "plain\\x.bin", why));
    // Only the beginning is compared; the text after the colon is left open.
    EXPECT_EQ(0u, why.find("cannot write " + mLocal + "/plain: ")) << why;
}

TEST_F(PatchPathsTest, RemotePathsAreEncodedPerSegment)
{
    // The expected path is the base "/p/", the folder and the remote name joined, with each
    // separator kept as a slash. Other reserved or non-ASCII bytes become percent codes one by
    // one, so the three bytes e6 97 a5 give %E6%97%A5. A segment that is exactly ".." is refused,
    // while "x..y" merely contains dots and passes.
    const struct
    {
        const char* folder;
        std::string remote;
        const char* path; // null: refused
    } cases[] = {
        {"v2/", "a.txt", "/p/v2/a.txt"},
        {"v2/", "sub\\b c.txt", "/p/v2/sub/b%20c.txt"},
        {"v 2/", "?#%", "/p/v%202/%3F%23%25"},
        {"v2/", "\xe6\x97\xa5.bin", "/p/v2/%E6%97%A5.bin"},
        {"v2/", "./x..y/.z", "/p/v2/./x..y/.z"},
        {"v2/", "..", nullptr},
        {"../", "a.txt", nullptr},
        {"v2/", "a/../b", nullptr},
        {"v2/", "a\x01", nullptr},
        {"v2/", "a\r\nHost: evil", nullptr},
        {"v2/", "a\x7f", nullptr},
    };
    for (const auto& c : cases)
    {
        VString out;
        std::string why;
        const bool built = patchpaths::BuildRemotePath("/p/", c.folder, c.remote.c_str(), out, why);
        EXPECT_EQ(c.path != nullptr, built) << c.remote;
        if (c.path != nullptr)
        {
            EXPECT_STREQ(c.path, out.GetText()) << c.remote;
        }
        else
        {
            EXPECT_FALSE(why.empty()) << c.remote;
        }
    }
}
} // namespace
