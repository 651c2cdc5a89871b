/*
 * Checks the null graphics device and its system by driving them as a renderer would, then
 * examining what can be observed afterwards: the textual call log, the pixels read back, the
 * device status and the locked ranges. Most tests share a fixture that builds a new 8 by 4 device
 * each time, so log contents and loss state don't carry over between tests. The tests of level
 * counts, slots and lock ranges call plain functions and need no device. Within a test the order
 * of calls matters, since viewport, render target and loss state persist until changed.
 */
#include "platform/EffectBuild.h"
#include "platform/GraphicsSystem.h"
#include "platform/null/NullGraphicsDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>

using namespace platform;

namespace
{
class NullGraphicsTest : public ::testing::Test
{
protected:
    // A fatal assertion in SetUp makes googletest skip the test body, so the tests may use the
    // device without checking it for null.
    void SetUp() override
    {
        window = CreateWindow(WindowDesc{});
        PresentParams p;
        p.backBufferWidth = 8;
        p.backBufferHeight = 4;
        std::string error;
        auto d = system.CreateDevice(*window, VertexProcessing::Hardware, p, error);
        // Ownership moves from the base pointer to the fixture's typed one. If creation failed,
        // release gives null, the cast keeps it null, and the assertion below reports the error
        // text.
        device.reset(static_cast<NullGraphicsDevice*>(d.release()));
        ASSERT_NE(device, nullptr) << error;
    }

    // Looks for an entry equal to the whole string, arguments included. It says nothing about
    // position or how often the call was made, so order has to be tested by indexing the log.
    bool Called(const std::string& call) const
    {
        const auto& c = device->GetCalls();
        return std::find(c.begin(), c.end(), call) != c.end();
    }

    // Members are destroyed in reverse order, so the device goes before the window and the system
    // it was created from. Keep this order when adding members.
    NullGraphicsSystem system;
    std::unique_ptr<Window> window;
    std::unique_ptr<NullGraphicsDevice> device;
};
} // namespace

TEST_F(NullGraphicsTest, CallsAreRecordedInOrder)
{
    SetRendererDefaultStates(*device);
    device->BeginScene();
    device->Clear(kClearTarget | kClearDepth, 0xff102030, 1.0f, 0);
    device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 0, 2);
    device->EndScene();
    device->Present();
    const auto& c = device->GetCalls();
    ASSERT_GE(c.size(), 6u);
    // The first entry is already a render state, so creating the device must leave nothing in the
    // log ahead of it.
    EXPECT_EQ(c[0], "SetRenderState Lighting 0");
    EXPECT_EQ(c[1], "SetRenderState CullMode 1");
    // The two clear flags combine to 3, the colour is logged as hex without a prefix, and a depth
    // of 1.0f is written as 1.
    EXPECT_TRUE(Called("Clear 3 ff102030 1 0"));
    EXPECT_TRUE(Called("DrawIndexedPrimitive triangles 0 0 4 0 2"));
    EXPECT_EQ(c.back(), "Present");
    EXPECT_EQ(device->GetRenderState(RenderState::DestBlend),
              static_cast<uint32_t>(BlendFactor::InvSrcAlpha));
}

TEST_F(NullGraphicsTest, ALongRunKeepsTheCallLogFlatAndTheNewestCalls)
{
    // One frame logs 36 entries: BeginScene, Clear, 16 pairs of state and draw, EndScene and
    // Present. The offsets used further down depend on this count, so a call added here changes
    // them too.
    const auto frame = [this](int n)
    {
        device->BeginScene();
        // The frame number sits in the low bits of the colour, which lets a log entry be traced to
        // its frame.
        device->Clear(kClearTarget, 0xff000000u | static_cast<uint32_t>(n), 1.0f, 0);
        for (int draw = 0; draw < 16; ++draw)
        {
            device->SetRenderState(RenderState::CullMode, 1);
            device->DrawPrimitive(PrimitiveType::TriangleList, draw, 2);
        }
        device->EndScene();
        device->Present();
    };
    size_t sizeAfterWarmUp = 0;
    size_t capacityAfterWarmUp = 0;
    for (int n = 0; n < 20000; ++n)
    {
        frame(n);
        // By now 2,000 frames have logged 72,000 calls. The size and capacity taken here are the
        // baseline for the remaining 18,000 frames.
        if (n == 1999)
        {
            sizeAfterWarmUp = device->GetCalls().size();
            capacityAfterWarmUp = device->GetCalls().capacity();
        }
    }
    const std::vector<std::string>& calls = device->GetCalls();
    // The log may reach twice the limit, which leaves room for dropping old entries in batches
    // instead of at each call.
    EXPECT_LE(calls.size(), 2 * NullGraphicsDevice::kCallLogLimit);
    EXPECT_LE(calls.capacity(), capacityAfterWarmUp) << "the log grew between frames 2,000 and 20,000";
    EXPECT_LE(calls.size(), sizeAfterWarmUp + NullGraphicsDevice::kCallLogLimit);
    // Guards the subtractions below, which would wrap around on a shorter log because the size is
    // unsigned.
    ASSERT_GE(calls.size(), 36u);
    EXPECT_EQ(calls.back(), "Present");
    // The last frame's clear is still there, in order.
    EXPECT_EQ(calls[calls.size() - 36], "BeginScene");
    // The last frame is number 19999, which is 4e1f in hex.
    EXPECT_EQ(calls[calls.size() - 35], "Clear 1 ff004e1f 1 0");
    device->ClearCalls();
    frame(0);
    EXPECT_EQ(device->GetCalls().size(), 36u);
}

TEST_F(NullGraphicsTest, ClearFillsTheViewportOfTheTargetAndReadsBack)
{
    auto tex = device->CreateTexture(4, 2, 1, kUsageRenderTarget, PixelFormat::A8R8G8B8, Pool::Default);
    ASSERT_NE(tex, nullptr);
    device->SetRenderTarget(0, tex->GetSurface(0));
    device->Clear(kClearTarget, 0x80112233, 1.0f, 0);
    // Narrows clearing to two pixels, x 2 and 3 of row 1. The other six must keep the first
    // colour.
    device->SetViewport({2, 1, 2, 1, 0.0f, 1.0f});
    device->Clear(kClearTarget, 0xffaabbcc, 1.0f, 0);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(device->ReadPixels(tex->GetSurface(0), pixels));
    ASSERT_EQ(pixels.size(), 4u * 2 * 4);
    const uint8_t first[4] = {0x33, 0x22, 0x11, 0x80}; // B, G, R, A
    EXPECT_TRUE(std::equal(first, first + 4, pixels.begin()));
    const uint8_t corner[4] = {0xcc, 0xbb, 0xaa, 0xff};
    // A pixel starts at byte (y * 4 + x) * 4. Pixel (3, 1) at byte 28 is inside the viewport,
    // while (1, 1) at byte 20 lies just left of it and must be unchanged.
    EXPECT_TRUE(std::equal(corner, corner + 4, pixels.begin() + (1 * 4 + 3) * 4));
    EXPECT_TRUE(std::equal(first, first + 4, pixels.begin() + (1 * 4 + 1) * 4));
}

// Clears in any order read back as if each had been written at once: a whole
// clear replaces what a partial one left, a later partial one lands on it,
// and a target never cleared reads as zeros.
TEST_F(NullGraphicsTest, ClearsInAnyOrderReadBackAsWritten)
{
    struct Case
    {
        PixelFormat format;
        size_t unit;
    };
    for (const Case c : {Case{PixelFormat::A8R8G8B8, 4}, Case{PixelFormat::X8R8G8B8, 4},
                         Case{PixelFormat::A32B32G32R32F, 16}})
    {
        SCOPED_TRACE(static_cast<int>(c.format));
        auto tex = device->CreateTexture(4, 2, 1, kUsageRenderTarget, c.format, Pool::Default);
        auto untouched = device->CreateTexture(64, 64, 1, kUsageRenderTarget, c.format, Pool::Default);
        ASSERT_NE(tex, nullptr);
        ASSERT_NE(untouched, nullptr);
        std::vector<uint8_t> blank;
        ASSERT_TRUE(device->ReadPixels(untouched->GetSurface(0), blank));
        EXPECT_EQ(std::count(blank.begin(), blank.end(), 0), static_cast<long>(blank.size()));

        device->SetRenderTarget(0, tex->GetSurface(0)); // the viewport becomes the whole target
        // Blue goes to one pixel, green to all eight, then red to the last one. Any blue left over
        // would mean that the whole clear failed to replace the earlier partial one.
        device->SetViewport({0, 0, 1, 1, 0.0f, 1.0f});
        device->Clear(kClearTarget, 0xff0000ff, 1.0f, 0);
        device->SetViewport({0, 0, 4, 2, 0.0f, 1.0f});
        device->Clear(kClearTarget, 0xff00ff00, 1.0f, 0);
        device->SetViewport({3, 1, 1, 1, 0.0f, 1.0f});
        device->Clear(kClearTarget, 0xffff0000, 1.0f, 0);
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(device->ReadPixels(tex->GetSurface(0), pixels));
        ASSERT_EQ(pixels.size(), 8 * c.unit);
        std::vector<uint8_t> green;
        std::vector<uint8_t> red;
        if (c.unit == 4)
        {
            // The 4-byte formats store blue first, so red is the third byte. The float format
            // below stores red first. The X8 format is also expected to keep the 0xff of the clear
            // colour in its fourth byte.
            green = {0x00, 0xff, 0x00, 0xff};
            red = {0x00, 0x00, 0xff, 0xff};
        }
        else
        {
            const float g[4] = {0, 1, 0, 1};
            const float r[4] = {1, 0, 0, 1};
            // Comparing floats byte by byte works here because 0 and 1 are represented exactly.
            green.assign(reinterpret_cast<const uint8_t*>(g), reinterpret_cast<const uint8_t*>(g) + 16);
            red.assign(reinterpret_cast<const uint8_t*>(r), reinterpret_cast<const uint8_t*>(r) + 16);
        }
        for (size_t i = 0; i < 8; ++i)
        {
            // Pixel 7 is x 3, y 1 in a row of four: 1 * 4 + 3.
            const std::vector<uint8_t>& want = i == 7 ? red : green;
            EXPECT_TRUE(std::equal(want.begin(), want.end(), pixels.begin() + static_cast<long>(i * c.unit)))
                << "pixel " << i;
        }
    }
}

// The null device has nothing to gain from waiting: its effects are made
// by the device at once, as the call log shows.
TEST_F(NullGraphicsTest, EffectsForFirstUseAreMadeAtOnce)
{
    const char* text = "technique T { pass P { vertex \"\"\"void main() {}\"\"\" fragment \"\"\"void main() {}\"\"\" } }";
    std::string errors;
    int told = 0;
    // The callback holds a reference to the counter, which is declared before the effect and so
    // outlives it.
    auto effect =
        CreateEffectOnFirstUse(*device, text, std::strlen(text), errors, [&told](const std::string&) { ++told; });
    ASSERT_NE(effect, nullptr) << errors;
    EXPECT_TRUE(Called("CreateEffect"));
    EXPECT_TRUE(Called("CreateProgram")) << "built before any pass is begun";
    EXPECT_EQ(told, 0);
}

TEST_F(NullGraphicsTest, LossAndRecoveryFollowTheCooperativeLevel)
{
    EXPECT_EQ(device->TestCooperativeLevel(), DeviceStatus::Ok);
    // Passing false leaves the device lost but not yet resettable, so Reset is refused until
    // MakeResettable is called.
    device->LoseDevice(false);
    EXPECT_EQ(device->Present(), DeviceStatus::Lost);
    EXPECT_EQ(device->WaitForGpu(), DeviceStatus::Lost);
    EXPECT_EQ(device->TestCooperativeLevel(), DeviceStatus::Lost);
    PresentParams p = device->GetPresentParams();
    p.backBufferWidth = 16;
    EXPECT_FALSE(device->Reset(p)); // cannot be reset yet
    device->MakeResettable();
    EXPECT_EQ(device->TestCooperativeLevel(), DeviceStatus::NotReset);
    // Makes just the next Reset fail. The status stays NotReset after it, so the same parameters
    // can be tried again and succeed.
    device->FailResets(1);
    EXPECT_FALSE(device->Reset(p));
    EXPECT_EQ(device->TestCooperativeLevel(), DeviceStatus::NotReset);
    EXPECT_TRUE(device->Reset(p));
    EXPECT_EQ(device->TestCooperativeLevel(), DeviceStatus::Ok);
    // The width went from 8 to 16, showing that a successful reset applies the new parameters to
    // both back buffer and viewport.
    EXPECT_EQ(device->GetBackBuffer()->GetWidth(), 16);
    EXPECT_EQ(device->GetViewport().width, 16);
    device->SetInternalError();
    EXPECT_EQ(device->TestCooperativeLevel(), DeviceStatus::InternalError);
    // Present reports an internal error as Lost; only TestCooperativeLevel tells the two apart.
    EXPECT_EQ(device->Present(), DeviceStatus::Lost);
}

TEST_F(NullGraphicsTest, SystemReportsMissingCapabilitiesAndFailedChecks)
{
    // A separate system keeps the altered capabilities away from the fixture's own, though the
    // fixture's window is reused.
    NullGraphicsSystem sys;
    sys.Caps().hardwareVertexProcessing = false;
    sys.Caps().pixelShaderMajor = 2;
    sys.FailCheck(DeviceCheck::DepthStencilMatch);
    GraphicsCaps caps;
    ASSERT_TRUE(sys.GetCaps(caps));
    EXPECT_FALSE(caps.hardwareVertexProcessing);
    EXPECT_EQ(caps.pixelShaderMajor, 2);
    EXPECT_TRUE(sys.Check(DeviceCheck::DeviceType, PixelFormat::X8R8G8B8, PixelFormat::X8R8G8B8, true));
    // Only the check named in FailCheck fails; the DeviceType check above still passes.
    EXPECT_FALSE(sys.Check(DeviceCheck::DepthStencilMatch, PixelFormat::X8R8G8B8, PixelFormat::D24S8, true));
    std::string error;
    PresentParams p;
    p.backBufferWidth = 4;
    p.backBufferHeight = 4;
    // Hardware processing was switched off in the capabilities, so this request gives null and an
    // error text, while the software request below succeeds.
    EXPECT_EQ(sys.CreateDevice(*window, VertexProcessing::Hardware, p, error), nullptr);
    EXPECT_FALSE(error.empty());
    auto soft = sys.CreateDevice(*window, VertexProcessing::Software, p, error);
    ASSERT_NE(soft, nullptr);
    EXPECT_EQ(static_cast<NullGraphicsDevice*>(soft.get())->GetVertexProcessing(),
              VertexProcessing::Software);
    sys.FailCaps(true);
    EXPECT_FALSE(sys.GetCaps(caps));
    sys.SetDisplayModes({{1280, 720, 32, 60}});
    EXPECT_EQ(sys.GetDisplayModes(PixelFormat::X8R8G8B8).size(), 1u);
    EXPECT_TRUE(sys.GetDisplayModes(PixelFormat::R16F).empty());
}

TEST(GraphicsBookkeeping, LevelCountsSlotsAndLockRanges)
{
    struct LevelCase
    {
        int width, height, levels;
        uint32_t usage;
        int count;
    };
    // A count of 0 asks for the full chain: 5x3 halves to 2x1 and 1x1, giving 3. Requests beyond
    // the chain are capped, so 9 becomes 5 for 16x8. Automatic mipmaps and a 0x0 size both give 1.
    const LevelCase levels[] = {
        {16, 8, 0, 0, 5}, {16, 8, 3, 0, 3}, {16, 8, 9, 0, 5},
        {1, 1, 0, 0, 1},  {5, 3, 0, 0, 3},  {16, 8, 0, kUsageAutoGenMipmap, 1},
        {0, 0, 0, 0, 1},
    };
    for (const LevelCase& c : levels)
    {
        EXPECT_EQ(TextureLevelCount(c.width, c.height, c.levels, c.usage), c.count)
            << c.width << "x" << c.height << " levels " << c.levels;
    }
    EXPECT_EQ(TextureLevelSlot(2, CubeFace::PositiveX, 3, false), 2);
    EXPECT_EQ(TextureLevelSlot(0, CubeFace::NegativeX, 3, false), -1);
    // Cube slots run face by face: the sixth face has index 5, so level 1 of 3 is 5 * 3 + 1 = 16.
    // Without a cube, only PositiveX is accepted.
    EXPECT_EQ(TextureLevelSlot(1, CubeFace::NegativeZ, 3, true), 16);
    EXPECT_EQ(TextureLevelSlot(3, CubeFace::PositiveX, 3, true), -1);
    EXPECT_EQ(TextureLevelSlot(-1, CubeFace::PositiveX, 3, true), -1);
    EXPECT_EQ(TextureLevelSlot(0, static_cast<CubeFace>(6), 3, true), -1);

    struct RangeCase
    {
        int length, first, count;
        bool ok;
        int resolved;
    };
    const int big = std::numeric_limits<int>::max();
    // A count of 0 means up to the end, so first 60 of 64 resolves to 4. Starting at the end
    // itself is refused, as nothing is left to lock. The rows with the largest int would overflow
    // if first and count were simply added.
    const RangeCase ranges[] = {
        {64, 0, 0, true, 64},   {64, 60, 0, true, 4},  {64, 56, 8, true, 8},  {64, 60, 8, false, 0},
        {64, 64, 0, false, 0},  {64, -1, 4, false, 0}, {64, 0, -1, false, 0}, {64, big, 1, false, 0},
        {64, 1, big, false, 0}, {0, 0, 0, false, 0},
    };
    for (const RangeCase& c : ranges)
    {
        // The function writes the resolved count back through its argument, so it gets a copy of
        // the constant table entry.
        int count = c.count;
        EXPECT_EQ(ResolveLockRange(c.length, c.first, count), c.ok) << c.first << "+" << c.count;
        if (c.ok)
        {
            EXPECT_EQ(count, c.resolved);
        }
    }
}

TEST_F(NullGraphicsTest, ResourcesValidateAndLock)
{
    EXPECT_EQ(device->CreateTexture(0, 4, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed), nullptr);
    EXPECT_EQ(device->CreateTexture(4, 4, 1, kUsageRenderTarget, PixelFormat::Dxt1, Pool::Default), nullptr);
    auto tex = device->CreateTexture(16, 8, 0, 0, PixelFormat::Dxt5, Pool::Managed);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->GetLevelCount(), 5); // 16, 8, 4, 2, 1
    LockedRect r;
    ASSERT_TRUE(tex->Lock(0, r));
    EXPECT_EQ(r.pitch, 4 * 16);    // four blocks of 16 bytes
    EXPECT_FALSE(tex->Lock(0, r)); // already locked
    tex->Unlock(0);
    // Five levels are numbered 0 to 4, so 5 is the first invalid one.
    EXPECT_FALSE(tex->Lock(5, r));
    EXPECT_EQ(tex->GetSurface(0), nullptr);
    auto cube = device->CreateCubeTexture(8, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed);
    ASSERT_NE(cube, nullptr);
    EXPECT_TRUE(cube->Lock(0, r, CubeFace::NegativeZ));
    VertexElement bad{16, VertexType::Float3, VertexUsage::Position, 0};
    EXPECT_EQ(device->CreateVertexDeclaration(&bad, 1), nullptr);
    VertexElement tc{0, VertexType::Float2, VertexUsage::TexCoord, 8};
    EXPECT_EQ(device->CreateVertexDeclaration(&tc, 1), nullptr);
    auto vb = device->CreateVertexBuffer(64, true);
    uint8_t* bytes = nullptr;
    EXPECT_FALSE(vb->Lock(60, 8, bytes, false));
    EXPECT_TRUE(vb->Lock(0, 0, bytes, true));
    // The log keeps the arguments as passed: the count stays 0 although the whole buffer is
    // locked.
    EXPECT_TRUE(Called("LockVertexBuffer 0 0 discard"));
    vb->Unlock();
    // Ranges that reach past the end, even by overflowing, and empty ones are refused.
    EXPECT_FALSE(vb->Lock(std::numeric_limits<int>::max(), 8, bytes, false));
    EXPECT_FALSE(vb->Lock(8, std::numeric_limits<int>::max(), bytes, false));
    EXPECT_FALSE(vb->Lock(64, 0, bytes, false));
    EXPECT_FALSE(vb->Lock(-4, 8, bytes, false));
    // 56 + 8 ends exactly at 64, so it is allowed. It also shows that the refused locks above did
    // not leave the buffer locked.
    EXPECT_TRUE(vb->Lock(56, 8, bytes, false));
    vb->Unlock();
    auto ib = device->CreateIndexBuffer(6);
    uint16_t* indices = nullptr;
    EXPECT_FALSE(ib->Lock(std::numeric_limits<int>::max(), 1, indices));
    // Offsets and counts are in indices: 4 + 3 passes the end of 6, while a count of 0 from 4
    // takes the remaining two.
    EXPECT_FALSE(ib->Lock(4, 3, indices));
    EXPECT_TRUE(ib->Lock(4, 0, indices));
    ib->Unlock();
    // Compared as a difference because the textures and the index buffer are still alive here.
    int live = device->GetLiveResourceCount();
    vb.reset();
    EXPECT_EQ(device->GetLiveResourceCount(), live - 1);
}
