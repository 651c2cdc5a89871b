// The content the build puts into the game folder.
#include "foundation/VPackage.h"
#include "platform/Files.h"
#include "renderer/VImage.h"

#include <gtest/gtest.h>

namespace
{

const std::string kGame = VOST_GAME_DIR;

TEST(ContentTest, EnginePackageHoldsTheEngineFilesAtItsRoot)
{
    VPackage package;
    ASSERT_TRUE(package.Open((kGame + "/Engine.vpk").c_str()));
    for (const char* name :
         {"nes_palette_w_trans.pal", "mod_white.dds", "uiglyphs.dds", "Startup.txt", "General.txt",
          "Input.txt", "EngineControls.txt", "Menus.txt", "Language List.ini", "fts3.wav", "testtune.vm2"})
    {
        int64_t size = 0, offset = 0;
        std::string path;
        EXPECT_TRUE(package.GetEntryInfo(name, &size, &offset, &path)) << name;
        EXPECT_GT(size, 0) << name;
    }
    for (uint32_t k = 0; k < package.GetEntryCount(); ++k)
    {
        const std::string name = package.GetEntry(k).name;
        EXPECT_EQ(name.find('\\'), std::string::npos) << name;
        // Sources never ship.
        EXPECT_EQ(name.find(".pix"), std::string::npos) << name;
        EXPECT_EQ(name.find(".palette"), std::string::npos) << name;
    }
}

TEST(ContentTest, LooseFilesBesideTheProgram)
{
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(kGame + "/Version.ini", bytes));
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("[Version]\r\nEngineVersion: 3600\r\n"), std::string::npos);
    EXPECT_NE(text.find("[GameVersion]\r\nVersion: 1200\r\n"), std::string::npos);

    ASSERT_TRUE(platform::ReadWholeFile(kGame + "/splash.bmp", bytes));
    VImage splash;
    ASSERT_TRUE(splash.LoadBMPFromMemory(bytes.data(), bytes.size()));
    EXPECT_EQ(splash.bitsPerPixel, 24);
    EXPECT_EQ(splash.width % 4, 0);
    EXPECT_GE(splash.width, 256);
}

} // namespace
