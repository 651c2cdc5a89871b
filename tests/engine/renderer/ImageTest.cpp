// Pictures, BMP files (ours and those of other programs), palettes.
#include "foundation/VCoreApp.h"
#include "foundation/VStreamMgr.h"
#include "platform/Backend.h"
#include "renderer/VImage.h"
#include "renderer/VNesPalette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace
{
// Gives each test an empty folder named after it and selects the Null backend. Tests write BMP
// files there, through VImage or an outside tool, read them back as bytes and compare pixels as
// packed numbers. The stream manager and the NES palette are process-wide instances, so they are
// destroyed after each test and a folder source added by one cannot serve files to the next. Tests
// that depend on an outside program skip themselves when it does not run.
class ImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::SetBackendKind(platform::BackendKind::Null);
        folder =
            fs::temp_directory_path() /
            ("vost_image_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was killed leaves its folder behind. Clearing it first keeps old files from
        // passing for new ones; a folder that does not exist is no error here.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        // The manager may still list the test's folder as a source, so it goes before the folder
        // does.
        VStreamMgr::DestroyInstance();
        VNesPalette::DestroyInstance();
        fs::remove_all(folder);
    }

    // Returns the whole file as bytes. A file that cannot be opened gives an empty vector, so the
    // failure shows up later, when the loader refuses zero bytes.
    std::vector<uint8_t> Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Runs a command line; false when it failed (the tool is missing).
    static bool Run(const std::string& command)
    {
        // Only an exit status of 0 counts as success, so a missing program and one that ran but
        // failed look the same to the caller.
        return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
    }

    fs::path folder;
};

// Packs a pixel as 0xAARRGGBB so that one comparison covers all four channels and a failure prints
// one number. The cast keeps the shift by 24 unsigned: an alpha of 0x80 or more promoted to int
// would land in the sign bit.
uint32_t Argb(const VImagePixel& p)
{
    return (static_cast<uint32_t>(p.alpha) << 24) | (p.red << 16) | (p.green << 8) | p.blue;
}

// The 3x2 picture every outside file below holds, top row first:
// red, green, blue / white, black, grey.
const uint32_t kPicture[2][3] = {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, {0xFFFFFFFF, 0xFF000000, 0xFF808080}};

// Compares every pixel, alpha included, so a picture with an alpha other than 0xFF must first be
// copied into a 24-bit one. The size is asserted first; a wrong size leaves this helper but not
// the test that called it.
void ExpectPicture(const VImage& image)
{
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    for (int y = 0; y < 2; ++y)
    {
        for (int x = 0; x < 3; ++x)
        {
            EXPECT_EQ(Argb(image.GetPixel(x, y)), kPicture[y][x]) << x << "," << y;
        }
    }
}

// Python writes a BMP of the picture: bits 1 (two colours: red/white only),
// 4, 8 (with "colours used"), 24 or 32, top-down when asked.
const char* const kPythonBmp = R"PY(
import struct, sys
def write(path, bits, top):
  pic = [[(255,0,0),(0,255,0),(0,0,255)],[(255,255,255),(0,0,0),(128,128,128)]]
  if bits == 1:
      pic = [[(255,0,0),(255,255,255),(255,0,0)],[(255,255,255),(255,255,255),(255,0,0)]]
  w, h = 3, 2
  pal = []
  if bits <= 8:
      for row in pic:
          for c in row:
              if c not in pal: pal.append(c)
  rowbytes = ((w * bits + 7) // 8 + 3) // 4 * 4
  rows = []
  for row in pic:
      if bits >= 24:
          b = b''.join(bytes((c[2], c[1], c[0])) + (b'\x80' if bits == 32 else b'') for c in row)
      else:
          idx = [pal.index(c) for c in row]
          acc, n, b = 0, 0, bytearray()
          for i in idx:
              acc = (acc << bits) | i; n += bits
              if n == 8: b.append(acc); acc, n = 0, 0
          if n: b.append(acc << (8 - n))
          b = bytes(b)
      rows.append(b + b'\0' * (rowbytes - len(b)))
  if not top: rows.reverse()
  palbytes = b''.join(bytes((c[2], c[1], c[0], 0)) for c in pal)
  gap = b'\x11\x22\x33\x44'  # bytes between palette and pixels: readers must use the offset
  off = 14 + 40 + len(palbytes) + len(gap)
  data = b''.join(rows)
  hdr = struct.pack('<2sIHHI', b'BM', off + len(data), 0, 0, off)
  info = struct.pack('<IiiHHIIiiII', 40, w, -h if top else h, 1, bits, 0, len(data), 2835, 2835, len(pal), 0)
  open(path, 'wb').write(hdr + info + palbytes + gap + data)
for bits in (1, 4, 8, 24, 32):
  for order in ('top', 'bottom'):
    write('%s/p_%d_%s.bmp' % (sys.argv[1], bits, order), bits, order == 'top')
)PY";
} // namespace

TEST_F(ImageTest, StridesAndHeaders)
{
    VImage image;
    ASSERT_TRUE(image.Create(3, 2, 3, 0));
    // Three pixels of 3 bytes make 9, padded to a multiple of 4: 12. The pixels start after the
    // 14-byte file header and the 40-byte info header, and two rows of 12 add 24.
    EXPECT_EQ(image.stride, 12);
    EXPECT_EQ(image.pixelOffset, 54u);
    EXPECT_EQ(image.fileSize, 54u + 24u);
    ASSERT_TRUE(image.Create(5, 1, 1, 4));
    EXPECT_EQ(image.stride, 8); // a 4-byte file row of 5 nibbles, one byte a pixel in memory
    EXPECT_EQ(image.paletteEntries, 16);
    // The 16 palette entries take 4 bytes each and sit between the headers and the pixels.
    EXPECT_EQ(image.pixelOffset, 54u + 64u);
}

TEST_F(ImageTest, PixelsAreTopRowFirstAndPaletteMatchesAreNearest)
{
    VImage image;
    image.Create(2, 2, 4, 0);
    image.SetPixel(0, 0, 0x11223344);
    // The stride is 2 * 4 = 8, so this is the first byte of the second stored row. It holds 0x44,
    // the blue part, which also fixes the byte order as blue, green, red, alpha.
    EXPECT_EQ(image.rows[image.stride], 0x44); // the top row is stored last
    EXPECT_EQ(Argb(image.GetPixel(0, 0)), 0x11223344u);
    // Column 2 of a picture 2 wide and row -1 are both outside; such reads give a pixel of all
    // zeros.
    EXPECT_EQ(Argb(image.GetPixel(2, 0)), 0u);
    EXPECT_EQ(Argb(image.GetPixel(0, -1)), 0u);

    image.Create(1, 1, 1, 0);
    // An entry is four bytes with blue first, so offset 2 within it is red.
    image.palette[1 * 4 + 2] = 100;   // entry 1: red 100
    image.palette[2 * 4 + 2] = 120;   // entry 2: red 120
    image.SetPixel(0, 0, 0xFF6E0000); // red 110: equally near, the lower wins
    EXPECT_EQ(image.rows[0], 1);
    image.SetPixel(0, 0, 0xFF730000); // red 115
    // 115 is 15 away from entry 1 and 5 away from entry 2.
    EXPECT_EQ(image.rows[0], 2);
    // Reading returns the colour of the palette entry (120 is 0x78), not the colour that was asked
    // for, with full alpha.
    EXPECT_EQ(Argb(image.GetPixel(0, 0)), 0xFF780000u);
}

// Saves a picture in each pixel format and loads it again. The loaded pixels are compared with
// what the source picture reads back, not with the colours passed to SetPixel, because a palette
// picture has already replaced those by its nearest entries.
TEST_F(ImageTest, OurBmpFilesRoundTrip)
{
    struct Case
    {
        int bpp;
        int bits;
    };
    for (const Case c : {Case{4, 0}, Case{3, 0}, Case{1, 0}, Case{1, 4}})
    {
        // The trace shows bits per pixel: 32, 24 and 8 from the byte count, and 4 from the
        // explicit bit count.
        SCOPED_TRACE(c.bits != 0 ? c.bits : c.bpp * 8);
        VImage image;
        ASSERT_TRUE(image.Create(5, 3, c.bpp, c.bits));
        for (int i = 0; i < image.paletteEntries; ++i)
        {
            // Blue wraps past 255 (entry 20 gives 260, stored as 4), but red differs in every
            // entry, so no two entries are the same colour.
            image.palette[i * 4 + 0] = static_cast<uint8_t>(i * 13);
            image.palette[i * 4 + 1] = static_cast<uint8_t>(i * 7);
            image.palette[i * 4 + 2] = static_cast<uint8_t>(255 - i);
        }
        for (int y = 0; y < 3; ++y)
        {
            for (int x = 0; x < 5; ++x)
            {
                // The largest values are 4 * 40 = 160 for red and 2 * 90 = 180 for green, so no
                // channel spills into its neighbour. The half alpha in the 32-bit case shows that
                // alpha is saved too.
                image.SetPixel(
                    x, y, (c.bpp == 4 ? 0x80000000u : 0xFF000000u) | (x * 40u << 16) | (y * 90u << 8) | 7u);
            }
        }
        const std::string path = (folder / "round.bmp").string();
        ASSERT_TRUE(image.SaveBMP(path.c_str()));
        const std::vector<uint8_t> bytes = Read(path);
        VImage loaded;
        ASSERT_TRUE(loaded.LoadBMPFromMemory(bytes.data(), bytes.size()));
        for (int y = 0; y < 3; ++y)
        {
            for (int x = 0; x < 5; ++x)
            {
                EXPECT_EQ(Argb(loaded.GetPixel(x, y)), Argb(image.GetPixel(x, y)));
            }
        }
        // And ImageMagick reads what we wrote.
        if (Run("/usr/bin/convert -version"))
        {
            // Only the exit status is checked: the converter must accept the file, while its
            // output is not compared.
            EXPECT_TRUE(Run("/usr/bin/convert " + path + " " + (folder / "check.ppm").string()));
        }
    }
}

TEST_F(ImageTest, BmpFilesThatPythonWrites)
{
    const fs::path script = folder / "bmp.py";
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before python3 starts.
    std::ofstream(script) << kPythonBmp;
    if (!Run("python3 " + script.string() + " " + folder.string()))
    {
        GTEST_SKIP() << "python3 is not installed";
    }
    // Depths and orders must match the loops at the end of the script, which build the same file
    // names. Top-down files have a negative height and must load as the same picture as bottom-up
    // ones.
    for (int bits : {1, 4, 8, 24, 32})
    {
        for (const char* order : {"top", "bottom"})
        {
            SCOPED_TRACE(std::to_string(bits) + " " + order);
            const fs::path file = folder / ("p_" + std::to_string(bits) + "_" + order + ".bmp");
            const std::vector<uint8_t> bytes = Read(file);
            VImage image;
            ASSERT_TRUE(image.LoadBMPFromMemory(bytes.data(), bytes.size()));
            // Two colours cannot hold the shared picture, so the 1-bit files have their own: red,
            // white, red above white, white, red.
            if (bits == 1)
            {
                EXPECT_EQ(Argb(image.GetPixel(0, 0)), 0xFFFF0000u);
                EXPECT_EQ(Argb(image.GetPixel(1, 0)), 0xFFFFFFFFu);
                EXPECT_EQ(Argb(image.GetPixel(2, 1)), 0xFFFF0000u);
                EXPECT_EQ(Argb(image.GetPixel(0, 1)), 0xFFFFFFFFu);
                continue;
            }
            // The script gives 32-bit pixels an alpha of 0x80, which ExpectPicture would reject.
            // After checking that alpha, the rows are copied to a 24-bit picture, which reads back
            // opaque.
            if (bits == 32)
            {
                EXPECT_EQ(image.GetPixel(0, 0).alpha, 0x80);
                VImage opaque;
                opaque.Create(3, 2, 3, 0);
                VImage::BlitRows(2, image, opaque, 0, 0, 3);
                ExpectPicture(opaque);
                continue;
            }
            ExpectPicture(image);
        }
    }
}

TEST_F(ImageTest, BmpFilesThatImageMagickWrites)
{
    if (!Run("/usr/bin/convert -version"))
    {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    const fs::path ppm = folder / "in.ppm";
    // A plain-text PPM of the shared picture, top row first. The stream closes with the statement,
    // before the converter reads the file.
    std::ofstream(ppm) << "P3\n3 2\n255\n255 0 0  0 255 0  0 0 255\n255 255 255  0 0 0  128 128 128\n";
    struct Case
    {
        const char* name;
        const char* options;
    };
    // The last word of the options is the output format, which is glued to the file name; the
    // words before it are flags.
    const Case cases[] = {
        {"24-bit", "BMP3:"},
        {"8-bit", "-type Palette BMP3:"},
        {"32-bit with masks", "-alpha on -define bmp:format=bmp4 BMP:"},
        {"32-bit, newest header", "-alpha on BMP:"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path out = folder / "m.bmp";
        // All cases write the same name, so the old file is removed to keep one case from reading
        // another's output.
        fs::remove(out);
        const std::string options = c.options;
        // This is the position of the last space. "-type Palette BMP3:" splits at 13 into "-type
        // Palette" and "BMP3:"; "BMP3:" alone has no space and becomes the prefix with no flags.
        const size_t colon = options.rfind(' ');
        const std::string flags = colon == std::string::npos ? "" : options.substr(0, colon);
        const std::string prefix = colon == std::string::npos ? options : options.substr(colon + 1);
        ASSERT_TRUE(Run("/usr/bin/convert " + ppm.string() + " " + flags + " " + prefix + out.string()));
        const std::vector<uint8_t> bytes = Read(out);
        VImage image;
        ASSERT_TRUE(image.LoadBMPFromMemory(bytes.data(), bytes.size()));
        VImage opaque;
        opaque.Create(3, 2, 3, 0);
        // Copying to 24 bits takes alpha out of the comparison, so one expected picture serves
        // files with and without an alpha channel.
        VImage::BlitRows(2, image, opaque, 0, 0, 3);
        ExpectPicture(opaque);
    }
}

TEST_F(ImageTest, LoadBmpGoesThroughTheStreamSources)
{
    VImage source;
    source.Create(2, 1, 3, 0);
    source.SetPixel(1, 0, 0xFF123456);
    ASSERT_TRUE(source.SaveBMP((folder / "tile.bmp").string().c_str()));
    // From here LoadBMP finds files by their name relative to the folder.
    VStreamMgr::GetInstance()->AddFolderSource(folder.string().c_str());
    VImage image;
    // A name no source has gives false, and the same object can still load a file afterwards.
    EXPECT_FALSE(image.LoadBMP("missing.bmp"));
    ASSERT_TRUE(image.LoadBMP("tile.bmp"));
    EXPECT_EQ(Argb(image.GetPixel(1, 0)), 0xFF123456u);
}

TEST_F(ImageTest, DamagedBmpFilesAreRefusedAndChangeNothing)
{
    VImage good;
    good.Create(4, 2, 1, 0);
    // An undamaged file of 54 + 256 * 4 + 2 * 4 = 1086 bytes. Each case changes one thing in its
    // own copy, so the refusal comes from that change alone.
    const std::vector<uint8_t> base = good.SaveBMPToMemory();
    struct Case
    {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Writes a little-endian number over existing bytes; the position must lie inside the vector,
    // as nothing is checked here.
    const auto put16 = [](std::vector<uint8_t>& b, size_t at, uint32_t v)
    {
        b[at] = static_cast<uint8_t>(v);
        b[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    const auto put32 = [&](std::vector<uint8_t>& b, size_t at, uint32_t v)
    {
        put16(b, at, v & 0xFFFF);
        put16(b, at + 2, v >> 16);
    };
    // The positions are BMP header fields: 10 pixel offset, 14 header size, 18 width, 22 height,
    // 26 planes, 28 bits per pixel, 30 compression, 46 colours used. The palette fills bytes 54 to
    // 1077, so an offset of 60 points into it.
    const Case cases[] = {
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
        {"cut in the header", [](std::vector<uint8_t>& b) { b.resize(30); }},
        {"no signature", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"header size 12", [&](std::vector<uint8_t>& b) { put32(b, 14, 12); }},
        {"two planes", [&](std::vector<uint8_t>& b) { put16(b, 26, 2); }},
        {"16 bits", [&](std::vector<uint8_t>& b) { put16(b, 28, 16); }},
        {"run-length compressed", [&](std::vector<uint8_t>& b) { put32(b, 30, 1); }},
        {"zero height", [&](std::vector<uint8_t>& b) { put32(b, 22, 0); }},
        {"huge width", [&](std::vector<uint8_t>& b) { put32(b, 18, 0x7FFFFFFF); }},
        {"more colours than bits allow", [&](std::vector<uint8_t>& b) { put32(b, 46, 300); }},
        {"pixels cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
        {"offset past the end", [&](std::vector<uint8_t>& b) { put32(b, 10, 0xFFFFFFF0u); }},
        {"offset inside the palette", [&](std::vector<uint8_t>& b) { put32(b, 10, 60); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = base;
        c.damage(bytes);
        VImage image;
        image.Create(1, 1, 3, 0);
        // A known size and colour are put in first, since a refused load must leave the picture as
        // it was. A loader that resized before finishing its checks would fail here.
        image.SetPixel(0, 0, 0xFFABCDEF);
        EXPECT_FALSE(image.LoadBMPFromMemory(bytes.data(), bytes.size()));
        EXPECT_EQ(image.width, 1);
        EXPECT_EQ(Argb(image.GetPixel(0, 0)), 0xFFABCDEFu);
    }
}

TEST_F(ImageTest, BlitRowsConvertsAndClipsToBothPictures)
{
    VImage source;
    source.Create(3, 3, 4, 0);
    for (int y = 0; y < 3; ++y)
    {
        for (int x = 0; x < 3; ++x)
        {
            // Red is the column plus one and green the row plus one, so each pixel tells where it
            // came from and none is black.
            source.SetPixel(x, y, 0xFF000000u | (x + 1) << 16 | (y + 1) << 8);
        }
    }
    VImage destination;
    destination.Create(2, 2, 3, 0);
    // Starts left of and runs past the destination, asks for more rows and
    // columns than the source has.
    VImage::BlitRows(5, source, destination, -1, 1, 9);
    EXPECT_EQ(Argb(destination.GetPixel(0, 0)), 0xFF000000u); // row 0 untouched
    // With the left edge at -1, source column 0 falls outside and column 1 lands in column 0. Row
    // 1 of the destination receives source row 0; the rows after it are cut off.
    EXPECT_EQ(Argb(destination.GetPixel(0, 1)), 0xFF020100u); // source (1, 0)
    EXPECT_EQ(Argb(destination.GetPixel(1, 1)), 0xFF030100u); // source (2, 0)

    VImage copy;
    copy.InitFrom(source);
    // Comparing the saved bytes covers headers and pixels in one step.
    EXPECT_EQ(copy.SaveBMPToMemory(), source.SaveBMPToMemory());
}

TEST_F(ImageTest, RiffPalettesFillAPaletteOfTheSameSize)
{
    // The header is 24 bytes: tags, two sizes, a version and the entry count at byte 22. Both
    // sizes are left at zero and loading must still succeed, so the reader may not depend on them.
    std::vector<uint8_t> riff = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'P', 'A', 'L', ' ',
                                 'd', 'a', 't', 'a', 0, 0, 0, 0, 0,   3,   2,   0};
    riff.insert(riff.end(), {10, 20, 30, 1, 40, 50, 60, 2});
    VImage image;
    image.Create(1, 1, 1, 1); // two entries
    ASSERT_TRUE(image.LoadPaletteFromMemory(riff.data(), riff.size()));
    // The file has red, green, blue, flags; the picture keeps blue, green, red, 0. So 10, 20, 30,
    // 1 becomes 30, 20, 10, 0.
    EXPECT_EQ(std::vector<uint8_t>(image.palette.begin(), image.palette.end()),
              (std::vector<uint8_t>{30, 20, 10, 0, 60, 50, 40, 0}));
    VImage larger;
    larger.Create(1, 1, 1, 0); // 256 entries: left alone
    EXPECT_FALSE(larger.LoadPaletteFromMemory(riff.data(), riff.size()));
    // Only the last flags byte is missing, a value that is not even kept, yet an incomplete entry
    // is refused.
    std::vector<uint8_t> cut(riff.begin(), riff.end() - 1);
    EXPECT_FALSE(image.LoadPaletteFromMemory(cut.data(), cut.size()));
}

TEST_F(ImageTest, NesPaletteCodesAndFadeSteps)
{
    std::vector<uint8_t> riff = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'P', 'A', 'L', ' ',
                                 'd', 'a', 't', 'a', 0, 0, 0, 0, 0,   3,   64,  0};
    for (int i = 0; i < 64; ++i)
    {
        // Red (at most 189) and green differ for every entry, so a colour identifies exactly one.
        // Blue is always 51, which is 0.2 as a float.
        riff.insert(riff.end(), {static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i), 51, 255});
    }
    VNesPalette palette;
    ASSERT_TRUE(palette.LoadFromMemory(riff.data(), riff.size()));
    struct Case
    {
        uint32_t code;
        float rgba[4];
    };
    // With a top byte of 0xFF, codes 1, 2 and 3 give white and two greys, and the other code tried
    // gives black. With a top byte of 0, the code is an RGB colour looked up in the palette, and
    // magenta is the answer when there is no usable match.
    const Case cases[] = {
        {0xFF000001u, {1, 1, 1, 1}},
        {0xFF000002u, {0.667f, 0.667f, 0.667f, 1}},
        {0xFF000003u, {0.333f, 0.333f, 0.333f, 1}},
        {0xFF123456u, {0, 0, 0, 1}},
        {(17 * 3) << 16 | 17 << 8 | 51, {51 / 255.0f, 17 / 255.0f, 0.2f, 1}}, // entry 17: column 1, row 1
        {(14 * 3) << 16 | 14 << 8 | 51, {1, 0, 1, 1}},                        // column 14 is not a colour
        {0x00ABCDEF, {1, 0, 1, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        float out[4];
        palette.GetColorFloat(c.code, out);
        for (int k = 0; k < 4; ++k)
        {
            // The tolerance is a few float steps, so 0.667 must be that literal; two thirds
            // computed exactly would fail.
            EXPECT_FLOAT_EQ(out[k], c.rgba[k]);
        }
    }
    // The steps fit the level times five, rounded down and held to 0 to 4: 0.19 gives 0.95, so 0,
    // and 1.0 gives 5, held to 4. Negative levels and NaN must end at 0.
    const std::pair<float, int> fades[] = {{0.0f, 0}, {0.19f, 0}, {0.2f, 1},  {0.99f, 4},
                                           {1.0f, 4}, {7.0f, 4},  {-1.0f, 0}, {std::nanf(""), 0}};
    for (const auto& [level, step] : fades)
    {
        palette.SetFadeLevel(level);
        EXPECT_EQ(palette.GetFadeStep(), step) << level;
    }
    // Thirty bytes hold the header and one and a half of the 64 entries announced.
    EXPECT_FALSE(palette.LoadFromMemory(riff.data(), 30));
}
