// The splash: centred on the primary display, copied row by row whatever
// the padding, refused for other depths and damaged files, gone after postinit.
#include "VideoTestSupport.h"

#include "engine/foundation/UserFolder.h"
#include "engine/platform/TempFolder.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VStreamMgr.h"
#include "platform/DebugOutput.h"
#include "platform/null/NullWindow.h"
#include "shell/SplashBitmap.h"
#include "shell/SplashWindow.h"
#include "shell/VWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace videotest;

namespace
{

// Low byte first, as the bitmap format stores its numbers. Bits above the lower 16 are dropped by
// the casts.
void Put16(std::vector<uint8_t>& v, uint32_t x)
{
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}

// Writes the low half first, so 54 becomes 36 00 00 00 in hexadecimal. A negative height arrives
// as its two's complement: -3 becomes FD FF FF FF.
void Put32(std::vector<uint8_t>& v, uint32_t x)
{
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

// A bitmap whose pixel (x, y from the top) is blue x, green y, red 7.
std::vector<uint8_t> MakeBmp(int32_t width, int32_t height, uint16_t bits = 24, uint32_t compression = 0,
                             uint32_t headerSize = 40)
{
    const size_t bpp = bits / 8;
    // Rounds the row up to a multiple of four bytes. For five pixels of three bytes, 15 + 3 = 18,
    // and clearing the two low bits gives 16.
    const size_t stride = (static_cast<size_t>(width) * bpp + 3) & ~size_t(3);
    // A negative height marks a file stored top row first; the number of rows is its absolute
    // value.
    const int32_t rows = height < 0 ? -height : height;
    std::vector<uint8_t> v;
    v.push_back('B');
    v.push_back('M');
    // The 54 bytes are the 14 of the file header and the 40 of the information header. A 5 by 3
    // picture therefore takes 54 + 16 * 3 = 102 bytes.
    Put32(v, static_cast<uint32_t>(54 + stride * rows));
    Put32(v, 0);
    Put32(v, 54);
    // Only this field changes with headerSize; the layout stays that of a 40-byte header, which is
    // enough to test the refusal.
    Put32(v, headerSize);
    Put32(v, static_cast<uint32_t>(width));
    Put32(v, static_cast<uint32_t>(height));
    Put16(v, 1);
    Put16(v, bits);
    Put32(v, compression);
    Put32(v, static_cast<uint32_t>(stride * rows));
    // The four remaining fields, 16 bytes, bring the information header to its 40.
    for (int i = 0; i < 4; ++i)
    {
        Put32(v, 0);
    }
    for (int32_t r = 0; r < rows; ++r)
    {
        const int32_t y = height < 0 ? r : rows - 1 - r; // bottom row first unless top-down
        std::vector<uint8_t> row(stride, 0xEE);          // padding bytes marked
        for (int32_t x = 0; x < width; ++x)
        {
            // Coordinates wrap at 256, so callers comparing larger pictures have to cast in the
            // same way. With 32 bits the fourth byte keeps the 0xEE filler.
            row[x * bpp + 0] = static_cast<uint8_t>(x);
            row[x * bpp + 1] = static_cast<uint8_t>(y);
            row[x * bpp + 2] = 7;
        }
        v.insert(v.end(), row.begin(), row.end());
    }
    return v;
}

TEST(SplashBitmapTest, ReadsPaddedRowsTopFirst)
{
    // The positive height stores the bottom row first and the negative one the top row. Both have
    // to give the same image.
    for (int32_t height : {3, -3})
    {
        const std::vector<uint8_t> file = MakeBmp(5, height); // rows of 15 bytes padded to 16
        SplashBitmap image;
        ASSERT_TRUE(ReadSplashBitmap(file.data(), file.size(), image));
        ASSERT_EQ(image.width, 5);
        ASSERT_EQ(image.height, 3);
        ASSERT_EQ(image.pixels.size(), 5u * 3u * 3u);
        for (int32_t y = 0; y < 3; ++y)
        {
            for (int32_t x = 0; x < 5; ++x)
            {
                // The result is packed without padding, three bytes a pixel. The last pixel, (4,
                // 2), starts at (2 * 5 + 4) * 3 = 42 of 45 bytes.
                const uint8_t* p = image.pixels.data() + (y * 5 + x) * 3;
                EXPECT_EQ(p[0], x);
                EXPECT_EQ(p[1], y);
                EXPECT_EQ(p[2], 7);
            }
        }
    }
}

TEST(SplashBitmapTest, RefusesOtherFormsAndShortFiles)
{
    SplashBitmap image;
    std::vector<uint8_t> bits32 = MakeBmp(4, 4, 32);
    EXPECT_FALSE(ReadSplashBitmap(bits32.data(), bits32.size(), image));
    std::vector<uint8_t> rle = MakeBmp(4, 4, 24, 1);
    EXPECT_FALSE(ReadSplashBitmap(rle.data(), rle.size(), image));
    std::vector<uint8_t> v4 = MakeBmp(4, 4, 24, 0, 108);
    EXPECT_FALSE(ReadSplashBitmap(v4.data(), v4.size(), image));
    std::vector<uint8_t> good = MakeBmp(8, 8);
    // The cuts leave nothing, the two letters, a header one byte short, a header without pixels,
    // and a picture lacking its last byte (245 of 246).
    for (size_t cut : {size_t(0), size_t(2), size_t(53), size_t(54), good.size() - 1})
    {
        EXPECT_FALSE(ReadSplashBitmap(good.data(), cut, image)) << cut;
        // A refusal has to leave no pixels, since a caller might look at the image despite the
        // result.
        EXPECT_TRUE(image.pixels.empty());
    }
    std::vector<uint8_t> huge = MakeBmp(1, 1);
    // The width field is at bytes 18 to 21, after the 14-byte file header and the 4-byte header
    // size. Three bytes a pixel at this width exceeds 32 bits, so a size computed in that range
    // would wrap and could look small enough for the file.
    huge[18] = 0xFF;
    huge[19] = 0xFF;
    huge[20] = 0xFF;
    huge[21] = 0x7F; // width 2^31 - 1
    EXPECT_FALSE(ReadSplashBitmap(huge.data(), huge.size(), image));
    // With no width the rows are empty and the file is a complete 54-byte header, so its length
    // alone gives no reason to refuse it.
    std::vector<uint8_t> zero = MakeBmp(0, 4);
    EXPECT_FALSE(ReadSplashBitmap(zero.data(), zero.size(), image));
}

class SplashWindowTest : public ::testing::Test
{
protected:
    SplashWindowTest()
    {
        // Makes the temporary folder a stream source, so the tests can name a splash by its bare
        // file name.
        VStreamMgr::GetInstance()->AddFolderSource(foundationtest::EngineForm(folder.Path()).c_str());
    }
    // The body runs before the members are destroyed, so the stream manager goes while the folder
    // it reads from still exists.
    ~SplashWindowTest() override { VStreamMgr::DestroyInstance(); }

    // The stream closes on return, so the file is complete before the splash code opens it.
    void Write(const char* name, const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(folder.Path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    VideoFixture fx;
    platformtest::TempFolder folder;
};

TEST_F(SplashWindowTest, IsCentredOnThePrimaryDisplayAndGoneAfterPostinit)
{
    Write("splash.bmp", MakeBmp(640, 480));
    ShowSplashWindow(fx.game.GetSplashFileName());
    VWindow* splash = GetSplashWindow();
    ASSERT_NE(splash, nullptr);
    // This cast is right only on the null platform, whose window keeps the pixels it was given for
    // inspection.
    auto* window = static_cast<platform::NullWindow*>(splash->GetWindow());
    // The rectangle is 640 by 480 with its middle at (960, 540), the centre of a 1920 by 1080
    // display.
    EXPECT_EQ(window->GetClientRect(), (platform::WindowRect{640, 300, 1280, 780}));
    EXPECT_FALSE(window->IsBordered());
    EXPECT_TRUE(window->IsToolWindow());
    EXPECT_TRUE(window->IsVisible());
    ASSERT_EQ(window->GetShownWidth(), 640);
    ASSERT_EQ(window->GetShownHeight(), 480);
    // Top-left pixel of the picture: blue 0, green 0 (the file's last row).
    const std::vector<uint8_t>& shown = window->GetShownPixels();
    EXPECT_EQ(shown[0], 0);
    EXPECT_EQ(shown[1], 0);
    EXPECT_EQ(shown[2], 7);
    // The window stores four bytes a pixel and no padding, so row 479 starts at 479 * 640 * 4 =
    // 1226240.
    const size_t lastRow = static_cast<size_t>(479) * 640 * 4;
    // The cast matches the wrap in MakeBmp: 479 - 256 = 223.
    EXPECT_EQ(shown[lastRow + 1], static_cast<uint8_t>(479));

    fx.game.postinit();
    EXPECT_EQ(GetSplashWindow(), nullptr);
}

TEST_F(SplashWindowTest, ShowingTheWindowLogsEachStepOfTheWrapper)
{
    // Set before the splash is shown, because the lines checked below are written during that
    // call.
    VConfigVarMgr::GetInstance()->RegisterBool(HashedString::None(), HashedString::FromText("DoLogging"), true);
    Write("splash.bmp", MakeBmp(64, 48));
    platform::StartDebugCapture();
    ShowSplashWindow(fx.game.GetSplashFileName());
    const std::string log = platform::StopDebugCapture();
    ASSERT_NE(GetSplashWindow(), nullptr);
    size_t at = 0;
    // (A class is registered, with its own line, once a process.)
    for (const char* step : {"Window class: Splash Screen Window Class", "Creating window on the null platform (headless)",
                             "Showing window (Splash Screen Window Class)"})
    {
        // The search resumes at the last match, so a step logged only before its predecessor is
        // reported as missing.
        const size_t found = log.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << log;
        at = found;
    }
}

TEST_F(SplashWindowTest, PaddedRowsAreShownWithoutTheirPadding)
{
    Write("splash.bmp", MakeBmp(5, 3));
    ShowSplashWindow("splash.bmp");
    ASSERT_NE(GetSplashWindow(), nullptr);
    auto* window = static_cast<platform::NullWindow*>(GetSplashWindow()->GetWindow());
    const std::vector<uint8_t>& shown = window->GetShownPixels();
    // Rows take 16 bytes in the file and 20 in the window: the padding byte is dropped and each
    // pixel grows from three bytes to four.
    ASSERT_EQ(shown.size(), 5u * 3u * 4u);
    for (int32_t y = 0; y < 3; ++y)
    {
        for (int32_t x = 0; x < 5; ++x)
        {
            EXPECT_EQ(shown[(y * 5 + x) * 4 + 0], x);
            // Were the padding taken for picture data, rows after the first would shift by one
            // byte and fail here.
            EXPECT_EQ(shown[(y * 5 + x) * 4 + 1], y);
        }
    }
}

TEST_F(SplashWindowTest, MissingOtherDepthOrDamagedFilesShowNoSplash)
{
    // Nothing has been written yet, so this is the case of the missing file.
    ShowSplashWindow("splash.bmp");
    EXPECT_EQ(GetSplashWindow(), nullptr);
    fx.game.postinit(); // nothing to delete

    Write("deep.bmp", MakeBmp(16, 16, 32));
    ShowSplashWindow("deep.bmp");
    EXPECT_EQ(GetSplashWindow(), nullptr);

    std::vector<uint8_t> cut = MakeBmp(16, 16);
    // Half of 822 bytes is 411: the header is whole, but only 357 of the 768 pixel bytes remain.
    cut.resize(cut.size() / 2);
    Write("cut.bmp", cut);
    ShowSplashWindow("cut.bmp");
    EXPECT_EQ(GetSplashWindow(), nullptr);
}

TEST_F(SplashWindowTest, ASecondSplashReplacesTheFirst)
{
    Write("a.bmp", MakeBmp(4, 4));
    Write("b.bmp", MakeBmp(8, 2));
    ShowSplashWindow("a.bmp");
    ShowSplashWindow("b.bmp");
    ASSERT_NE(GetSplashWindow(), nullptr);
    // The two pictures differ in width, so 8 can only belong to the second.
    EXPECT_EQ(GetSplashWindow()->GetWindow()->GetClientRect().Width(), 8);
}

} // namespace
