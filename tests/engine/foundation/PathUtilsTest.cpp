// Engine path building, contained joins and the user's data folder.
#include "foundation/PathUtils.h"

#include "UserFolder.h"
#include "foundation/VCoreApp.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace
{

namespace fs = std::filesystem;
using foundationtest::UserFolder;

// Runs the two steps that are tested as a pair: SplitPath fills the parts, CollapsePath shortens
// that same array. The bar goes in front of each part but the first, so a leading empty part shows
// as a leading bar. That is how a root appears in the table below: "\..\x" gives "|x".
std::string Collapsed(const char* path)
{
    VArray<VString> parts;
    SplitPath(path, parts);
    CollapsePath(parts);
    std::string joined;
    for (uint32_t i = 0; i < parts.count; ++i)
    {
        joined += (i > 0 ? "|" : "");
        joined += parts[i].GetText();
    }
    return joined;
}

// A leading separator becomes a part of its own, so "\x\y" has three parts. The same array is
// passed to each call, which shows that SplitPath replaces what the array held: three parts stay
// three after the second call, and the empty path leaves none.
TEST(PathUtilsTest, SplitMarksTheRootAndReadsSlashes)
{
    VArray<VString> parts;
    SplitPath("\\x\\y", parts);
    ASSERT_EQ(parts.count, 3u);
    EXPECT_STREQ(parts[0].GetText(), "$ROOT$");
    SplitPath("a/b\\c", parts);
    ASSERT_EQ(parts.count, 3u);
    EXPECT_STREQ(parts[2].GetText(), "c");
    SplitPath("", parts);
    EXPECT_EQ(parts.count, 0u);
}

// One row of the table: the path given to Collapsed and the bar-joined text expected back.
struct CollapseCase
{
    const char* path;
    const char* parts;
};

TEST(PathUtilsTest, CollapseTable)
{
    // A ".." takes away the name before it, but stays when a relative path has nothing left to
    // take. In "a\..\..\b" the first ".." removes "a", the second finds nothing and is kept, and
    // "b" follows, giving "..|b". After a drive or a root such a ".." is dropped instead. A drive,
    // root marker or "~" in the middle starts the path anew and discards everything before it.
    const CollapseCase cases[] = {
        {"C:\\a\\b\\..\\c\\.\\d", "C:|a|c|d"},
        {"a//b\\.\\c\\", "a|b|c"},
        {"C:\\a\\b\\D:\\x", "D:|x"},
        {"C:\\a\\b\\\\x", "C:|a|b|x"}, // a doubled separator is only an empty part
        {"C:\\a\\$ROOT$\\x", "|x"},
        {"C:\\a\\~\\x", "~|x"},
        {"..\\..\\a", "..|..|a"},
        {"a\\..\\..\\b", "..|b"},
        {"\\..\\x", "|x"}, // nothing above the root
        {"C:\\..\\..\\x", "C:|x"},
        {"a\\b\\..", "a"},
    };
    for (const CollapseCase& c : cases)
    {
        EXPECT_EQ(Collapsed(c.path), c.parts) << c.path;
    }
}

TEST(PathUtilsTest, BuildFolderPathJoinsAndCreates)
{
    UserFolder user;
    const std::string base = user.Engine("a\\b");
    // The ".." removes "b" from the base and the "." vanishes, so "a\b" with "..\c\.\d" becomes
    // "a\c\d". As the kind is file, the last part is a name to be written later: "a/c" is made and
    // "d" is not.
    VString result = BuildFolderPath(base.c_str(), "..\\c\\.\\d", kPathKindFile);
    EXPECT_EQ(std::string(result.GetText()), user.Engine("a\\c\\d"));
    EXPECT_TRUE(fs::is_directory(user.Path("a/c")));
    EXPECT_FALSE(fs::exists(user.Path("a/c/d")));

    // With the folder kind the last part is made too, and the result ends with a separator.
    result = BuildFolderPath(base.c_str(), "e/f", kPathKindFolder);
    EXPECT_EQ(std::string(result.GetText()), user.Engine("a\\b\\e\\f\\"));
    EXPECT_TRUE(fs::is_directory(user.Path("a/b/e/f")));

    // Kind 0 asks the file system.
    EXPECT_EQ(std::string(BuildFolderPath(base.c_str(), "e", kPathKindAuto).GetText()),
              user.Engine("a\\b\\e\\"));
    // The outcome depends on what is on disk: "e" was made by the folder call above and so gets a
    // trailing separator, while "g.txt" does not exist and is returned as a plain file path.
    // Moving these checks before that call would change the first answer.
    EXPECT_EQ(std::string(BuildFolderPath(base.c_str(), "g.txt", kPathKindAuto).GetText()),
              user.Engine("a\\b\\g.txt"));
}

TEST(PathUtilsTest, RootedRelativePathReplacesTheBase)
{
    // The root in the second argument discards the whole base, drive included, just as a root in
    // the middle of a path does in CollapseTable.
    EXPECT_STREQ(BuildFolderPath("C:\\a\\b", "\\x", kPathKindFile).GetText(), "\\x");
    // With nothing to join, the folder kind adds no trailing separator; a lone "\" would mean the
    // root.
    EXPECT_STREQ(BuildFolderPath("", "", kPathKindFolder).GetText(), "");
}

TEST(PathUtilsTest, ContainedJoinRefusesEscapes)
{
    // Some of these would still end up inside the base, such as "a/../b", which collapses to "b".
    // The rule is stricter than the result: a ".." part, a "~" part, a root marker in either case,
    // a leading separator or a colon is enough for refusal.
    const char* refused[] = {"\\etc\\passwd", "/etc/passwd", "..\\x",     "a\\..\\..\\x",
                             "a/../b",        "C:\\x",       "C:x",       "~\\x",
                             "a\\~\\x",       "$root$\\x",   "a\\$ROOT$", "a\\b:\\c"};
    for (const char* path : refused)
    {
        EXPECT_FALSE(IsContainedRelativePath(path)) << path;
        // The old text proves that a refused join empties the output, so a caller that ignores the
        // return value does not go on with an earlier path.
        VString out("stale");
        EXPECT_FALSE(JoinContainedPath("\\base", path, kPathKindFile, out)) << path;
        EXPECT_TRUE(out.IsEmpty());
    }
    // Dots and tildes matter only as whole parts, so "a..b" and "a~b" are ordinary names. A "."
    // part and the empty path stay at the base and pass.
    const char* accepted[] = {"save.vsd", "slot1\\save\\packages.vsd", "English", ".\\a..b", "a~b", ""};
    for (const char* path : accepted)
    {
        EXPECT_TRUE(IsContainedRelativePath(path)) << path;
    }
}

TEST(PathUtilsTest, ContainedJoinStaysBelowTheBase)
{
    UserFolder user;
    VString out;
    ASSERT_TRUE(JoinContainedPath(user.Engine("dl").c_str(), "sub/file.bin", kPathKindFile, out));
    EXPECT_EQ(std::string(out.GetText()), user.Engine("dl\\sub\\file.bin"));
    EXPECT_TRUE(fs::is_directory(user.Path("dl/sub")));
    // The refusal must come before any folder is made. "dl\..\evil" would land beside "dl", which
    // is where the next line looks.
    EXPECT_FALSE(JoinContainedPath(user.Engine("dl").c_str(), "..\\evil", kPathKindFolder, out));
    EXPECT_FALSE(fs::exists(user.Path("evil")));
}

// The application instance is dropped on both sides of a test, so none is carried over to a test
// with a different documents folder. The folder is a member, so VOST_USER_ROOT is set before SetUp
// runs and restored after TearDown.
class UserDataPathTest : public ::testing::Test
{
protected:
    void SetUp() override { VCoreApp::DestroyInstance(); }
    void TearDown() override { VCoreApp::DestroyInstance(); }
    UserFolder user;
};

TEST_F(UserDataPathTest, LayoutUnderTheDocumentsFolder)
{
    VString path;
    // The last argument decides whether the folder is made. With true it exists on return; the
    // call further down passes false and only gets the path. An empty relative path adds no
    // trailing separator there.
    ASSERT_TRUE(GetUserDataPath("Logs\\", path, "VOST Core", true));
    EXPECT_EQ(std::string(path.GetText()), user.Engine("My Games\\VOST Core\\Logs\\"));
    EXPECT_TRUE(fs::is_directory(user.Path("My Games/VOST Core/Logs")));

    ASSERT_TRUE(GetUserDataPath("", path, "Other", false));
    EXPECT_EQ(std::string(path.GetText()), user.Engine("My Games\\Other"));
    EXPECT_FALSE(fs::exists(user.Path("My Games/Other")));
}

TEST_F(UserDataPathTest, FilePathCreatesEveryFolder)
{
    // No application name is passed here, and the path still falls under "VOST Core". For the file
    // below, its parent folder is made so that the file can be opened at once.
    VString path = GetUserDataFilePath("Saves\\slot1\\", kPathKindFolder);
    EXPECT_EQ(std::string(path.GetText()), user.Engine("My Games\\VOST Core\\Saves\\slot1\\"));
    EXPECT_TRUE(fs::is_directory(user.Path("My Games/VOST Core/Saves/slot1")));

    path = GetUserDataFilePath("Config\\Config.ini", kPathKindFile);
    EXPECT_EQ(std::string(path.GetText()), user.Engine("My Games\\VOST Core\\Config\\Config.ini"));
    EXPECT_TRUE(fs::is_directory(user.Path("My Games/VOST Core/Config")));
}

TEST_F(UserDataPathTest, FindsExistingFoldersIgnoringCase)
{
    // The folders exist in lower case before the first request, so the lookup has to find and use
    // them rather than make "My Games" next to them. The last check needs a file system that tells
    // upper and lower case apart.
    fs::create_directories(user.Path("my games/vost core"));
    VString path = GetUserDataFilePath("x.txt", kPathKindFile);
    ASSERT_FALSE(path.IsEmpty());
    // The file lands in the existing folder, not in a second spelling of it.
    std::FILE* file = std::fopen(platform::MapPath(path.GetText()).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_TRUE(fs::exists(user.Path("my games/vost core/x.txt")));
    EXPECT_FALSE(fs::exists(user.Path("My Games")));
}

// Paths into folders are asked for at every save, setting and log line: the
// folders are made once, and a path whose folders all exist tries to make none
// and lists no folder.
TEST_F(UserDataPathTest, FoldersAlreadyThereAreNotMadeAgain)
{
    // One request: the call, whether it has to make at least one folder, and a folder that must
    // exist afterwards.
    struct Step
    {
        const char* what;
        std::function<void()> ask;
        bool makes;
        const char* folder;
        // Another spelling of a folder made just now is looked up in a listing.
        bool listsNone = true;
    };
    VString out;
    // The order of the rows matters, because each works on the folders left by those before it.
    // "Saves\slot1" is made by the first row, so the next two must make nothing, and the last row
    // makes just what is missing below it.
    const Step steps[] = {
        {"a save folder, first", [] { GetUserDataFilePath("Saves\\slot1\\", kPathKindFolder); }, true,
         "My Games/VOST Core/Saves/slot1"},
        {"the same again", [] { GetUserDataFilePath("Saves\\slot1\\", kPathKindFolder); }, false,
         "My Games/VOST Core/Saves/slot1"},
        {"a file in it", [] { GetUserDataFilePath("Saves\\slot1\\data.vsd", kPathKindFile); }, false,
         "My Games/VOST Core/Saves/slot1"},
        {"the logs folder, first", [&] { GetUserDataPath("Logs\\", out, "VOST Core", true); }, true,
         "My Games/VOST Core/Logs"},
        {"the logs folder again", [&] { GetUserDataPath("Logs\\", out, "VOST Core", true); }, false,
         "My Games/VOST Core/Logs"},
        {"a file beside the logs, another spelling",
         [] { GetUserDataFilePath("LOGS\\Log.txt", kPathKindFile); }, false, "My Games/VOST Core/Logs", false},
        {"a folder below one that exists", [] { GetUserDataFilePath("Saves\\slot1\\etc\\", kPathKindFolder); },
         true, "My Games/VOST Core/Saves/slot1/etc"},
    };
    for (const Step& step : steps)
    {
        // The counters keep running from step to step, so only the difference around one call says
        // anything about it.
        const platform::FileCallCounts before = platform::GetFileCallCounts();
        step.ask();
        const platform::FileCallCounts after = platform::GetFileCallCounts();
        EXPECT_EQ(after.foldersMade > before.foldersMade, step.makes) << step.what;
        // Listings are compared only where nothing was made and the spelling matches; the "LOGS"
        // row is exempt, since finding "Logs" takes a listing.
        if (!step.makes && step.listsNone)
        {
            EXPECT_EQ(after.listings, before.listings) << step.what;
        }
        EXPECT_TRUE(fs::is_directory(user.Path(step.folder))) << step.what;
    }
    // The request spelled "LOGS" must have used the existing "Logs" folder.
    EXPECT_FALSE(fs::exists(user.Path("My Games/VOST Core/LOGS")));
}

} // namespace
