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
        mRoot = patchpaths::CanonicalFolder(mFolder.Path("install"));
        ASSERT_FALSE(mRoot.empty());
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
    for (const char* hostile : {"../", "game/../../", "C:\\Games\\", "/etc/", "missing/", "away/", "~/", ""})
    {
        EXPECT_FALSE(patchpaths::ResolveLocalFolder(mRoot, hostile, out)) << hostile;
        EXPECT_TRUE(out.empty());
    }
    EXPECT_FALSE(patchpaths::ResolveLocalFolder(mRoot, mOutside.Path("secret").c_str(), out));
}

TEST_F(PatchPathsTest, FileNamesStayInsideTheLocalFolder)
{
    std::string out;
    EXPECT_TRUE(patchpaths::ResolveContainedFile(mRoot, mLocal, "Data\\a.vpk", out));
    EXPECT_EQ(mLocal + "/Data/a.vpk", out);
    EXPECT_TRUE(patchpaths::ResolveContainedFile(mRoot, mLocal, "new.txt", out));

    fs::create_symlink(mOutside.Path("secret"), mLocal + "/linked");
    fs::create_symlink(mOutside.Path("secret/passwd"), mLocal + "/dangling.txt");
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
    for (const char* bad : {"Missing", "Evil", "Data", "../Tolvent", "game/Tolvent", ""})
    {
        EXPECT_FALSE(patchpaths::ResolveProgram(mRoot, mLocal, bad, out)) << bad;
    }
}
} // namespace
