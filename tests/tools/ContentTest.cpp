// The content the build puts into the game folder.
#include "foundation/VPackage.h"
#include "pix/PixTool.h"
#include "platform/Files.h"
#include "renderer/DdsReader.h"
#include "renderer/GlyphFile.h"
#include "renderer/VImage.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

// Checks the finished game folder from the outside, reading the same files a player would get.
// Each test works by itself and shares only the folder path, which the build passes in as
// VOST_GAME_DIR. Some tests look at the folder and its loose files, others open Engine.vpk and
// look at its entry names. The picture and font tests go further: EngineFile copies one entry out
// of the package, ReadDds or ReadGlyphFile decodes it, and the pixels are then compared with the
// sizes and cells expected of them.
const std::string kGame = VOST_GAME_DIR;

TEST(ContentTest, EnginePackageHoldsTheEngineFilesAtItsRoot)
{
    VPackage package;
    // Fatal, because every check below reads from the opened package.
    ASSERT_TRUE(package.Open((kGame + "/Engine.vpk").c_str()));
    for (const char* name : {"nes_palette_w_trans.pal",
                             "mod_white.dds",
                             "uiglyphs.dds",
                             "Startup.txt",
                             "General.txt",
                             "Input.txt",
                             "EngineControls.txt",
                             "Menus.txt",
                             "Language List.ini",
                             "fts3.wav",
                             "testtune.vm2",
                             "Font_Tahoma_8_256.uv",
                             "Font_Tahoma_8_256.dds",
                             "xbox_dxt5.dds",
                             "ps_dxt5.dds",
                             "gen_dxt5.dds",
                             "default_calibration.dds",
                             "default_title.dds",
                             "dialog_backdrop.dds",
                             "fts.dds",
                             "fts_grid.dds",
                             "fts_grid_mask.dds"})
    {
        int64_t size = 0, offset = 0;
        std::string path;
        EXPECT_TRUE(package.GetEntryInfo(name, &size, &offset, &path)) << name;
        EXPECT_GT(size, 0) << name;
    }
    for (uint32_t k = 0; k < package.GetEntryCount(); ++k)
    {
        const std::string name = package.GetEntry(k).name;
        // A backslash would mean an entry stored under a folder, while the engine files are
        // expected under their bare names.
        EXPECT_EQ(name.find('\\'), std::string::npos) << name;
        // Sources never ship.
        EXPECT_EQ(name.find(".pix"), std::string::npos) << name;
        // These searches match anywhere in the name, not only at its end, so "a.palette.txt" would
        // fail too.
        EXPECT_EQ(name.find(".palette"), std::string::npos) << name;
        EXPECT_EQ(name.find(".font"), std::string::npos) << name;
    }
}

TEST(ContentTest, LooseFilesBesideTheProgram)
{
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(kGame + "/Version.ini", bytes));
    const std::string text(bytes.begin(), bytes.end());
    // The file was read as raw bytes, so the line ends must really be CR LF, and the key must
    // follow its section line directly.
    EXPECT_NE(text.find("[Version]\r\nEngineVersion: 3600\r\n"), std::string::npos);
    EXPECT_NE(text.find("[GameVersion]\r\nVersion: 1200\r\n"), std::string::npos);

    // The buffer is used again here; the text above is a copy and does not depend on it.
    ASSERT_TRUE(platform::ReadWholeFile(kGame + "/splash.bmp", bytes));
    VImage splash;
    ASSERT_TRUE(splash.LoadBMPFromMemory(bytes.data(), bytes.size()));
    EXPECT_EQ(splash.bitsPerPixel, 24);
    // A BMP pads each row to a multiple of four bytes. At 24 bits a width divisible by four needs
    // no padding: 256 pixels make 768 bytes.
    EXPECT_EQ(splash.width % 4, 0);
    EXPECT_GE(splash.width, 256);
}

// The game folder is what a player gets: no build system's files or objects in it.
TEST(ContentTest, GameFolderHoldsOnlyWhatShips)
{
    namespace fs = std::filesystem;
    // Fatal, because the directory iterator below throws when the folder does not exist.
    ASSERT_TRUE(fs::is_directory(kGame));
    int files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kGame))
    {
        const std::string name = entry.path().filename().string();
        const std::string extension = entry.path().extension().string();
        // Used only in messages; it is worked out from the two paths alone, without touching the
        // disk.
        const std::string relative = entry.path().lexically_relative(kGame).string();
        EXPECT_NE(name, "CMakeFiles") << relative;
        EXPECT_NE(name, "CTestTestfile.cmake") << relative;
        EXPECT_NE(name, "Makefile") << relative;
        for (const char* built : {".o", ".a", ".so", ".cmake", ".ninja", ".d", ".obj"})
        {
            // The extension runs from the last dot and is compared whole, so ".d" does not match
            // ".dds". Directories are checked here as well as files.
            EXPECT_NE(extension, built) << relative;
        }
        // Directories are walked and checked but not counted.
        files += entry.is_regular_file() ? 1 : 0;
    }
    // Keeps an almost empty folder from passing. Engine.vpk, Version.ini and splash.bmp, which the
    // other tests open, already make three.
    EXPECT_GE(files, 3);
}

// Opens the package anew on each call and returns a copy of one entry. A package that does not
// open or an entry that cannot be read gives an empty vector and no message, so the caller's own
// assertions have to report it.
std::vector<uint8_t> EngineFile(const char* name)
{
    VPackage package;
    char* buffer = nullptr;
    int64_t size = 0;
    std::vector<uint8_t> bytes;
    if (package.Open((kGame + "/Engine.vpk").c_str()) && package.ReadEntry(name, &buffer, &size))
        bytes.assign(buffer, buffer + size);
    // The caller owns the buffer ReadEntry hands out. If the package did not open it is still
    // null, and deleting null does nothing.
    delete[] buffer;
    return bytes;
}

TEST(ContentTest, EngineFontHoldsItsCharactersOnItsSheet)
{
    const std::vector<uint8_t> uv = EngineFile("Font_Tahoma_8_256.uv");
    const std::vector<uint8_t> sheetBytes = EngineFile("Font_Tahoma_8_256.dds");
    GlyphFile font;
    DdsImage sheet;
    std::string error;
    ASSERT_TRUE(ReadGlyphFile(uv.data(), uv.size(), font, error)) << error;
    ASSERT_TRUE(ReadDds(sheetBytes.data(), sheetBytes.size(), sheet, error)) << error;
    EXPECT_EQ(font.lineHeight, 8);
    std::vector<uint16_t> codes;
    // Codes 32 to 126 are 95 characters; the three added below bring the total to 98.
    for (uint16_t c = 32; c <= 126; ++c)
        codes.push_back(c);
    codes.push_back(0x00A9); // the console banner's copyright line
    codes.push_back(0x00BB);
    codes.push_back(0x00D7);
    // The equal count together with the lookup of each code means the font holds exactly these
    // characters and no others.
    EXPECT_EQ(font.glyphs.GetCount(), static_cast<int32_t>(codes.size()));
    for (uint16_t code : codes)
    {
        const auto* node = font.glyphs.Find(code);
        ASSERT_NE(node, nullptr) << code;
        const VGlyph& g = node->value;
        EXPECT_GE(g.uLeft, 0.0f);
        EXPECT_LE(g.uRight, 1.0f);
        EXPECT_LE(g.vBottom, 1.0f);
        // Compared without tolerance: the span in texture coordinates times the sheet's width has
        // to give back the glyph's width exactly.
        EXPECT_EQ((g.uRight - g.uLeft) * static_cast<float>(sheet.width), g.width) << code;
        EXPECT_EQ((g.vBottom - g.vTop) * static_cast<float>(sheet.height), 8.0f) << code;
        // Every glyph but the space leaves ink on the sheet.
        int ink = 0;
        // Turns texture coordinates back into pixels: 0.25 on a sheet 256 wide is column 64.
        const int32_t x0 = static_cast<int32_t>(g.uLeft * static_cast<float>(sheet.width));
        const int32_t y0 = static_cast<int32_t>(g.vTop * static_cast<float>(sheet.height));
        for (int32_t y = y0; y < y0 + 8; ++y)
            for (int32_t x = x0; x < x0 + static_cast<int32_t>(g.width); ++x)
                ink += sheet.levelData[0][4 * (y * sheet.width + x) + 3] != 0 ? 1 : 0;
        // Works in both directions: the space must be blank, and any other character must have at
        // least one pixel whose fourth byte, the alpha, is not zero.
        EXPECT_EQ(ink == 0, code == 32) << code;
    }
}

TEST(ContentTest, EnginePicturesHaveTheirSizes)
{
    const struct
    {
        const char* name;
        int32_t width, height;
    } pictures[] = {{"xbox_dxt5.dds", 128, 256},    {"ps_dxt5.dds", 128, 256},
                    {"gen_dxt5.dds", 128, 256},     {"uiglyphs.dds", 64, 64},
                    {"default_title.dds", 256, 64}, {"default_calibration.dds", 256, 128},
                    {"fts.dds", 256, 128},          {"fts_grid.dds", 64, 64},
                    {"fts_grid_mask.dds", 64, 64},  {"dialog_backdrop.dds", 64, 64}};
    for (const auto& p : pictures)
    {
        const std::vector<uint8_t> bytes = EngineFile(p.name);
        DdsImage image;
        std::string error;
        ASSERT_TRUE(ReadDds(bytes.data(), bytes.size(), image, error)) << p.name << ": " << error;
        EXPECT_EQ(image.width, p.width) << p.name;
        EXPECT_EQ(image.height, p.height) << p.name;
        // Four bytes per pixel are expected of the files with dxt5 in their names as well.
        EXPECT_EQ(image.sourceBytesPerPixel, 4) << p.name;
    }
}

TEST(ContentTest, EverySheetCellTheEngineCutsHoldsADrawing)
{
    // The first element spells out the pair type, which the plain braces after it rely on. Two of
    // the sheets are cut by the same "pad" layout.
    for (const auto& [name, layout] : {std::pair<const char*, const char*>{"xbox_dxt5.dds", "pad"},
                                       {"gen_dxt5.dds", "pad"},
                                       {"ps_dxt5.dds", "touchpad"},
                                       {"uiglyphs.dds", "ui"}})
    {
        const std::vector<uint8_t> bytes = EngineFile(name);
        DdsImage image;
        std::string error;
        ASSERT_TRUE(ReadDds(bytes.data(), bytes.size(), image, error)) << name << ": " << error;
        const std::vector<VNamedSpriteRect>* cells = pixtool::FindLayout(layout);
        ASSERT_NE(cells, nullptr);
        for (const VNamedSpriteRect& named : *cells)
        {
            const VSpriteRect& cell = named.rect;
            const auto w = static_cast<float>(image.width), h = static_cast<float>(image.height);
            int ink = 0;
            // Start and end are both cut down to whole pixels, and the end is left out. A cell
            // with v 0.25 and dv 0.25 on a sheet 256 high covers rows 64 to 127.
            for (int32_t y = static_cast<int32_t>(cell.v * h);
                 y < static_cast<int32_t>((cell.v + cell.dv) * h); ++y)
                for (int32_t x = static_cast<int32_t>(cell.u * w);
                     x < static_cast<int32_t>((cell.u + cell.du) * w); ++x)
                    ink += image.levelData[0][4 * (y * image.width + x) + 3] != 0 ? 1 : 0;
            // One pixel that is not fully transparent is enough; the name in the message tells
            // which cell is blank.
            EXPECT_GT(ink, 0) << name << " " << named.name;
        }
    }
}

} // namespace
