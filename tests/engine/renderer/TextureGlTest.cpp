// DDS textures uploaded through the renderer on the OpenGL device (Mesa's
// software renderer on SDL's offscreen driver) and sampled back.
#include "DdsBytes.h"
#include "GlRendererRig.h"

#include "foundation/VCoreApp.h"
#include "platform/GraphicsDevice.h"
#include "renderer/MeshBuilders.h"
#include "renderer/VEffect.h"
#include "renderer/VImage.h"
#include "renderer/VRenderTarget.h"
#include "renderer/VRenderableInterface.h"
#include "renderer/VRenderer.h"
#include "renderer/VTexture.h"
#include "renderer/VTextureMgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#if defined(VOST_TEST_HAVE_SDL)

namespace
{
// Shows that DDS data keeps its colours on the way from file bytes to a shader's sampler. The
// tests build the bytes in memory, load them with LoadDds and call Sample, which draws the texture
// over a 4 x 4 target and returns one pixel to compare. Flat reads an explicit mip level with
// point filtering, so no neighbouring texel or level mixes in; Cube looks along one constant
// direction, so the whole target shows a single face. SetUp opens the rig first, as the effect,
// the quad and the target are created on its device.
const char* const kEffect = R"(
texture Tex;
textureCube Sky;
float Lod;
float3 Dir;
technique Flat
{
    pass P
    {
        CullMode = None;
        ZEnable = false;
        sampler S(Tex) { MinFilter = Point; MagFilter = Point; MipFilter = Point; }
        vertex """
in vec4 inPosition;
in vec2 inTexCoord0;
out vec2 uv;
void main() { gl_Position = inPosition; uv = inTexCoord0; }
"""
        fragment """
in vec2 uv;
out vec4 outColor;
void main() { outColor = textureLod(S, uv, Lod); }
"""
    }
}
technique Cube
{
    pass P
    {
        CullMode = None;
        ZEnable = false;
        sampler C(Sky) {}
        vertex """
in vec4 inPosition;
void main() { gl_Position = inPosition; }
"""
        fragment """
out vec4 outColor;
void main() { outColor = texture(C, Dir); }
"""
    }
}
)";

class TextureGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a usable OpenGL device the tests are skipped, not failed. TearDown still runs
        // then, with effect and target empty.
        if (!rig.Open(4, 4))
        {
            GTEST_SKIP() << rig.error;
        }
        renderer = rig.renderer;
        effect =
            std::make_unique<VEffect>(HashedString::FromText("Sampler"), kEffect, std::strlen(kEffect), "s");
        ASSERT_NE(effect->GetEffectObject(), nullptr);
        BuildScreenQuad(&quad, 4, 4);
        target = std::make_unique<VRenderTarget>(HashedString(), 4, 4);
    }

    void TearDown() override
    {
        // Geometry, target and effect are given up before the rig closes, while the device they
        // were made on still exists.
        quad.ReleaseGeometry();
        target.reset();
        effect.reset();
        rig.Close();
    }

    // The colour at the target's centre after drawing the texture over it.
    uint32_t Sample(VTexture& texture, const char* technique, float lod = 0, platform::Vector4 dir = {})
    {
        platform::GraphicsDevice* device = renderer->GetDevice();
        platform::Effect* fx = effect->GetEffectObject();
        device->SetRenderTarget(0, target->GetSurface());
        // Opaque black differs from the colours the tests expect, so a quad that was not drawn
        // shows up as a mismatch.
        device->Clear(platform::kClearTarget, 0xFF000000u, 1.0f, 0);
        fx->SetTechnique(fx->GetTechniqueByName(technique));
        fx->SetTexture(fx->GetParameterByName(std::string(technique) == "Cube" ? "Sky" : "Tex"),
                       texture.GetDeviceTexture());
        fx->SetFloat(fx->GetParameterByName("Lod"), lod);
        fx->SetVector(fx->GetParameterByName("Dir"), dir);
        int passes = 0;
        fx->Begin(passes);
        fx->BeginPass(0);
        // The pass was begun on the effect object directly, not through the renderer, so the
        // renderer's remembered bindings are dropped before the quad draws.
        renderer->ForgetBindings();
        quad.Draw(renderer, nullptr);
        fx->EndPass();
        fx->End();
        std::vector<uint8_t> pixels;
        // An ASSERT returns without a value and so cannot be used in a function that returns one.
        EXPECT_TRUE(device->ReadPixels(target->GetSurface(), pixels));
        // The counter keeps the pictures of one test apart, as in Flat0.bmp and Flat1.bmp.
        gltest::DumpBmp(pixels, 4, 4, technique + std::to_string(dumps++) + ".bmp", true);
        uint32_t centre = 0;
        // Byte offset 20 is pixel (1, 1) of the 4-wide picture, four bytes to a pixel.
        std::memcpy(&centre, pixels.data() + (1 * 4 + 1) * 4, 4);
        return centre;
    }

    gltest::GlRendererRig rig;
    VRenderer* renderer = nullptr;
    std::unique_ptr<VEffect> effect;
    std::unique_ptr<VRenderTarget> target;
    VRenderableInterface quad;
    int dumps = 0;
};

// Writes the lowest byte first, the order of blue, green, red in memory: 0x302010 becomes 10 20
// 30. Alpha follows only with four bytes per pixel.
std::vector<uint8_t> Solid(uint32_t argb, int pixels, int bytesPerPixel)
{
    std::vector<uint8_t> out;
    for (int i = 0; i < pixels; ++i)
    {
        out.push_back(static_cast<uint8_t>(argb));
        out.push_back(static_cast<uint8_t>(argb >> 8));
        out.push_back(static_cast<uint8_t>(argb >> 16));
        if (bytesPerPixel == 4)
        {
            out.push_back(static_cast<uint8_t>(argb >> 24));
        }
    }
    return out;
}
} // namespace

TEST_F(TextureGlTest, EveryDdsFormSamplesItsColour)
{
    struct Case
    {
        const char* fourCC;
        uint16_t colour565;
        uint32_t expected;
    };
    // The 565 colours set whole channels to their maximum, so they widen to 8 bits without
    // rounding: 0xF800 is five red bits and becomes FF0000, and 0xFFE0 is red plus green, yellow.
    const Case cases[] = {
        {"DXT1", 0xF800, 0xFFFF0000}, {"DXT2", 0x07E0, 0xFF00FF00}, {"DXT3", 0x001F, 0xFF0000FF},
        {"DXT4", 0xFFE0, 0xFFFFFF00}, {"DXT5", 0x07FF, 0xFF00FFFF},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fourCC);
        std::vector<uint8_t> bytes = DdsHeader({4, 4, 1, false, false, c.fourCC});
        // A DXT1 block is colour alone. In the other forms an alpha block comes before the colour
        // block, so the order of these two appends matters.
        if (std::string(c.fourCC) != "DXT1")
        {
            // The digit of the name tells the alpha forms apart: DXT2 and DXT3 store explicit
            // alpha, DXT4 and DXT5 interpolated alpha.
            AppendOpaqueAlpha(bytes, c.fourCC[3] >= '4');
        }
        AppendColourBlock(bytes, c.colour565);
        VTexture texture;
        ASSERT_TRUE(VTextureMgr::LoadDds(texture, bytes.data(), bytes.size(), c.fourCC));
        EXPECT_EQ(Sample(texture, "Flat"), c.expected);
    }
    struct RgbCase
    {
        uint32_t bits;
        uint32_t colour;
        uint32_t expected;
    };
    // The 24-bit form stores no alpha and has to sample as opaque, so 0x302010 is expected as
    // 0xFF302010.
    for (const RgbCase& c : {RgbCase{32, 0xFFC08040, 0xFFC08040}, RgbCase{24, 0x302010, 0xFF302010}})
    {
        SCOPED_TRACE(c.bits);
        std::vector<uint8_t> bytes = DdsHeader({4, 4, 1, false, false, nullptr, c.bits});
        const std::vector<uint8_t> data = Solid(c.colour, 16, static_cast<int>(c.bits / 8));
        bytes.insert(bytes.end(), data.begin(), data.end());
        VTexture texture;
        ASSERT_TRUE(VTextureMgr::LoadDds(texture, bytes.data(), bytes.size(), "rgb"));
        EXPECT_EQ(Sample(texture, "Flat"), c.expected);
    }
}

TEST_F(TextureGlTest, MipLevelsAndCubeFacesKeepTheirOwnColours)
{
    std::vector<uint8_t> mips = DdsHeader({4, 4, 3, true, false, nullptr, 32});
    // The levels follow each other from the largest down: 4 x 4, 2 x 2 and 1 x 1 pixels. A colour
    // of its own for each shows which level was read.
    for (const auto& [colour, pixels] :
         {std::pair{0xFFFF0000u, 16}, std::pair{0xFF00FF00u, 4}, std::pair{0xFF0000FFu, 1}})
    {
        const std::vector<uint8_t> data = Solid(colour, pixels, 4);
        mips.insert(mips.end(), data.begin(), data.end());
    }
    VTexture texture;
    ASSERT_TRUE(VTextureMgr::LoadDds(texture, mips.data(), mips.size(), "mips"));
    EXPECT_EQ(Sample(texture, "Flat", 0), 0xFFFF0000u);
    EXPECT_EQ(Sample(texture, "Flat", 1), 0xFF00FF00u);
    EXPECT_EQ(Sample(texture, "Flat", 2), 0xFF0000FFu);

    // Faces are stored in the order +x, -x, +y, -y, +z, -z, the same order as the directions
    // below. With six different colours, two swapped faces would be noticed.
    const uint32_t faces[6] = {0xFF110000, 0xFF220000, 0xFF003300, 0xFF004400, 0xFF000055, 0xFF000066};
    std::vector<uint8_t> cube = DdsHeader({1, 1, 1, false, true, nullptr, 32});
    for (uint32_t colour : faces)
    {
        const std::vector<uint8_t> data = Solid(colour, 1, 4);
        cube.insert(cube.end(), data.begin(), data.end());
    }
    VTexture sky;
    ASSERT_TRUE(VTextureMgr::LoadDds(sky, cube.data(), cube.size(), "cube"));
    const platform::Vector4 dirs[6] = {{1, 0, 0, 0},  {-1, 0, 0, 0}, {0, 1, 0, 0},
                                       {0, -1, 0, 0}, {0, 0, 1, 0},  {0, 0, -1, 0}};
    for (int f = 0; f < 6; ++f)
    {
        EXPECT_EQ(Sample(sky, "Cube", 0, dirs[f]), faces[f]) << "face " << f;
    }
}

#endif
