// The texture registry, the DDS reader and BMP textures on the null device.
#include "DdsBytes.h"
#include "RendererFixture.h"

#include "foundation/VStreamMgr.h"
#include "platform/GraphicsResources.h"
#include "renderer/DdsReader.h"
#include "renderer/VEffect.h"
#include "renderer/VEffectParam.h"
#include "renderer/VImage.h"
#include "renderer/VTexture.h"
#include "renderer/VTextureMgr.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace
{
// Gives each test an initialised renderer on the null device and an empty folder that the stream
// manager searches, so a file written there can be opened by its bare name.
class TextureTest : public RendererFixture
{
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        ASSERT_TRUE(Init());
        // Named after the running test, so different tests never share files. Leftovers of an
        // aborted run are deleted first; otherwise a file that a test expects to be missing could
        // still be there.
        folder = fs::temp_directory_path() /
                 ("vost_tex_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        VStreamMgr::GetInstance()->AddFolderSource(folder.string().c_str());
        textures = VTextureMgr::GetInstance();
    }
    void TearDown() override
    {
        // The folder source goes away with the manager before the folder itself is deleted, so the
        // next test doesn't search this one.
        VStreamMgr::DestroyInstance();
        RendererFixture::TearDown();
        fs::remove_all(folder);
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read at once.
    void WriteFile(const char* name, const std::vector<uint8_t>& bytes)
    {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path folder;
    VTextureMgr* textures = nullptr;
};

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Tests take params[0] of table 0 to be Tex. A second parameter here would break that and the
// count check in the release test.
const char* const kEffect = R"(
texture Tex;
technique T
{
    pass P
    {
        sampler S(Tex) {}
        vertex """
in vec4 inPosition;
void main() { gl_Position = inPosition; }
"""
        fragment """
out vec4 outColor;
void main() { outColor = texture(S, vec2(0.5)); }
"""
    }
}
)";
} // namespace

// The name is the key, not the file: other.bmp is never written, yet asking for it under the
// registered name returns the first texture, raises its count to 2 and doesn't run the filter
// again.
TEST_F(TextureTest, BmpTexturesAreCountedByName)
{
    VImage image;
    image.Create(2, 2, 3, 0);
    image.SetPixel(1, 0, 0xFF102030);
    ASSERT_TRUE(image.SaveBMP((folder / "tile.bmp").string().c_str()));
    int filtered = 0;
    // The filter has no captures, so it can't see the local counter and goes through a static
    // pointer instead. The pointer is set on every run, because a repeated run would otherwise
    // write to the dead local of the previous one.
    static int* counter = nullptr;
    counter = &filtered;
    const auto filter = [](VImage& picture)
    {
        ++*counter;
        picture.SetPixel(0, 1, 0xFF0000FF);
    };
    VTexture* a = textures->GetTextureFromFile("tile.bmp", Id("Tile"), filter);
    VTexture* b = textures->GetTextureFromFile("other.bmp", Id("Tile"), filter);
    EXPECT_EQ(a, b);
    EXPECT_EQ(filtered, 1);
    EXPECT_EQ(textures->GetCount(Id("Tile")), 2);
    ASSERT_NE(a->GetDeviceTexture(), nullptr);
    EXPECT_EQ(a->width, 2);
    EXPECT_EQ(a->levels, 1);
    int32_t pitch = 0;
    const uint8_t* bits = a->LockPixels(&pitch);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[4], 0x30); // (1, 0): blue, green, red, alpha
    EXPECT_EQ(bits[6], 0x10);
    EXPECT_EQ(bits[7], 0xFF);
    // Rows are pitch bytes apart, so (0, 1) starts at bits[pitch]. The file held no such pixel,
    // which shows that the filter ran before the upload.
    EXPECT_EQ(bits[pitch + 0], 0xFF); // the filter's blue at (0, 1)
    a->UnlockPixels();
    // Two requests need two releases: 2 to 1 keeps the entry, 1 to 0 removes it. The pointers a
    // and b must not be used after that.
    textures->ReleaseTexture(Id("Tile"));
    EXPECT_NE(textures->FindTexture(Id("Tile")), nullptr);
    textures->ReleaseTexture(Id("Tile"));
    EXPECT_EQ(textures->FindTexture(Id("Tile")), nullptr);
    textures->ReleaseTexture(Id("Tile")); // unregistered: nothing
    EXPECT_EQ(textures->GetTextureFromFile(nullptr, Id("None")), nullptr);
}

// The same bytes are written under both names, so only the ending can make the difference: the
// upper-case one is registered but gets no device texture.
TEST_F(TextureTest, FileEndingsAreComparedExactly)
{
    std::vector<uint8_t> dds = DdsHeader({});
    dds.resize(dds.size() + 64, 0x7F);
    WriteFile("upper.DDS", dds);
    WriteFile("lower.dds", dds);
    VTexture* upper = textures->GetTextureFromFile("upper.DDS", Id("Upper"));
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper->GetDeviceTexture(), nullptr);
    VTexture* lower = textures->GetTextureFromFile("lower.dds", Id("Lower"));
    ASSERT_NE(lower->GetDeviceTexture(), nullptr);
    EXPECT_EQ(lower->GetDeviceTexture()->GetFormat(), platform::PixelFormat::A8R8G8B8);
    VTexture* missing = textures->GetTextureFromFile("missing.dds", Id("Missing"));
    ASSERT_NE(missing, nullptr); // registered, without device texture
    EXPECT_EQ(missing->GetDeviceTexture(), nullptr);
    // A failed read still takes a reference, so it has to be released like any other.
    EXPECT_EQ(textures->GetCount(Id("Missing")), 1);
}

// Each case is read twice, once by ReadDds alone and once through LoadDds, so the parsed values
// and the device texture are held to the same expectations.
TEST_F(TextureTest, DdsFormsAndLevels)
{
    struct Case
    {
        const char* name;
        DdsSpec spec;
        // Bytes that follow the header, covering every level and face.
        size_t dataBytes;
        platform::PixelFormat format;
        int levels;
        bool cube;
    };
    // DXT data comes in blocks of 4x4 pixels, 8 bytes each for DXT1 and 16 for DXT3 and DXT5, and
    // a smaller level still takes a whole block. For DXT3 at 8x4 with three levels, 8x4 is 2
    // blocks and 4x2 and 2x1 are 1 each, so 4 * 16 = 64 bytes. The row without the mip flag states
    // 3 levels but must be read as 1.
    const Case cases[] = {
        {"DXT1", {8, 8, 1, false, false, "DXT1"}, 4 * 8, platform::PixelFormat::Dxt1, 1, false},
        {"DXT3 with mips",
         {8, 4, 3, true, false, "DXT3"},
         (2 + 1 + 1) * 16,
         platform::PixelFormat::Dxt3,
         3,
         false},
        {"DXT5 cube", {4, 4, 1, false, true, "DXT5"}, 6 * 16, platform::PixelFormat::Dxt5, 1, true},
        {"count without the flag",
         {4, 4, 3, false, false, nullptr, 32},
         64,
         platform::PixelFormat::A8R8G8B8,
         1,
         false},
        {"RGB 24", {2, 2, 1, false, false, nullptr, 24}, 12, platform::PixelFormat::X8R8G8B8, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = DdsHeader(c.spec);
        // Only the amount of data matters here. The next test checks how pixel bytes are copied.
        for (size_t i = 0; i < c.dataBytes; ++i)
        {
            bytes.push_back(static_cast<uint8_t>(i * 7));
        }
        DdsImage image;
        std::string error;
        ASSERT_TRUE(ReadDds(bytes.data(), bytes.size(), image, error)) << error;
        EXPECT_EQ(image.format, c.format);
        EXPECT_EQ(image.levels, c.levels);
        EXPECT_EQ(image.cube, c.cube);
        VTexture texture;
        ASSERT_TRUE(VTextureMgr::LoadDds(texture, bytes.data(), bytes.size(), c.name));
        ASSERT_NE(texture.GetDeviceTexture(), nullptr);
        EXPECT_EQ(texture.GetDeviceTexture()->GetLevelCount(), c.levels);
        EXPECT_EQ(texture.cube, c.cube);
        EXPECT_EQ(texture.width, static_cast<int32_t>(c.spec.width));
    }
}

// Two pixels of 3 bytes each: the second starts at byte 3 in the file but at byte 4 in the
// texture. The fourth byte isn't compared.
TEST_F(TextureTest, TwentyFourBitDdsIsExpandedToFourBytes)
{
    std::vector<uint8_t> bytes = DdsHeader({2, 1, 1, false, false, nullptr, 24});
    bytes.insert(bytes.end(), {1, 2, 3, 4, 5, 6});
    VTexture texture;
    ASSERT_TRUE(VTextureMgr::LoadDds(texture, bytes.data(), bytes.size(), "rgb24"));
    const uint8_t* bits = texture.LockPixels();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(bits, bits + 3), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(std::vector<uint8_t>(bits + 4, bits + 7), (std::vector<uint8_t>{4, 5, 6}));
    texture.UnlockPixels();
}

// Each builder starts from a header and spoils one thing. Where the header is at fault, enough
// pixel data is added that a short file can't be the reason for the refusal.
TEST_F(TextureTest, DamagedDdsFilesAreRefused)
{
    struct Case
    {
        const char* name;
        std::function<std::vector<uint8_t>()> build;
    };
    // The short rows miss by whole blocks. DXT1 at 8x8 with four levels needs 32 + 8 + 8 + 8 = 56
    // bytes and gets 40; the DXT1 cube needs 6 * 8 = 48 and gets 40, one face too few.
    const Case cases[] = {
        {"empty", [] { return std::vector<uint8_t>(); }},
        {"header cut",
         []
         {
             auto b = DdsHeader({});
             b.resize(100);
             return b;
         }},
        {"bad magic",
         []
         {
             auto b = DdsHeader({});
             b[0] = 'X';
             b.resize(b.size() + 64);
             return b;
         }},
        {"unknown compression",
         []
         {
             auto b = DdsHeader({4, 4, 1, false, false, "ATI2"});
             b.resize(b.size() + 16);
             return b;
         }},
        {"16-bit RGB",
         []
         {
             auto b = DdsHeader({4, 4, 1, false, false, nullptr, 16});
             b.resize(b.size() + 32);
             return b;
         }},
        {"neither compressed nor RGB",
         []
         {
             DdsSpec s;
             s.rgbFlag = false;
             auto b = DdsHeader(s);
             b.resize(b.size() + 64);
             return b;
         }},
        {"levels cut short",
         []
         {
             auto b = DdsHeader({8, 8, 4, true, false, "DXT1"});
             b.resize(b.size() + 4 * 8 + 8); // the last two levels are missing
             return b;
         }},
        {"cube faces cut short",
         []
         {
             auto b = DdsHeader({4, 4, 1, false, true, "DXT1"});
             b.resize(b.size() + 5 * 8);
             return b;
         }},
        {"zero width",
         []
         {
             auto b = DdsHeader({0, 4, 1, false, false, "DXT1"});
             b.resize(b.size() + 8);
             return b;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = c.build();
        VTexture texture;
        // Drops older lines, so that log.back() can only come from this load.
        TakeLog();
        EXPECT_FALSE(VTextureMgr::LoadDds(texture, bytes.data(), bytes.size(), "bad.dds"));
        EXPECT_EQ(texture.GetDeviceTexture(), nullptr);
        const std::vector<std::string> log = TakeLog();
        ASSERT_FALSE(log.empty());
        // rfind with position 0 tests for a prefix. The reason that follows differs from case to
        // case and is left open.
        EXPECT_EQ(log.back().rfind("VTextureMgr: 'bad.dds' refused: ", 0), 0u) << log.back();
    }
}

// Releasing the last reference while a parameter still holds the texture must empty that parameter
// and log a warning. The warning names the texture, the parameter and the effect, and says whether
// that effect is the current one.
TEST_F(TextureTest, ReleasingABoundTextureUnbindsItWithTheWarning)
{
    std::string errors;
    VEffect effect(Id("Gui"), kEffect, std::strlen(kEffect), "gui.fxo");
    ASSERT_NE(effect.GetEffectObject(), nullptr);
    const VEffectParamTable& table = effect.GetTable(0);
    ASSERT_EQ(table.params.count, 1u);
    VEffectParam* param = table.params[0];
    VTexture* texture = textures->GetBlankTexture(2, 2, Id("Panel"));
    renderer->currentEffect = effect.GetEffectObject();
    param->SetTexture(Id("Panel"));
    EXPECT_EQ(effect.GetEffectObject()->GetTexture(param->handle), texture->GetDeviceTexture());
    TakeLog();
    textures->ReleaseTexture(Id("Panel"));
    EXPECT_EQ(effect.GetEffectObject()->GetTexture(param->handle), nullptr);
    EXPECT_TRUE(Contains(
        TakeLog(),
        "WARNING: Texture 'Panel' pending deletion is referenced by param 'Tex' in active shader 'Gui'"));

    // Another effect current: "inactive"; a parameter set to the NULL name is not tracked.
    textures->GetBlankTexture(2, 2, Id("Panel"));
    // The first release emptied the parameter, so the new texture of the same name has to be bound
    // again.
    param->SetTexture(Id("Panel"));
    // Cleared after the binding and before the release: the word in the warning depends on the
    // effect that is current when the texture is released.
    renderer->currentEffect = nullptr;
    textures->ReleaseTexture(Id("Panel"));
    EXPECT_TRUE(Contains(
        TakeLog(),
        "WARNING: Texture 'Panel' pending deletion is referenced by param 'Tex' in inactive shader 'Gui'"));
    textures->GetBlankTexture(2, 2, Id("Panel"));
    renderer->currentEffect = effect.GetEffectObject();
    param->SetTexture(Id("Panel"));
    param->SetTexture(HashedString());
    EXPECT_EQ(effect.GetEffectObject()->GetTexture(param->handle), nullptr);
    textures->ReleaseTexture(Id("Panel"));
    EXPECT_TRUE(TakeLog().empty());
    // The effect is a local and dies before TearDown, so the renderer must not keep pointing at
    // it.
    renderer->currentEffect = nullptr;
}

// A 3x1 image with one byte per pixel goes through its palette of four bytes per entry. Pixel 2
// holds index 5, whose green is palette byte 5 * 4 + 1 = 21, and it arrives at texture byte 2 * 4
// + 1 = 9. Alpha comes out as 255 although the test never sets it in the palette.
TEST_F(TextureTest, ImagesBecomeTexturesOfTheirSize)
{
    VImage image;
    image.Create(3, 1, 1, 0);
    image.palette[5 * 4 + 1] = 200; // entry 5: green
    image.rows[2] = 5;
    VTexture* texture = textures->GetTextureFromImage(image, Id("FromImage"));
    EXPECT_EQ(texture->width, 3);
    int32_t pitch = 0;
    const uint8_t* bits = texture->LockPixels(&pitch);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[2 * 4 + 1], 200);
    EXPECT_EQ(bits[2 * 4 + 3], 255);
    texture->UnlockPixels();
    // The texture still has its one reference here; DestroyAll empties the registry whatever the
    // counts are.
    textures->DestroyAll();
    EXPECT_EQ(textures->GetTextureCount(), 0u);
}

// Registering on first use only counts the name. The file is read or the blank filled by the first
// lookup, whether through a parameter or FindTexture.
TEST_F(TextureTest, TexturesOnFirstUseAreReadWhenABindingFirstLooksThemUp)
{
    VImage image;
    image.Create(4, 2, 3, 0);
    ASSERT_TRUE(image.SaveBMP((folder / "late.bmp").string().c_str()));
    static int filtered = 0;
    // The static outlives the test, so a repeated run needs it set back.
    filtered = 0;
    const auto filter = [](VImage&) { ++filtered; };
    const int liveBefore = device->GetLiveResourceCount();
    textures->GetTextureFromFileOnFirstUse("late.bmp", Id("Late"), filter);
    // The name is already waiting, so this only raises the count to 2; ignored.bmp doesn't exist
    // and must never be asked for.
    textures->GetTextureFromFileOnFirstUse("ignored.bmp", Id("Late"), filter);
    int blankFills = 0;
    textures->GetBlankTextureOnFirstUse(8, 1, Id("Table"),
                                        [&](VTexture& t)
                                        {
                                            ++blankFills;
                                            // Looking itself up while being filled gives itself, made.
                                            EXPECT_EQ(textures->FindTexture(Id("Table")), &t);
                                            EXPECT_EQ(t.width, 8);
                                        });
    EXPECT_EQ(textures->GetCount(Id("Late")), 2);
    EXPECT_EQ(textures->GetTextureCount(), 2u);
    EXPECT_TRUE(textures->IsWaitingForFirstUse(Id("Late")));
    EXPECT_EQ(filtered, 0);
    EXPECT_EQ(device->GetLiveResourceCount(), liveBefore) << "nothing made on the device yet";

    // A draw's parameter bound to the name reads the file, once.
    VEffect effect(Id("Gui"), kEffect, std::strlen(kEffect), "gui.fxo");
    VEffectParam* param = effect.GetTable(0).params[0];
    renderer->currentEffect = effect.GetEffectObject();
    param->SetTexture(Id("Late"));
    EXPECT_FALSE(textures->IsWaitingForFirstUse(Id("Late")));
    EXPECT_EQ(filtered, 1);
    VTexture* late = textures->FindTexture(Id("Late"));
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->width, 4);
    EXPECT_EQ(effect.GetEffectObject()->GetTexture(param->handle), late->GetDeviceTexture());
    // A normal request for the name finds the texture already made and takes a third reference
    // without filtering again.
    EXPECT_EQ(textures->GetTextureFromFile("late.bmp", Id("Late")), late);
    EXPECT_EQ(filtered, 1);
    param->SetTexture(HashedString());
    renderer->currentEffect = nullptr;

    // A plain lookup is a first use too and runs the fill; the second lookup must not run it
    // again.
    ASSERT_NE(textures->FindTexture(Id("Table")), nullptr);
    textures->FindTexture(Id("Table"));
    EXPECT_EQ(blankFills, 1);

    // Released before any use: gone without ever being read.
    textures->GetTextureFromFileOnFirstUse("late.bmp", Id("Unused"), filter);
    textures->ReleaseTexture(Id("Unused"));
    EXPECT_EQ(textures->GetCount(Id("Unused")), 0);
    EXPECT_EQ(filtered, 1);
    // Three references: two from the requests on first use and one from GetTextureFromFile.
    // Lookups and bindings took none.
    for (int i = 0; i < 3; ++i)
    {
        textures->ReleaseTexture(Id("Late"));
    }
    textures->ReleaseTexture(Id("Table"));
    EXPECT_EQ(textures->GetTextureCount(), 0u);
}
