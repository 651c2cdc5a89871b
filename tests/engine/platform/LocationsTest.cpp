/*
 * Checks how the platform layer finds the program's folder, the working folder, the user's
 * documents and cache folders, and the host name. The documents and cache folders depend on
 * environment variables, so the tests redirect those through ScopedEnv, which puts them back when
 * it goes out of scope. One documents test writes a real settings file into a temporary folder and
 * asks again after each change, while a table of cases hands the same kind of text directly to the
 * parser. The environment and the working folder belong to the whole process, so whatever a test
 * changes has to be restored.
 */
#include "platform/Locations.h"
#include "platform/Files.h"
#include "platform/UserDirs.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv
{
public:
    // A null value removes the variable for the test. The old value is copied because the pointer
    // from getenv may not outlive the setenv below.
    ScopedEnv(const char* name, const char* value) : mName(name)
    {
        if (const char* old = std::getenv(name))
        {
            mOld = old;
        }
        if (value != nullptr)
        {
            setenv(name, value, 1);
        }
        else
        {
            unsetenv(name);
        }
    }
    ~ScopedEnv()
    {
        // An empty optional means the variable did not exist, which differs from existing with an
        // empty value, so it is removed again.
        if (mOld)
        {
            setenv(mName.c_str(), mOld->c_str(), 1);
        }
        else
        {
            unsetenv(mName.c_str());
        }
    }

private:
    std::string mName;
    std::optional<std::string> mOld;
};

TEST(Locations, ProgramFolderHoldsTheProgram)
{
    std::string path = platform::GetProgramPath();
    std::string folder = platform::GetProgramFolder();
    ASSERT_FALSE(folder.empty());
    // The folder comes without a closing slash; comparing one character more proves that it ends
    // at a whole path part.
    EXPECT_EQ(path.substr(0, folder.size() + 1), folder + "/");
    EXPECT_TRUE(platform::FileExists(path));
    EXPECT_NE(path.find("test_platform"), std::string::npos);
}

TEST(Locations, WorkingFolderChangesToProgramFolderAndBack)
{
    std::string before = platform::GetWorkingFolder();
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(platform::SetWorkingFolderToProgramFolder());
    EXPECT_EQ(platform::GetWorkingFolder(), platform::GetProgramFolder());
    // A failed change must leave the working folder where it was.
    EXPECT_FALSE(platform::SetWorkingFolder("/no/such/folder/anywhere"));
    EXPECT_EQ(platform::GetWorkingFolder(), platform::GetProgramFolder());
    ASSERT_TRUE(platform::SetWorkingFolder(before));
}

TEST(Locations, UserRootReplacesDocuments)
{
    // The closing slash of the setting is dropped, so callers can add "/name" themselves.
    ScopedEnv root("VOST_USER_ROOT", "/tmp/vost-user/");
    EXPECT_EQ(platform::GetDocumentsFolder(), "/tmp/vost-user");
}

TEST(Locations, DocumentsFromDesktopSettingsElseHomeDocuments)
{
    platformtest::TempFolder temp;
    // Left set, this variable would override the HOME and XDG lookups under test.
    ScopedEnv root("VOST_USER_ROOT", nullptr);
    ScopedEnv home("HOME", temp.Path().c_str());
    ScopedEnv config("XDG_CONFIG_HOME", temp.Path("config").c_str());
    // The config folder does not exist yet, so the answer falls back to Documents under HOME.
    EXPECT_EQ(platform::GetDocumentsFolder(), temp.Path("Documents"));

    platform::MakeFolders(temp.Path("config"));
    std::string dirs = "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                       "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    platform::WriteWholeFile(temp.Path("config/user-dirs.dirs"), dirs.data(), dirs.size());
    EXPECT_EQ(platform::GetDocumentsFolder(), temp.Path("Dokumente"));

    // The same file with new contents gives a new answer, so the setting is read again and not
    // remembered.
    dirs = "XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n";
    platform::WriteWholeFile(temp.Path("config/user-dirs.dirs"), dirs.data(), dirs.size());
    EXPECT_EQ(platform::GetDocumentsFolder(), "/srv/docs");
}

TEST(Locations, CacheFolderFromTheDesktopSettingElseHomeCache)
{
    struct Case
    {
        const char* xdg;
        const char* home;
        const char* folder;
    };
    // An empty or relative XDG value counts as unset, and a slash at the end of either setting
    // does not appear in the result.
    const Case cases[] = {
        {nullptr, "/home/u", "/home/u/.cache"},
        {"/var/cache/u/", "/home/u", "/var/cache/u"},
        {"relative/cache", "/home/u/", "/home/u/.cache"}, // only an absolute setting counts
        {"", "/home/u", "/home/u/.cache"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xdg != nullptr ? c.xdg : "(unset)");
        ScopedEnv xdg("XDG_CACHE_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(platform::GetCacheFolder(), c.folder);
    }
}

TEST(Locations, UserDirsDocumentsLine)
{
    struct Case
    {
        const char* text;
        const char* home;
        const char* folder;
    };
    // An empty result means no usable line. The last usable line wins: "/second" replaces
    // "/first", but a relative "bad" does not displace "/kept".
    const Case cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", "/home/u", "/home/u/Docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"", "/home/u/", "/home/u/Docs"}, // no final line break
        {"  \tXDG_DOCUMENTS_DIR=/srv/docs//\r\n", "/home/u", "/srv/docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", "/home/u", "/home/u"},
        {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", "/home/u", ""}, // not the variable
        {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", "", ""},         // no home to put in
        {"XDG_DOCUMENTS_DIR=\"relative/Docs\"\n", "/home/u", ""},
        {"XDG_DOCUMENTS_DIR=\"\"\n", "/home/u", ""},
        {"XDG_DOCUMENTS_DIR=\"\n", "/home/u", ""},
        {"# XDG_DOCUMENTS_DIR=\"/commented\"\nXDG_MUSIC_DIR=\"/music\"\n", "/home/u", ""},
        {"XDG_DOCUMENTS_DIR=\"/first\"\nXDG_DOCUMENTS_DIR=\"/second\"\n", "/home/u", "/second"},
        {"XDG_DOCUMENTS_DIR=\"/kept\"\nXDG_DOCUMENTS_DIR=\"bad\"\n", "/home/u", "/kept"},
        {"", "/home/u", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(platform::DocumentsFolderFromUserDirs(c.text, c.home), c.folder) << c.text;
    }
    // The length is given because the text holds a zero byte. 18 characters up to the equals sign
    // and 6 from quote to quote make 24, leaving out the line feed. The zero must not cut the
    // path, so 4 bytes come back.
    const std::string withZero("XDG_DOCUMENTS_DIR=\"/a\0b\"\n", 24);
    EXPECT_EQ(platform::DocumentsFolderFromUserDirs(withZero, "/home/u"), std::string("/a\0b", 4));
}

TEST(Locations, HostNameIsKnown)
{
    EXPECT_FALSE(platform::GetHostName().empty());
}

} // namespace
