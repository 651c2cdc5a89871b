// The OpenGL backend on SDL's offscreen driver (Mesa's software renderer in CI).
#include "engine/platform/GlDeviceRig.h"
#include "engine/platform/TempFolder.h"

#include "platform/Backend.h"
#include "platform/EffectBuild.h"
#include "platform/GraphicsDxt.h"
#include "platform/GraphicsSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#if defined(VOST_TEST_HAVE_SDL)

using namespace platform;

namespace
{
// Four techniques of one pass each, so creating this effect builds four programs, a number the
// cache test relies on. wvpMat starts as the identity and Tint as white, so a test that sets
// neither sees its quad unmoved and in its own colour. Culled leaves out the matrix, and Textured
// uses point filtering so that a pixel shows one texel unmixed.
const char* const kEffect = R"(
float4x4 wvpMat = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1};
float4 Tint = {1, 1, 1, 1};
float3 Dir;
texture Tex;
textureCube Sky;

technique Colour
{
    pass P
    {
        CullMode = None;
        vertex """
in vec4 inPosition;
in vec4 inColor;
out vec4 vColor;
void main() { gl_Position = inPosition * wvpMat; vColor = inColor; }
"""
        fragment """
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor * Tint; }
"""
    }
}
technique Culled
{
    pass P
    {
        CullMode = CW;
        vertex """
in vec4 inPosition;
in vec4 inColor;
out vec4 vColor;
void main() { gl_Position = inPosition; vColor = inColor; }
"""
        fragment """
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
"""
    }
}
technique Textured
{
    pass P
    {
        CullMode = None;
        sampler S(Tex) { MinFilter = Point; MagFilter = Point; AddressU = Clamp; AddressV = Clamp; }
        vertex """
in vec4 inPosition;
in vec2 inTexCoord0;
out vec2 uv;
void main() { gl_Position = inPosition; uv = inTexCoord0; }
"""
        fragment """
in vec2 uv;
out vec4 outColor;
void main() { outColor = texture(S, uv); }
"""
    }
}
technique Cube
{
    pass P
    {
        CullMode = None;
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

// Opens a 32 by 32 device for each test and gives it one effect and the buffers of a single quad.
// A test picks a target with Target, fills the buffers with Quad, draws with Draw, then reads the
// result with ReadPixels and checks it, often through Pixel. SetUp builds everything anew, so
// states set by one test do not reach the next.
class GlGraphicsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping returns from SetUp and the test body does not run, but gtest still calls
        // TearDown, which puts the null backend back.
        if (!rig.Open(32, 32))
        {
            GTEST_SKIP() << rig.error;
        }
        device = rig.device.get();
        std::string error;
        effect = device->CreateEffect(kEffect, std::strlen(kEffect), error);
        ASSERT_NE(effect, nullptr) << error;
        // Each attribute has a stream of its own, matched by the three SetStreamSource calls in
        // Quad.
        const VertexElement elements[] = {{0, VertexType::Float3, VertexUsage::Position, 0},
                                          {1, VertexType::Color, VertexUsage::Color, 0},
                                          {2, VertexType::Float2, VertexUsage::TexCoord, 0}};
        declaration = device->CreateVertexDeclaration(elements, 3);
        // Room for four vertices: 12 bytes of position, 4 of packed colour and 8 of texture
        // coordinates each.
        positions = device->CreateVertexBuffer(4 * 12, true);
        colours = device->CreateVertexBuffer(4 * 4, true);
        uvs = device->CreateVertexBuffer(4 * 8, true);
        indices = gltest::QuadIndices(*device);
        ASSERT_NE(indices, nullptr);
    }

    void TearDown() override
    {
        // Everything made on the device goes before rig.Close destroys the device. Resetting an
        // empty pointer does nothing, so this also serves a SetUp that stopped early.
        effect.reset();
        declaration.reset();
        positions.reset();
        colours.reset();
        uvs.reset();
        indices.reset();
        rig.Close();
    }

    // A quad from (x0, y0) to (x1, y1) in clip space at depth z, wound
    // clockwise on screen unless reversed, in one packed ARGB colour.
    void Quad(float x0, float y0, float x1, float y1, float z, uint32_t argb, bool reversed = false,
              float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1)
    {
        // The corners run top left, top right, bottom right, bottom left. With the indices 0-1-2
        // and 0-2-3 both triangles turn clockwise on screen.
        float p[12] = {x0, y1, z, x1, y1, z, x1, y0, z, x0, y0, z};
        float t[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
        // Swapping x and y of vertices 1 and 3 turns the winding around and leaves the covered
        // area the same; z is equal at all corners and needs no swap. The texture coordinates stay
        // where they were, so they no longer match the corners of a reversed quad.
        if (reversed)
        {
            std::swap(p[3], p[9]);
            std::swap(p[4], p[10]);
        }
        uint8_t* bytes = nullptr;
        ASSERT_TRUE(positions->Lock(0, 0, bytes, true));
        std::memcpy(bytes, p, sizeof(p));
        positions->Unlock();
        ASSERT_TRUE(colours->Lock(0, 0, bytes, true));
        // All four vertices get the same colour, so interpolation leaves the quad flat and any
        // covered pixel can be compared exactly.
        for (int i = 0; i < 4; ++i)
        {
            std::memcpy(bytes + i * 4, &argb, 4);
        }
        colours->Unlock();
        ASSERT_TRUE(uvs->Lock(0, 0, bytes, true));
        std::memcpy(bytes, t, sizeof(t));
        uvs->Unlock();
        device->SetVertexDeclaration(declaration.get());
        // The strides 12, 4 and 8 are the per-vertex sizes the buffers were made with.
        device->SetStreamSource(0, positions.get(), 0, 12);
        device->SetStreamSource(1, colours.get(), 0, 4);
        device->SetStreamSource(2, uvs.get(), 0, 8);
        device->SetIndices(indices.get());
    }

    // The technique is set before DrawQuadPasses begins the effect. An ASSERT that fails in here
    // returns only from this helper, and the calling test goes on.
    void Draw(const char* technique)
    {
        ASSERT_TRUE(effect->SetTechnique(effect->GetTechniqueByName(technique)));
        ASSERT_TRUE(gltest::DrawQuadPasses(*effect, *device));
    }

    // Reads one pixel of a four-byte format from tightly packed rows. The bytes lie as blue,
    // green, red, alpha, which on a little-endian machine load as 0xAARRGGBB, the same form Quad
    // and Clear take. In a 16 wide image, pixel (3, 2) starts at byte (2 * 16 + 3) * 4 = 140.
    static uint32_t Pixel(const std::vector<uint8_t>& bgra, int width, int x, int y)
    {
        uint32_t v = 0;
        std::memcpy(&v, bgra.data() + (static_cast<size_t>(y) * width + x) * 4, 4);
        return v;
    }

    // Makes a one-level texture and binds it as the render target. The device is handed only the
    // surface, so the caller must hold on to the returned texture while it draws and reads.
    std::unique_ptr<GraphicsTexture> Target(int w, int h, PixelFormat format = PixelFormat::A8R8G8B8)
    {
        auto t = device->CreateTexture(w, h, 1, kUsageRenderTarget, format, Pool::Default);
        EXPECT_NE(t, nullptr);
        device->SetRenderTarget(0, t->GetSurface(0));
        return t;
    }

    // Declared before the resources below: members are destroyed in reverse order, so the device
    // outlives what was made on it even if TearDown did not release it.
    gltest::GlDeviceRig rig;
    // Borrowed from the rig, which owns it; it must not be used after rig.Close.
    GraphicsDevice* device = nullptr;
    std::unique_ptr<Effect> effect;
    std::unique_ptr<VertexDeclaration> declaration;
    std::unique_ptr<VertexBuffer> positions;
    std::unique_ptr<VertexBuffer> colours;
    std::unique_ptr<VertexBuffer> uvs;
    std::unique_ptr<IndexBuffer> indices;
};
} // namespace

TEST_F(GlGraphicsTest, GeometryLandsOnTheRightPixels)
{
    // Wider than high, so that swapped axes or upside-down rows would put the quad on other pixels
    // than expected.
    auto target = Target(16, 8);
    device->Clear(kClearTarget, 0xff000000, 1.0f, 0);
    // Left quarter, top half: pixels 0-3 of rows 0-3 (top-left origin, y up in clip space).
    Quad(-1.0f, 0.0f, -0.5f, 1.0f, 0.5f, 0xff204080);
    Draw("Colour");
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(device->ReadPixels(target->GetSurface(0), pixels));
    for (int y = 0; y < 8; ++y)
    {
        for (int x = 0; x < 16; ++x)
        {
            uint32_t want = x < 4 && y < 4 ? 0xff204080u : 0xff000000u;
            EXPECT_EQ(Pixel(pixels, 16, x, y), want) << x << "," << y;
        }
    }
}

TEST_F(GlGraphicsTest, RowVectorMatricesAndTheViewport)
{
    auto target = Target(16, 16);
    device->Clear(kClearTarget, 0xff000000, 1.0f, 0);
    // Translation in the fourth row moves the quad right by half the width.
    Matrix4 m;
    // Element 12 is the first of the fourth row. With the vector on the left of the product, it is
    // multiplied by w and added to x.
    m.m[12] = 1.0f;
    effect->SetMatrix(effect->GetParameterByName("wvpMat"), m);
    device->SetViewport({0, 8, 16, 8, 0.0f, 1.0f}); // bottom half
    Quad(-1.0f, -1.0f, 0.0f, 1.0f, 0.5f, 0xffffffff);
    Draw("Colour");
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(device->ReadPixels(target->GetSurface(0), pixels));
    // The quad ran from x = -1 to 0 and now runs from 0 to 1, which is columns 8 to 15 of 16. The
    // viewport's y counts from the top, so rows 8 to 15 are drawn and row 7 stays black.
    EXPECT_EQ(Pixel(pixels, 16, 7, 12), 0xff000000u);
    EXPECT_EQ(Pixel(pixels, 16, 8, 12), 0xffffffffu);
    EXPECT_EQ(Pixel(pixels, 16, 15, 8), 0xffffffffu);
    EXPECT_EQ(Pixel(pixels, 16, 15, 7), 0xff000000u); // the top half is outside the viewport
}

TEST_F(GlGraphicsTest, ClockwiseTrianglesAreCulled)
{
    auto target = Target(4, 4);
    device->Clear(kClearTarget, 0xff000000, 1.0f, 0);
    Quad(-1, -1, 1, 1, 0.5f, 0xffff0000); // clockwise on screen
    Draw("Culled");
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(device->ReadPixels(target->GetSurface(0), pixels));
    EXPECT_EQ(Pixel(pixels, 4, 1, 1), 0xff000000u);
    // No clear is needed in between: the first quad left the target black, so red can come only
    // from this one.
    Quad(-1, -1, 1, 1, 0.5f, 0xffff0000, true); // counter-clockwise
    Draw("Culled");
    ASSERT_TRUE(device->ReadPixels(target->GetSurface(0), pixels));
    EXPECT_EQ(Pixel(pixels, 4, 1, 1), 0xffff0000u);
}

TEST_F(GlGraphicsTest, DepthTestKeepsTheNearerQuad)
{
    auto target = Target(4, 4);
    auto depth = device->CreateDepthStencilSurface(4, 4, PixelFormat::D24S8);
    ASSERT_NE(depth, nullptr);
    // Given the same 4 by 4 size as the colour target it is used with.
    device->SetDepthStencilSurface(depth.get());
    device->SetRenderState(RenderState::ZEnable, 1);
    device->SetRenderState(RenderState::ZFunc, static_cast<uint32_t>(CompareFunc::LessEqual));
    device->Clear(kClearTarget | kClearDepth | kClearStencil, 0xff000000, 1.0f, 0);
    // The nearer quad goes first. In the other order it would simply paint over the farther one,
    // and the test would pass without any depth test.
    Quad(-1, -1, 1, 1, 0.25f, 0xff00ff00);
    Draw("Colour");
    Quad(-1, -1, 1, 1, 0.75f, 0xffff0000); // farther: hidden
    Draw("Colour");
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(device->ReadPixels(target->GetSurface(0), pixels));
    EXPECT_EQ(Pixel(pixels, 4, 2, 2), 0xff00ff00u);
    // Unbound before the local surface is destroyed at the end of the test.
    device->SetDepthStencilSurface(nullptr);
}

TEST_F(GlGraphicsTest, BlendingWithSourceAlpha)
{
    auto target = Target(2, 2);
    device->Clear(kClearTarget, 0xff0000ff, 1.0f, 0);
    // Supplies the blend factors, as the test itself only switches blending on. It comes first so
    // that the two states set below are not overwritten by the defaults.
    SetRendererDefaultStates(*device);
    device->SetRenderState(RenderState::ZEnable, 0);
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    Quad(-1, -1, 1, 1, 0.5f, 0x80ff0000);
    Draw("Colour");
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(device->ReadPixels(target->GetSurface(0), pixels));
    // Alpha 0x80 is 128/255, about 0.502. Red becomes 0.502 * 255 = 128, and the blue background
    // keeps 0.498 * 255 = 127. The tolerance covers rounding in the renderer.
    EXPECT_NEAR(pixels[2], 128, 2); // red
    EXPECT_NEAR(pixels[0], 127, 2); // blue
    device->SetRenderState(RenderState::AlphaBlendEnable, 0);
}

TEST_F(GlGraphicsTest, BrokenEffectGivesItsErrorText)
{
    const char* broken = R"(
technique T { pass P {
vertex """
void main() { gl_Position = undefinedThing; }
"""
fragment """
out vec4 c; void main() { c = vec4(1); }
"""
} }
)";
    std::string errors;
    EXPECT_EQ(device->CreateEffect(broken, std::strlen(broken), errors), nullptr);
    // Only the prefix and the offending name are searched for, because the wording in between
    // belongs to the GL driver.
    EXPECT_NE(errors.find("technique 'T', pass 'P': vertex:"), std::string::npos) << errors;
    EXPECT_NE(errors.find("undefinedThing"), std::string::npos) << errors;
}

// Loaded for first use, a pass that does not compile is found when it is
// begun: that pass is not begun, its error is told once, and the effect's
// other passes still work. Text that does not parse fails at once.
TEST_F(GlGraphicsTest, EffectsForFirstUseCompileEachPassWhenBegun)
{
    const char* text = R"(
technique T {
pass Good {
vertex """
in vec4 inPosition;
void main() { gl_Position = inPosition; }
"""
fragment """
out vec4 c; void main() { c = vec4(1); }
"""
}
pass Bad {
vertex """
void main() { gl_Position = undefinedThing; }
"""
fragment """
out vec4 c; void main() { c = vec4(1); }
"""
} }
)";
    std::vector<std::string> told;
    // Holds told by reference; told is declared before the effect and therefore outlives it.
    const auto tell = [&told](const std::string& errors) { told.push_back(errors); };
    std::string errors;
    // Hides the fixture's member of the same name inside this test.
    auto effect = CreateEffectOnFirstUse(*device, text, std::strlen(text), errors, tell);
    ASSERT_NE(effect, nullptr) << errors;
    // Creation succeeds and reports nothing, although pass Bad cannot compile; its error waits for
    // BeginPass.
    EXPECT_TRUE(told.empty());
    int passes = 0;
    ASSERT_TRUE(effect->Begin(passes));
    ASSERT_EQ(passes, 2);
    // Begun twice to show that the failure is remembered: both calls return false, yet only one
    // message arrives. A pass that was not begun gets no EndPass, and the effect stays open for
    // pass Good.
    EXPECT_FALSE(effect->BeginPass(1));
    EXPECT_FALSE(effect->BeginPass(1));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("technique 'T', pass 'Bad': vertex:"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("undefinedThing"), std::string::npos) << told[0];
    EXPECT_TRUE(effect->BeginPass(0));
    effect->EndPass();
    effect->End();
    EXPECT_EQ(told.size(), 1u);

    // The text ends right after the keyword, so it fails in the parser and the reason comes back
    // in errors at once.
    EXPECT_EQ(CreateEffectOnFirstUse(*device, "technique", 9, errors, tell), nullptr);
    EXPECT_FALSE(errors.empty());
}

TEST_F(GlGraphicsTest, TexturesOfEveryFormatSample)
{
    // The tolerance is the largest difference allowed per byte. With 0 the drawn pixels must equal
    // the expected bytes; with 8 the renderer may round the in-between colours of a block
    // differently from DecodeDxtImage.
    struct Case
    {
        PixelFormat format;
        int tolerance;
    };
    const Case cases[] = {{PixelFormat::A8R8G8B8, 0}, {PixelFormat::X8R8G8B8, 0}, {PixelFormat::Dxt1, 8},
                          {PixelFormat::Dxt2, 0},     {PixelFormat::Dxt3, 8},     {PixelFormat::Dxt4, 0},
                          {PixelFormat::Dxt5, 8}};
    auto target = Target(4, 4);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(FormatName(c.format));
        auto tex = device->CreateTexture(4, 4, 1, 0, c.format, Pool::Managed);
        ASSERT_NE(tex, nullptr);
        LockedRect r;
        ASSERT_TRUE(tex->Lock(0, r));
        // The expected picture: 16 pixels of four bytes in the order ReadPixels returns them,
        // compared byte by byte at the end.
        std::vector<uint8_t> want(4 * 4 * 4);
        if (IsCompressedFormat(c.format))
        {
            // Red and blue end points, every index once, alpha ramps.
            const uint8_t block[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0xfe,
                                       0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x1B, 0x4E, 0xB1};
            // The first 8 bytes of the block are alpha and the last 8 colour; Dxt1 has no alpha
            // half and starts at the colour. The end points 0xF800 and 0x001F are in descending
            // order, which for Dxt1 selects four opaque colours. Index byte 0xE4 gives the first
            // row indices 0, 1, 2, 3 and 0x1B gives the second 3, 2, 1, 0.
            const uint8_t* colour = block + (c.format == PixelFormat::Dxt1 ? 8 : 0);
            std::memcpy(r.bits, colour, FormatUnitBytes(c.format));
            DecodeDxtImage(c.format, 4, 4, r.bits, r.pitch, want.data(), 16);
        }
        else
        {
            for (int y = 0; y < 4; ++y)
            {
                for (int x = 0; x < 4; ++x)
                {
                    // Blue rises by 60 per column and green by 60 per row, so every texel is
                    // different and a swapped axis shows. Alpha is 255 because the X8 format has
                    // none of its own and samples as opaque.
                    uint8_t px[4] = {static_cast<uint8_t>(x * 60), static_cast<uint8_t>(y * 60), 200, 255};
                    // Source rows are r.pitch bytes apart, which need not be the 16 bytes of a
                    // packed row as in want.
                    std::memcpy(r.bits + y * r.pitch + x * 4, px, 4);
                    std::memcpy(want.data() + (y * 4 + x) * 4, px, 4);
                }
            }
        }
        tex->Unlock(0);
        effect->SetTexture(effect->GetParameterByName("Tex"), tex.get());
        device->Clear(kClearTarget, 0, 1.0f, 0);
        // The screen quad's half-texel shift puts each pixel on its texel's centre.
        Quad(-1, -1, 1, 1, 0.5f, 0xffffffff, false, 0.125f, 0.125f, 1.125f, 1.125f);
        Draw("Textured");
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(device->ReadPixels(target->GetSurface(0), pixels));
        for (size_t i = 0; i < pixels.size(); ++i)
        {
            ASSERT_NEAR(pixels[i], want[i], c.tolerance) << "byte " << i;
        }
        // Both the effect parameter and the device's unit let go of the texture before it is
        // destroyed at the end of this round.
        effect->SetTexture(effect->GetParameterByName("Tex"), nullptr);
        device->SetTexture(0, nullptr);
    }
}

TEST_F(GlGraphicsTest, CubeFacesSampleByDirection)
{
    auto cube = device->CreateCubeTexture(2, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed);
    ASSERT_NE(cube, nullptr);
    for (int f = 0; f < 6; ++f)
    {
        LockedRect r;
        ASSERT_TRUE(cube->Lock(0, r, static_cast<CubeFace>(f)));
        for (int i = 0; i < 4; ++i)
        {
            // The face number is stored in blue as f * 40, from 0 to 200. All four texels of a
            // face are alike, so the filter, which sampler C leaves unset, cannot change the
            // result.
            uint8_t px[4] = {static_cast<uint8_t>(f * 40), 0, 0, 255};
            // Texel i lies in row i / 2 and column i % 2; texel 3, for example, is row 1, column
            // 1.
            std::memcpy(r.bits + (i / 2) * r.pitch + (i % 2) * 4, px, 4);
        }
        cube->Unlock(0, static_cast<CubeFace>(f));
    }
    effect->SetTexture(effect->GetParameterByName("Sky"), cube.get());
    auto target = Target(1, 1);
    // Listed in the order of the CubeFace values 0 to 5: plus and minus x, then y, then z. Each
    // direction points at the middle of its face.
    const Vector4 dirs[6] = {{1, 0, 0, 0},  {-1, 0, 0, 0}, {0, 1, 0, 0},
                             {0, -1, 0, 0}, {0, 0, 1, 0},  {0, 0, -1, 0}};
    for (int f = 0; f < 6; ++f)
    {
        effect->SetVector(effect->GetParameterByName("Dir"), dirs[f]);
        Quad(-1, -1, 1, 1, 0.5f, 0xffffffff);
        Draw("Cube");
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(device->ReadPixels(target->GetSurface(0), pixels));
        // Byte 0 of the single pixel is blue, which names the face that was sampled.
        EXPECT_EQ(pixels[0], f * 40) << "face " << f;
    }
    effect->SetTexture(effect->GetParameterByName("Sky"), nullptr);
    device->SetTexture(0, nullptr);
}

TEST_F(GlGraphicsTest, TargetFormatsClearAndReadBack)
{
    struct Case
    {
        PixelFormat format;
        size_t bytes;
    };
    const Case cases[] = {{PixelFormat::X8R8G8B8, 4},
                          {PixelFormat::A8R8G8B8, 4},
                          {PixelFormat::A16B16G16R16F, 8},
                          {PixelFormat::A32B32G32R32F, 16},
                          {PixelFormat::R16F, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(FormatName(c.format));
        auto target = Target(2, 2, c.format);
        // Alpha 0x80, red 0xff, green 0x40 and blue 0: four different values, so channels in the
        // wrong order show up.
        device->Clear(kClearTarget, 0x80ff4000, 1.0f, 0);
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(device->ReadPixels(target->GetSurface(0), pixels));
        // Four pixels without row padding, for instance 4 * 16 = 64 bytes for A32B32G32R32F.
        ASSERT_EQ(pixels.size(), 4 * c.bytes);
        if (c.format == PixelFormat::A32B32G32R32F)
        {
            // The float format lies in memory as red, green, blue, alpha, unlike the 8-bit
            // formats, which begin with blue. Green is 0x40 / 255 = 64 / 255 and alpha 128 / 255.
            float f[4];
            std::memcpy(f, pixels.data(), 16);
            EXPECT_FLOAT_EQ(f[0], 1.0f);
            EXPECT_NEAR(f[1], 64 / 255.0f, 1e-6);
            EXPECT_NEAR(f[3], 128 / 255.0f, 1e-6);
        }
        else if (c.format == PixelFormat::X8R8G8B8)
        {
            // X8 keeps no alpha: the 0x80 of the clear colour reads back as 0xff.
            EXPECT_EQ(Pixel(pixels, 2, 1, 1), 0xffff4000u);
        }
        else if (c.format == PixelFormat::A8R8G8B8)
        {
            EXPECT_EQ(Pixel(pixels, 2, 1, 1), 0x80ff4000u);
        }
        else if (c.format == PixelFormat::R16F)
        {
            uint16_t half = 0;
            std::memcpy(&half, pixels.data(), 2);
            // A half float with exponent bits 15, which equals the bias, and a zero mantissa: 1 *
            // 2^0. Only red is stored in this format.
            EXPECT_EQ(half, 0x3C00); // 1.0
        }
    }
    // The target of the last round has been destroyed, so a surface that still exists is bound
    // again.
    device->SetRenderTarget(0, device->GetBackBuffer());
}

TEST_F(GlGraphicsTest, ResetToANewSizeKeepsWorking)
{
    // Starts from the current parameters so that Reset changes the size and nothing else.
    PresentParams p = device->GetPresentParams();
    p.backBufferWidth = 20;
    p.backBufferHeight = 10;
    ASSERT_TRUE(device->Reset(p));
    EXPECT_EQ(device->TestCooperativeLevel(), DeviceStatus::Ok);
    // Fetched after Reset, so that it is the surface of the new size; the viewport is expected to
    // follow without being set.
    GraphicsSurface* back = device->GetBackBuffer();
    EXPECT_EQ(back->GetWidth(), 20);
    EXPECT_EQ(device->GetViewport().height, 10);
    device->BeginScene();
    device->Clear(kClearTarget, 0xff000000, 1.0f, 0);
    // The effect, declaration and buffers date from before Reset and are used again without being
    // rebuilt.
    Quad(0.0f, -1.0f, 1.0f, 1.0f, 0.5f, 0xff00ff00);
    Draw("Colour");
    device->EndScene();
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(device->ReadPixels(back, pixels));
    // x = 0 falls at (0 + 1) / 2 * 20 = 10, so column 9 is still background and column 10 is the
    // first green one.
    EXPECT_EQ(Pixel(pixels, 20, 9, 5), 0xff000000u);
    EXPECT_EQ(Pixel(pixels, 20, 10, 5), 0xff00ff00u);
    EXPECT_EQ(device->Present(), DeviceStatus::Ok);
    EXPECT_EQ(device->WaitForGpu(), DeviceStatus::Ok);
}

TEST_F(GlGraphicsTest, TargetNeverDrawnReadsBackBlack)
{
    auto target = device->CreateTexture(4, 4, 1, kUsageRenderTarget, PixelFormat::A8R8G8B8, Pool::Default);
    ASSERT_NE(target, nullptr);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(device->ReadPixels(target->GetSurface(0), pixels));
    ASSERT_EQ(pixels.size(), 64u);
    // 4 * 4 pixels of four bytes, alpha included, are all zero.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), 64);
    // Drawn into after being read, it takes the clear.
    device->SetRenderTarget(0, target->GetSurface(0));
    device->Clear(kClearTarget, 0xff204060, 1.0f, 0);
    ASSERT_TRUE(device->ReadPixels(target->GetSurface(0), pixels));
    EXPECT_EQ(Pixel(pixels, 4, 3, 3), 0xff204060u);
    device->SetRenderTarget(0, device->GetBackBuffer());
}

namespace
{
// The fixture's device with its linked programs kept under a folder of its own.
class GlProgramCacheTest : public GlGraphicsTest
{
protected:
    // The variable has to be set before the base SetUp, which creates the effect and with it the
    // kept programs. The old value is copied into a string because setenv may invalidate the
    // pointer getenv returned.
    void SetUp() override
    {
        const char* old = std::getenv("XDG_CACHE_HOME");
        hadCache = old != nullptr;
        oldCache = old != nullptr ? old : "";
        setenv("XDG_CACHE_HOME", cache.Path().c_str(), 1);
        GlGraphicsTest::SetUp();
    }

    void TearDown() override
    {
        // The device is closed while the variable still names the temporary folder; only then is
        // the environment restored. hadCache tells a variable that was unset from one that was set
        // but empty.
        GlGraphicsTest::TearDown();
        hadCache ? setenv("XDG_CACHE_HOME", oldCache.c_str(), 1) : unsetenv("XDG_CACHE_HOME");
    }

    // Lists the kept program files. The error code makes a folder that does not exist give an
    // empty list instead of an exception, and sorting makes two lists comparable, since directory
    // order is unspecified.
    std::vector<std::filesystem::path> Kept() const
    {
        std::vector<std::filesystem::path> files;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(cache.Path("vost/programs"), error))
        {
            files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    // The extra parentheses around the first iterator keep the compiler from reading the line as a
    // function declaration.
    static std::string Bytes(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // A tinted quad over the left half of a black back buffer.
    uint32_t DrawTinted()
    {
        const float tint[4] = {1.0f, 0.5f, 1.0f, 1.0f};
        EXPECT_TRUE(effect->SetFloatArray(effect->GetParameterByName("Tint"), tint, 4));
        device->Clear(kClearTarget, 0xff000000, 1.0f, 0);
        Quad(-1.0f, -1.0f, 0.0f, 1.0f, 0.5f, 0xffffffff);
        Draw("Colour");
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(device->ReadPixels(device->GetBackBuffer(), pixels));
        // Column 20 lies outside the left half, columns 0 to 15, and must stay black; column 4
        // lies inside and gives the tinted colour.
        EXPECT_EQ(Pixel(pixels, 32, 20, 16), 0xff000000u);
        return Pixel(pixels, 32, 4, 16);
    }

    // Stands for a new start of the program: the base versions are named explicitly, so the
    // environment and the cache folder stay while device and effect are made again.
    void Reopen()
    {
        GlGraphicsTest::TearDown();
        GlGraphicsTest::SetUp();
    }

    platformtest::TempFolder cache;
    bool hadCache = false;
    std::string oldCache;
};
} // namespace

TEST_F(GlProgramCacheTest, KeptBinariesAreLinkedOnTheNextStartAndDrawAlike)
{
    const std::vector<std::filesystem::path> files = Kept();
    ASSERT_EQ(files.size(), 4u); // one for each technique's pass
    const uint32_t compiled = DrawTinted();
    // The mask leaves out green, so alpha, red and blue must be full. Green is 0.5 * 255 = 127.5
    // and may round either way.
    EXPECT_EQ(compiled & 0xffff00ffu, 0xffff00ffu);
    EXPECT_NEAR(static_cast<int>((compiled >> 8) & 0xff), 128, 1);
    // Files taken from the cache are not written again.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    for (const auto& f : files)
    {
        // A day in the past, so that a file written again during the reopening could not end up
        // with the same time.
        std::filesystem::last_write_time(f, old);
    }
    Reopen();
    // The programs taken from the cache must give the very colour the compiled ones gave.
    EXPECT_EQ(DrawTinted(), compiled);
    ASSERT_EQ(Kept(), files);
    for (const auto& f : files)
    {
        EXPECT_EQ(std::filesystem::last_write_time(f), old) << f;
    }
}

TEST_F(GlProgramCacheTest, DamagedBinariesAreCompiledAgainAndReplaced)
{
    const std::vector<std::filesystem::path> files = Kept();
    ASSERT_FALSE(files.empty());
    const std::string good = Bytes(files[0]);
    // Ensures that the cuts at 24 and 40 bytes below really shorten the file.
    ASSERT_GT(good.size(), 64u);
    const uint32_t compiled = DrawTinted();
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // From plainly foreign content to subtle damage: the scrambled case keeps the first 24 bytes
    // and the full length, so only the binary behind them is wrong. Every case goes into all four
    // files, built from the bytes of the first.
    const Case cases[] = {{"foreign bytes", "not a program binary at all"},
                          {"header only", good.substr(0, 24)},
                          {"cut short", good.substr(0, 40)},
                          {"binary scrambled", good.substr(0, 24) + std::string(good.size() - 24, '\x5a')},
                          {"empty", ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const auto& f : files)
        {
            // The temporary stream is closed at the end of the statement, so the damaged bytes are
            // on disk before Reopen reads them.
            std::ofstream(f, std::ios::binary | std::ios::trunc) << c.bytes;
        }
        Reopen();
        // The same colour shows that damage costs only a new compilation and does not reach the
        // picture.
        EXPECT_EQ(DrawTinted(), compiled);
        // Replacements go under the same names, so no second set of files piles up next to the
        // damaged ones.
        ASSERT_EQ(Kept(), files);
        for (const auto& f : files)
        {
            EXPECT_EQ(Bytes(f).compare(0, 8, "VOSTPRG1"), 0) << f;
        }
    }
}

#endif
