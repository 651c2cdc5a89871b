/*
 * Checks how the patcher's settings build up in layers: defaults, then the settings file in a
 * folder, then environment variables over both. The file tests go through Load with a temporary
 * folder, while the pace test hands text straight to ApplyText. The fixture keeps the process
 * environment from leaking between tests.
 */
#include "patcher/PatcherSettings.h"

#include "engine/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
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
    // The text opens with a UTF-8 byte order mark and mixes "=", ":", spacing and key case. The
    // unnamed stream closes at the end of the statement, so Load finds the whole file.
    std::ofstream(mFolder.Path(kPatcherSettingsFile))
        << "\xEF\xBB\xBF; patch server\n[Server]\nhost = "
           "patches.example:8080\nUser=fennel\nPassword: s3cret\n";
    PatcherSettings settings = PatcherSettings::Defaults();
    settings.Load(mFolder.Path());
    EXPECT_EQ("patches.example:8080", settings.host);
    EXPECT_EQ("fennel", settings.user);
    EXPECT_EQ("s3cret", settings.password);

    setenv("QUILLON_HOST", "127.0.0.1:9", 1);
    // Set but empty still overrides the file's password; the unset user variable does not.
    setenv("QUILLON_PASSWORD", "", 1);
    settings = PatcherSettings::Defaults();
    settings.Load(mFolder.Path());
    EXPECT_EQ("127.0.0.1:9", settings.host);
    EXPECT_EQ("fennel", settings.user);
    EXPECT_EQ("", settings.password);
}
} // namespace

TEST(PatcherSettingsPace, PositiveNumbersOnly)
{
    // Zero, negative, a word and "4s" leave the defaults 512 and 30.
    const struct
    {
        const char* text;
        float rate;
        float window;
    } cases[] = {
        {"MinimumRate = 100\nRateWindow = 2.5\n", 100.0f, 2.5f},
        {"MinimumRate = 0\nRateWindow = -3\n", 512.0f, 30.0f},
        {"MinimumRate = fast\nRateWindow = 4s\n", 512.0f, 30.0f},
    };
    for (const auto& c : cases)
    {
        PatcherSettings settings = PatcherSettings::Defaults();
        settings.ApplyText(c.text, static_cast<int32_t>(std::strlen(c.text)));
        EXPECT_FLOAT_EQ(c.rate, settings.minimumRate) << c.text;
        EXPECT_FLOAT_EQ(c.window, settings.rateWindowSeconds) << c.text;
    }
}
