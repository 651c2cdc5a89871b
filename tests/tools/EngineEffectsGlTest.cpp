// The engine's screen passes drawn on Mesa's GL: the anti-aliasing levels on
// a stair-stepped edge and the final pass's turn and colour filters.
// VOST_RENDER_DUMP=<folder> writes what was read back as BMP files.
#include "engine/platform/GlDeviceRig.h"
#include "engine/renderer/ReadBack.h"

#include "foundation/VPackage.h"
#include "platform/Backend.h"
#include "platform/GraphicsSystem.h"
#include "renderer/VImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{

using namespace platform;

// Runs the packed engine effects on a real GL device and compares the pixels read back with values
// worked out by hand. The fixture opens Engine.vpk and a small device, and builds a full-screen
// quad and a square target of kSize pixels a side. A test fills a source picture with Source,
// loads an effect with LoadEffect, sets its parameters and calls Draw, which returns the target's
// pixels for At to pick from. Parameters stay set between draws of one effect, but loading another
// replaces it, so they must be set again. The interface test brings its own vertex layout and quad
// and does its drawing itself.
constexpr int kSize = 32;

class EngineEffectsGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Opened before the device, so a missing package fails the test even on a machine where
        // the device cannot be opened and the test would be skipped.
        ASSERT_TRUE(package.Open((std::string(VOST_GAME_DIR) + "/Engine.vpk").c_str()));
        if (!rig.Open(kSize, kSize))
        {
            // A skip in SetUp keeps the test body from running, but TearDown still runs, with the
            // graphics members still null.
            GTEST_SKIP() << rig.error;
        }
        device = rig.device.get();
        const VertexElement elements[] = {{0, VertexType::Float3, VertexUsage::Position, 0},
                                          {1, VertexType::Float2, VertexUsage::TexCoord, 0}};
        declaration = device->CreateVertexDeclaration(elements, 2);
        // The screen quad with its half-texel shift, as the engine builds it.
        const float h = 0.5f / kSize;
        // The corners go round from bottom-left: bottom-right, top-right, top-left. The texture's
        // v runs the other way from y, so the bottom corners get 1 + h and the top ones h, where h
        // is 0.5 / 32 = 0.015625.
        const float pos[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
        const float uv[8] = {h, 1 + h, 1 + h, 1 + h, 1 + h, h, h, h};
        positions = gltest::StaticVertices(*device, pos, sizeof(pos));
        uvs = gltest::StaticVertices(*device, uv, sizeof(uv));
        indices = gltest::QuadIndices(*device);
        ASSERT_TRUE(positions != nullptr && uvs != nullptr && indices != nullptr);
        target = device->CreateTexture(kSize, kSize, 1, kUsageRenderTarget, PixelFormat::A8R8G8B8, Pool::Default);
        ASSERT_NE(target, nullptr);
    }

    void TearDown() override
    {
        // Everything made by the device is let go before the rig closes. Left to the destructors,
        // these objects would go only after TearDown, when the device is already closed.
        effect.reset();
        source.reset();
        target.reset();
        declaration.reset();
        positions.reset();
        uvs.reset();
        indices.reset();
        rig.Close();
    }

    void LoadEffect(const char* file)
    {
        char* buffer = nullptr;
        int64_t size = 0;
        ASSERT_TRUE(package.ReadEntry(file, &buffer, &size)) << file;
        std::string error;
        effect = device->CreateEffect(buffer, static_cast<size_t>(size), error);
        // Freed before the check, so the text is released whether or not the effect could be
        // built.
        delete[] buffer;
        ASSERT_NE(effect, nullptr) << file << ": " << error;
    }

    // The picture to filter: packed ARGB per pixel, rows from the top.
    void Source(uint32_t (*pixel)(int x, int y))
    {
        // Replaces the earlier picture, so an effect that was given the old pointer must be given
        // the new one before it draws again.
        source = device->CreateTexture(kSize, kSize, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed);
        ASSERT_NE(source, nullptr);
        LockedRect rect;
        ASSERT_TRUE(source->Lock(0, rect));
        for (int y = 0; y < kSize; ++y)
        {
            for (int x = 0; x < kSize; ++x)
            {
                const uint32_t v = pixel(x, y);
                // Rows are stepped by the pitch the lock reports, which may be larger than the 128
                // bytes of 32 pixels. The value is copied in the machine's own byte order, and At
                // reads it back in the same way.
                std::memcpy(rect.bits + y * rect.pitch + x * 4, &v, 4);
            }
        }
        source->Unlock(0);
    }

    // Draws the quad with one technique of the loaded effect and returns the whole target, four
    // bytes a pixel. Whatever the test set on the effect before the call applies. The checks in
    // here are EXPECTs because gtest's ASSERT macros need a function that returns nothing.
    std::vector<uint8_t> Draw(const char* technique, const char* dumpName)
    {
        device->SetRenderTarget(0, target->GetSurface(0));
        // The target starts out pure green, a colour the comparisons do not expect, so pixels the
        // quad failed to cover show up.
        device->Clear(kClearTarget, 0xff00ff00, 1.0f, 0);
        device->SetVertexDeclaration(declaration.get());
        // The strides are three floats for a position and two for a texture coordinate, matching
        // the declaration made in SetUp.
        device->SetStreamSource(0, positions.get(), 0, 12);
        device->SetStreamSource(1, uvs.get(), 0, 8);
        device->SetIndices(indices.get());
        EXPECT_TRUE(effect->SetTechnique(effect->GetTechniqueByName(technique))) << technique;
        EXPECT_TRUE(gltest::DrawQuadPasses(*effect, *device));
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(device->ReadPixels(target->GetSurface(0), pixels));
        gltest::DumpBmp(pixels, kSize, kSize, std::string(dumpName) + ".bmp", true);
        return pixels;
    }

    static uint32_t At(const std::vector<uint8_t>& pixels, int x, int y)
    {
        uint32_t v = 0;
        // Rows follow one another without padding, from the top: pixel (2, 29) starts at byte (29
        // * 32 + 2) * 4 = 3720.
        std::memcpy(&v, pixels.data() + (static_cast<size_t>(y) * kSize + x) * 4, 4);
        return v;
    }

    // For black, white and the greys between them one channel tells the whole brightness.
    static int Green(uint32_t argb) { return static_cast<int>((argb >> 8) & 0xFF); }

    VPackage package;
    gltest::GlDeviceRig rig;
    // Borrowed from the rig, which owns it; valid from SetUp until the rig closes.
    GraphicsDevice* device = nullptr;
    std::unique_ptr<Effect> effect;
    std::unique_ptr<GraphicsTexture> source;
    std::unique_ptr<GraphicsTexture> target;
    std::unique_ptr<VertexDeclaration> declaration;
    std::unique_ptr<VertexBuffer> positions;
    std::unique_ptr<VertexBuffer> uvs;
    std::unique_ptr<IndexBuffer> indices;
};

// White below a shallow slope, black above: every third column steps down.
uint32_t Stairs(int x, int y)
{
    // With whole-number division, column 0 is white from row 11, column 3 from row 12 and column
    // 31 from row 21.
    return y > 10 + x / 3 ? 0xffffffffu : 0xff000000u;
}

void SetPreHud(Effect& effect, GraphicsTexture* source, float fade, bool use)
{
    effect.SetTexture(effect.GetParameterByName("PreHUDPassBackbuffer"), source);
    // The size of one pixel in texture coordinates, 1/32 each way.
    effect.SetVector(effect.GetParameterByName("rcpFrame"), {1.0f / kSize, 1.0f / kSize, 0, 0});
    effect.SetBool(effect.GetParameterByName("bUseFXAA"), use);
    effect.SetFloat(effect.GetParameterByName("FadeOut"), fade);
}

TEST_F(EngineEffectsGlTest, NoneCopiesAndTheLevelsSmoothTheStairs)
{
    Source(&Stairs);
    LoadEffect("__VOST_FXAA_None.fxo");
    SetPreHud(*effect, source.get(), 1.0f, true);
    const std::vector<uint8_t> copy = Draw("PreHUDPassTechnique", "fxaa_none");
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            // An exact match for each pixel, fatal so that a wrong picture reports one pixel and
            // not a thousand.
            ASSERT_EQ(At(copy, x, y), Stairs(x, y)) << x << "," << y;
        }
    }
    int previousBlended = 0;
    for (const char* level : {"Low", "Medium", "High", "Ultra"})
    {
        LoadEffect((std::string("__VOST_FXAA_") + level + ".fxo").c_str());
        // The effect has just been replaced, so the texture and the values have to be handed over
        // again for each level.
        SetPreHud(*effect, source.get(), 1.0f, true);
        const std::vector<uint8_t> smooth = Draw("PreHUDPassTechnique", (std::string("fxaa_") + level).c_str());
        int blended = 0;
        long sumIn = 0, sumOut = 0;
        for (int y = 0; y < kSize; ++y)
        {
            for (int x = 0; x < kSize; ++x)
            {
                const int g = Green(At(smooth, x, y));
                sumIn += Green(Stairs(x, y));
                sumOut += g;
                // Shades 9 to 246 count as blended; values within 8 of black or white pass as
                // unblended.
                blended += g > 8 && g < 247 ? 1 : 0;
                // Far from the edge nothing changes.
                if (y < 6 + x / 3 || y > 14 + x / 3)
                {
                    // The edge lies between rows 10 + x/3 and 11 + x/3. In column 0 rows 6 to 14
                    // may change, while rows 0 to 5 and 15 to 31 must come through untouched.
                    EXPECT_EQ(At(smooth, x, y), Stairs(x, y)) << level << " " << x << "," << y;
                }
            }
        }
        // The edge gets in-between shades, and the picture keeps its brightness.
        EXPECT_GT(blended, kSize / 2) << level;
        // Smoothing should move brightness across the edge, not add or remove it, so the two sums
        // may differ by at most 5 percent.
        EXPECT_NEAR(static_cast<double>(sumOut), static_cast<double>(sumIn), sumIn * 0.05) << level;
        // Each level is held against the one just before it and may blend up to kSize / 4 = 8
        // pixels fewer.
        EXPECT_GE(blended + kSize / 4, previousBlended) << level;
        previousBlended = blended;
    }
    // Switched off, the level copies; the fade darkens.
    SetPreHud(*effect, source.get(), 0.5f, false);
    // The effect loaded is still the last level, Ultra. Half of white is 127.5, so the bottom-left
    // pixel must come within 1 of 128, and the black one at the top right stays 0.
    const std::vector<uint8_t> faded = Draw("PreHUDPassTechnique", "fxaa_off_faded");
    EXPECT_NEAR(Green(At(faded, 0, 31)), 128, 1);
    EXPECT_EQ(Green(At(faded, 31, 0)), 0);
}

uint32_t Corners(int x, int y)
{
    // Red top-left quadrant, green top-right, blue bottom-left, white bottom-right.
    static const uint32_t colours[4] = {0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffffffu};
    // The lower half adds 2 and the right half adds 1: pixel (2, 29) takes entry 2, blue, and
    // pixel (29, 2) entry 1, green.
    return colours[(y >= kSize / 2 ? 2 : 0) + (x >= kSize / 2 ? 1 : 0)];
}

// Writes a 3 by 3 colour matrix into a Matrix4 with rows and columns exchanged. The elements
// outside the 3 by 3 part keep what the Matrix4 constructor gave them.
Matrix4 Transposed(const float (&rows)[3][3])
{
    Matrix4 m;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            // Row 0, column 1 goes to element 4, so the 0.587 of the first grey row ends up there.
            m.m[c * 4 + r] = rows[r][c];
        }
    }
    return m;
}

TEST_F(EngineEffectsGlTest, FinalPassTurnsAndFiltersTheFrame)
{
    Source(&Corners);
    LoadEffect("__VOST_Final_Pass.fxo");
    effect->SetTexture(effect->GetParameterByName("FinalPassBackbuffer"), source.get());
    effect->SetFloat(effect->GetParameterByName("Brightness"), 1.0f);
    const std::vector<uint8_t> plain = Draw("FinalPassTechnique", "final_plain");
    // The points sampled sit 2 pixels in from the corners, far from the seams at 16, so blending
    // between quadrants cannot reach them.
    EXPECT_EQ(At(plain, 2, 2), 0xffff0000u);
    EXPECT_EQ(At(plain, 29, 29), 0xffffffffu);

    // Half a turn: the top-left corner shows the bottom-right one.
    Matrix4 half;
    // Negating both x and y is a turn by 180 degrees; negating one alone would be a mirror image.
    half.m[0] = -1;
    half.m[5] = -1;
    effect->SetMatrix(effect->GetParameterByName("tateMat"), half);
    const std::vector<uint8_t> turned = Draw("FinalPassTechnique_Fast", "final_turned");
    EXPECT_EQ(At(turned, 2, 2), 0xffffffffu);
    // The top-right corner now shows the bottom-left blue. With the white corner above, this tells
    // a half turn from a mirrored picture.
    EXPECT_EQ(At(turned, 29, 2), 0xff0000ffu);
    // Put back to the default matrix, because the value would otherwise stay and turn the draws
    // that follow.
    effect->SetMatrix(effect->GetParameterByName("tateMat"), Matrix4());

    // The greyscale simulation at full strength leaves only grey.
    const float grey[3][3] = {{0.299f, 0.587f, 0.114f}, {0.299f, 0.587f, 0.114f}, {0.299f, 0.587f, 0.114f}};
    effect->SetMatrix(effect->GetParameterByName("SimulationMatrix"), Transposed(grey));
    // Still 1 when the fast technique is drawn below, so the pure red expected there shows that
    // technique passing the filter by.
    effect->SetFloat(effect->GetParameterByName("SimulationIntensity"), 1.0f);
    const std::vector<uint8_t> seen = Draw("FinalPassTechnique", "final_grey");
    const uint32_t red = At(seen, 2, 2);
    EXPECT_EQ((red >> 16) & 0xFF, (red >> 8) & 0xFF);
    EXPECT_EQ(red & 0xFF, (red >> 8) & 0xFF);
    // Red alone carries 0.299 of the brightness: 0.299 * 255 is 76.2.
    EXPECT_NEAR(static_cast<int>(red & 0xFF), 76, 1);
    // The fast technique leaves the filters out.
    EXPECT_EQ(At(Draw("FinalPassTechnique_Fast", "final_fast"), 2, 2), 0xffff0000u);

    // A brightness factor below 1 lifts the mid tones and keeps black and white.
    effect->SetFloat(effect->GetParameterByName("SimulationIntensity"), 0.0f);
    effect->SetFloat(effect->GetParameterByName("Brightness"), 0.5f);
    const std::vector<uint8_t> bright = Draw("FinalPassTechnique", "final_bright");
    // Both sampled colours have only 0 and 255 in their channels, so a curve that holds its two
    // ends must return them unchanged.
    EXPECT_EQ(At(bright, 29, 29), 0xffffffffu);
    EXPECT_EQ(At(bright, 2, 2), 0xffff0000u);
}

TEST_F(EngineEffectsGlTest, InterfaceQuadsLandOnThePixelsTheyName)
{
    // A white picture, a white modulation texture: the vertex colour shows.
    Source([](int, int) { return 0xffffffffu; });
    LoadEffect("__VOST_Default_HUD.fxo");
    effect->SetTexture(effect->GetParameterByName("elemTex"), source.get());
    effect->SetTexture(effect->GetParameterByName("modTex"), source.get());
    // Clip space is 2 units wide, so one of the 32 pixels is 0.0625 units and the quad's left edge
    // at 4 lies 0.25 units from the screen's edge.
    effect->SetFloat(effect->GetParameterByName("invHalfScreenWidth"), 2.0f / kSize);
    effect->SetFloat(effect->GetParameterByName("invHalfScreenHeight"), 2.0f / kSize);
    effect->SetVector(effect->GetParameterByName("modColor"), {1, 1, 1, 1});
    // One stream per element; the second texture coordinate and the colour are not in the
    // fixture's declaration, so this test makes its own.
    const VertexElement elements[] = {{0, VertexType::Float3, VertexUsage::Position, 0},
                                      {1, VertexType::Float2, VertexUsage::TexCoord, 0},
                                      {2, VertexType::Float2, VertexUsage::TexCoord, 1},
                                      {3, VertexType::Color, VertexUsage::Color, 0}};
    auto gui = device->CreateVertexDeclaration(elements, 4);
    // Pixels 4-11 across and 8-11 down, as a sprite sheet writes them: y
    // negated, corners top-left, top-right, bottom-left, bottom-right.
    const float pos[12] = {4, -8, 0, 12, -8, 0, 4, -12, 0, 12, -12, 0};
    const float uv[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    // The same colour at each corner leaves nothing to interpolate, and its three different
    // channels would show a swap of red and blue.
    const uint32_t colour[4] = {0xff3060c0u, 0xff3060c0u, 0xff3060c0u, 0xff3060c0u};
    auto p = gltest::StaticVertices(*device, pos, sizeof(pos));
    auto t = gltest::StaticVertices(*device, uv, sizeof(uv));
    auto c = gltest::StaticVertices(*device, colour, sizeof(colour));
    ASSERT_TRUE(p != nullptr && t != nullptr && c != nullptr);
    auto quad = device->CreateIndexBuffer(6);
    uint16_t* idx = nullptr;
    ASSERT_TRUE(quad->Lock(0, 6, idx));
    // The corners run row by row, not round the quad as the fixture's do, so the indices differ
    // too. Both triangles share the edge from top-right to bottom-left and wind the same way.
    const uint16_t order[6] = {0, 2, 1, 1, 2, 3};
    std::memcpy(idx, order, sizeof(order));
    quad->Unlock();
    for (float xOffset : {0.0f, 0.5f})
    {
        effect->SetFloat(effect->GetParameterByName("xOffset"), xOffset);
        device->SetRenderTarget(0, target->GetSurface(0));
        device->Clear(kClearTarget, 0xff000000, 1.0f, 0);
        device->SetVertexDeclaration(gui.get());
        device->SetStreamSource(0, p.get(), 0, 12);
        device->SetStreamSource(1, t.get(), 0, 8);
        // Both texture coordinates read the same buffer; the textures are plain white, so where
        // they are sampled does not matter.
        device->SetStreamSource(2, t.get(), 0, 8);
        device->SetStreamSource(3, c.get(), 0, 4);
        device->SetIndices(quad.get());
        ASSERT_TRUE(effect->SetTechnique(effect->GetTechniqueByName("HUD")));
        ASSERT_TRUE(gltest::DrawQuadPasses(*effect, *device));
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(device->ReadPixels(target->GetSurface(0), pixels));
        // The offset is in clip units: half of them move a quarter of the width.
        const int shift = xOffset > 0.0f ? kSize / 4 : 0;
        for (int y = 0; y < kSize; ++y)
        {
            for (int x = 0; x < kSize; ++x)
            {
                const bool inside = x >= 4 + shift && x < 12 + shift && y >= 8 && y < 12;
                // The whole target is compared, so a quad one pixel too large, too small or out of
                // place fails.
                ASSERT_EQ(At(pixels, x, y), inside ? 0xff3060c0u : 0xff000000u) << xOffset << ": " << x << "," << y;
            }
        }
    }
}

} // namespace
