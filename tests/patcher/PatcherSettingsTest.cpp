#include "patcher/PatcherSettings.h"

#include "engine/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace
{
class PatcherSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        unsetenv("QUILLON_HOST");
        unsetenv("QUILLON_USER");
        unsetenv("QUILLON_PASSWORD");
    }
    void TearDown() override { SetUp(); }

    platformtest::TempFolder mFolder;
};

TEST_F(PatcherSettingsTest, BuildDefaultsAreEmptySoNoLoginIsSent)
{
    PatcherSettings settings = PatcherSettings::Defaults();
    settings.Load(mFolder.Path());
    EXPECT_EQ("", settings.host);
    EXPECT_EQ("", settings.user);
    EXPECT_EQ("", settings.password);
}

TEST_F(PatcherSettingsTest, FileThenEnvironment)
{
    std::ofstream(mFolder.Path(kPatcherSettingsFile))
        << "\xEF\xBB\xBF; patch server\n[Server]\nhost = "
           "patches.example:8080\nUser=fennel\nPassword: s3cret\n";
    PatcherSettings settings = PatcherSettings::Defaults();
    settings.Load(mFolder.Path());
    EXPECT_EQ("patches.example:8080", settings.host);
    EXPECT_EQ("fennel", settings.user);
    EXPECT_EQ("s3cret", settings.password);

    setenv("QUILLON_HOST", "127.0.0.1:9", 1);
    setenv("QUILLON_PASSWORD", "", 1);
    settings = PatcherSettings::Defaults();
    settings.Load(mFolder.Path());
    EXPECT_EQ("127.0.0.1:9", settings.host);
    EXPECT_EQ("fennel", settings.user);
    EXPECT_EQ("", settings.password);
}
} // namespace
