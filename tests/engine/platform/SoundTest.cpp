// The sound family: buffers, cursors, the mix, on the null device and on
// SDL's disk audio driver.
#include "TempFolder.h"

#include "platform/SoundBackends.h"
#include "platform/null/NullSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

using namespace platform;

namespace
{

// Stereo at 44100, the same rate as MakeMono's default, so samples reach the output without
// resampling. The device mixes only when Advance is called, which lets the tests count exact
// frames.
std::unique_ptr<NullSoundDevice> MakeDevice()
{
    return std::make_unique<NullSoundDevice>(44100, 2);
}

// Makes a 16-bit mono buffer and fills it through a lock. One frame is 2 bytes, so byte positions
// in the tests are twice the sample index. Returns null when the device refuses the buffer, so a
// caller that expects this has to check.
std::unique_ptr<SoundBuffer> MakeMono(SoundDevice& device, const std::vector<int16_t>& samples, int rate = 44100)
{
    SoundBufferDesc desc;
    desc.format = {1, rate, 16};
    desc.bytes = static_cast<uint32_t>(samples.size() * 2);
    auto buffer = device.CreateBuffer(desc);
    if (buffer == nullptr)
    {
        return nullptr;
    }
    SoundRegion region;
    // The true flag locks the whole buffer, whatever the offset and size say. Starting at 0 it
    // does not wrap, so part1 holds everything.
    EXPECT_TRUE(buffer->Lock(0, 0, true, region));
    std::memcpy(region.part1, samples.data(), region.bytes1);
    EXPECT_TRUE(buffer->Unlock(region));
    return buffer;
}

// Rising values show which frame was played: Ramp(4) gives 10, 20, 30, 40. Starting at 1 keeps
// zero free to mean silence.
std::vector<int16_t> Ramp(int n, int start = 1)
{
    std::vector<int16_t> v(n);
    for (int i = 0; i < n; ++i)
    {
        v[i] = static_cast<int16_t>((start + i) * 10);
    }
    return v;
}

// Output frames are left, right, left, right, so the even places are the left side.
std::vector<int16_t> Left(const std::vector<int16_t>& stereo)
{
    std::vector<int16_t> out;
    for (size_t i = 0; i < stereo.size(); i += 2)
    {
        out.push_back(stereo[i]);
    }
    return out;
}

} // namespace

TEST(SoundFormat, ValidFormatsOnly)
{
    // The extra brackets keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_TRUE((SoundFormat{1, 22050, 8}).IsValid());
    EXPECT_TRUE((SoundFormat{2, 48000, 16}).IsValid());
    EXPECT_FALSE((SoundFormat{3, 44100, 16}).IsValid());
    EXPECT_FALSE((SoundFormat{1, 44100, 24}).IsValid());
    EXPECT_FALSE((SoundFormat{1, 0, 16}).IsValid());
}

TEST(SoundBuffer, CreationRefusesUnusableSizes)
{
    auto device = MakeDevice();
    SoundBufferDesc desc;
    desc.format = {2, 44100, 16};
    // A frame of 16-bit stereo has 4 bytes. The refused sizes are nothing, half a frame and a
    // frame and a half; 8 bytes make two whole frames.
    for (uint32_t bytes : {0u, 2u, 6u})
    {
        desc.bytes = bytes;
        EXPECT_EQ(device->CreateBuffer(desc), nullptr) << bytes;
    }
    desc.bytes = 8;
    EXPECT_NE(device->CreateBuffer(desc), nullptr);
}

TEST(SoundBuffer, PlaysOnceThenStopsWithBothCursorsAtZero)
{
    auto device = MakeDevice();
    auto buffer = MakeMono(*device, Ramp(100));
    ASSERT_TRUE(buffer->Play(false));
    // 40 frames of 2 bytes put the play cursor at 80. While playing, the write cursor runs ahead
    // of it, to mark where new data can still be heard.
    device->Advance(40);
    uint32_t play = 0;
    uint32_t write = 0;
    ASSERT_TRUE(buffer->GetCurrentPosition(play, write));
    EXPECT_EQ(play, 80u);
    EXPECT_GT(write, play);
    // Only 60 frames are left, so the buffer ends within this step and the remaining 40 frames are
    // silence. The output still has 40 + 100 = 140 frames.
    device->Advance(100);
    SoundStatus status;
    ASSERT_TRUE(buffer->GetStatus(status));
    EXPECT_FALSE(status.playing);
    ASSERT_TRUE(buffer->GetCurrentPosition(play, write));
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(write, 0u);
    const auto left = Left(device->GetOutput());
    ASSERT_EQ(left.size(), 140u);
    const auto ramp = Ramp(100);
    EXPECT_TRUE(std::equal(ramp.begin(), ramp.end(), left.begin()));
    EXPECT_EQ(left[100], 0);
    EXPECT_EQ(device->GetOutput()[1], ramp[0]) << "mono goes to both sides";
}

TEST(SoundBuffer, LoopsWithoutGapAndStopKeepsPosition)
{
    auto device = MakeDevice();
    auto buffer = MakeMono(*device, Ramp(10));
    buffer->Play(true);
    // 25 frames run through the 10-frame buffer twice and stop at frame 5, which is byte 10.
    // Output 12, for example, is frame 2 again: (12 % 10 + 1) * 10 = 30.
    device->Advance(25);
    const auto left = Left(device->GetOutput());
    for (int i = 0; i < 25; ++i)
    {
        EXPECT_EQ(left[i], (i % 10 + 1) * 10) << i;
    }
    SoundStatus status;
    buffer->GetStatus(status);
    EXPECT_TRUE(status.playing && status.looping);
    buffer->Stop();
    uint32_t play = 0;
    uint32_t write = 0;
    buffer->GetCurrentPosition(play, write);
    EXPECT_EQ(play, 10u);
    // In a stopped buffer the write cursor does not run ahead.
    EXPECT_EQ(write, play);
    device->ClearOutput();
    buffer->Play(false);
    device->Advance(1);
    // Play goes on from the kept position, and frame 5 holds (5 + 1) * 10 = 60.
    EXPECT_EQ(device->GetOutput()[0], 60);
}

TEST(SoundBuffer, LockWrapsIntoTwoParts)
{
    auto device = MakeDevice();
    auto buffer = MakeMono(*device, Ramp(10));
    SoundRegion region;
    // The buffer has 20 bytes, so 8 bytes from offset 16 are split: 16 to 19 in part1, then 0 to 3
    // in part2.
    ASSERT_TRUE(buffer->Lock(16, 8, false, region));
    EXPECT_EQ(region.bytes1, 4u);
    EXPECT_EQ(region.bytes2, 4u);
    ASSERT_NE(region.part2, nullptr);
    // Byte 16 is frame 8, which holds 90.
    EXPECT_EQ(static_cast<int16_t*>(region.part1)[0], 90);
    SoundRegion second;
    EXPECT_FALSE(buffer->Lock(0, 2, false, second)) << "one lock at a time";
    // The second sample of part1 is frame 9 and the first of part2 is frame 0, so in playing order
    // the -2 comes first and the -1 last.
    static_cast<int16_t*>(region.part1)[1] = -1;
    static_cast<int16_t*>(region.part2)[0] = -2;
    ASSERT_TRUE(buffer->Unlock(region));
    EXPECT_FALSE(buffer->Unlock(region)) << "unlocked twice";
    buffer->Play(false);
    device->Advance(10);
    const auto left = Left(device->GetOutput());
    EXPECT_EQ(left[0], -2);
    EXPECT_EQ(left[9], -1);
    // Offset 20 equals the size and is already outside; the valid offsets end before it.
    EXPECT_FALSE(buffer->Lock(20, 2, false, region)) << "past the end";
    EXPECT_FALSE(buffer->Lock(0, 22, false, region)) << "longer than the buffer";
}

TEST(SoundBuffer, DuplicatesShareBytesButNotState)
{
    auto device = MakeDevice();
    auto buffer = MakeMono(*device, Ramp(10));
    auto copy = device->DuplicateBuffer(*buffer);
    ASSERT_NE(copy, nullptr);
    buffer->Play(false);
    // Starting the copy three frames later sets the two cursors apart, so the sums below prove
    // that each plays from its own position.
    device->Advance(3);
    copy->Play(false);
    device->Advance(2);
    const auto left = Left(device->GetOutput());
    // 40 + 10 and 50 + 20: two overlapping plays of the same bytes.
    EXPECT_EQ(left[3], 50);
    EXPECT_EQ(left[4], 70);
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t w = 0;
    buffer->GetCurrentPosition(a, w);
    copy->GetCurrentPosition(b, w);
    // Five frames against two, at 2 bytes each.
    EXPECT_EQ(a, 10u);
    EXPECT_EQ(b, 4u);
}

TEST(SoundBuffer, VolumeAndPanScaleTheSides)
{
    struct Case
    {
        int32_t volume;
        int32_t pan;
        int16_t left;
        int16_t right;
    };
    // Volume and pan are in hundredths of a decibel: -600 is -6 dB, a factor of about 0.501, so
    // 10000 becomes 5012. A positive pan lowers the left side and a negative one the right; the
    // other side keeps its level. -10000 is full silence.
    const Case cases[] = {
        {0, 0, 10000, 10000},       {-600, 0, 5012, 5012},   {-10000, 0, 0, 0},
        {500, 0, 10000, 10000},     {0, 600, 5012, 10000},   {0, -600, 10000, 5012},
        {0, 10000, 0, 10000},       {0, -10000, 10000, 0},
    };
    for (const Case& c : cases)
    {
        auto device = MakeDevice();
        auto buffer = MakeMono(*device, {10000, 10000});
        EXPECT_TRUE(buffer->SetVolume(c.volume));
        EXPECT_TRUE(buffer->SetPan(c.pan));
        // A volume above 0 is accepted but held at 0, since a buffer can only be made quieter.
        EXPECT_EQ(buffer->GetVolume(), std::min(c.volume, 0));
        buffer->Play(false);
        device->Advance(1);
        const auto out = device->GetOutput();
        // A tolerance of one step allows for rounding in the gain.
        EXPECT_NEAR(out[0], c.left, 1) << c.volume << " " << c.pan;
        EXPECT_NEAR(out[1], c.right, 1) << c.volume << " " << c.pan;
    }
    auto device = MakeDevice();
    auto buffer = MakeMono(*device, {1});
    // Unlike too high a volume, values beyond the 10000 limits are refused.
    EXPECT_FALSE(buffer->SetPan(10001));
    EXPECT_FALSE(buffer->SetVolume(-10001));
}

TEST(SoundBuffer, MixSaturatesAndConvertsFormats)
{
    auto device = MakeDevice();
    auto a = MakeMono(*device, {30000, -30000});
    // The copy plays the same samples at the same time, so the sums are 60000 and -60000. Both lie
    // outside 16 bits and must stop at the limits; wrapping round would turn a loud sound into
    // noise.
    auto b = device->DuplicateBuffer(*a);
    a->Play(false);
    b->Play(false);
    // 8-bit stereo: unsigned bytes centred on 128.
    SoundBufferDesc desc;
    desc.format = {2, 44100, 8};
    desc.bytes = 2;
    auto bytes = device->CreateBuffer(desc);
    SoundRegion region;
    ASSERT_TRUE(bytes->Lock(0, 0, true, region));
    static_cast<uint8_t*>(region.part1)[0] = 129;
    static_cast<uint8_t*>(region.part1)[1] = 126;
    bytes->Unlock(region);
    device->Advance(2);
    auto out = device->GetOutput();
    EXPECT_EQ(out[0], 32767);
    // Index 2 is the left side of the second frame.
    EXPECT_EQ(out[2], -32768);
    device->ClearOutput();
    a->Stop();
    b->Stop();
    bytes->Play(false);
    device->Advance(1);
    out = device->GetOutput();
    // 8-bit samples are centred and then multiplied by 256: (129 - 128) * 256 = 256 and (126 -
    // 128) * 256 = -512.
    EXPECT_EQ(out[0], 256);
    EXPECT_EQ(out[1], -512);
}

TEST(SoundBuffer, HalfRateBufferIsInterpolatedAndLastsTwiceAsLong)
{
    auto device = MakeDevice();
    auto buffer = MakeMono(*device, {0, 100, 200, 300}, 22050);
    buffer->Play(false);
    device->Advance(10);
    const auto left = Left(device->GetOutput());
    // At half the rate each output frame moves half a source frame, so every second value lies
    // midway between two samples, such as 50 between 0 and 100. After the last sample the
    // neighbour is silence, hence 150 after 300. Four samples fill eight frames.
    const int16_t expected[] = {0, 50, 100, 150, 200, 250, 300, 150, 0, 0};
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(left[i], expected[i]) << i;
    }
}

TEST(SoundBuffer, BuffersWithoutGlobalFocusAreSilentWhileUnfocused)
{
    auto device = MakeDevice();
    SoundBufferDesc desc;
    desc.format = {1, 44100, 16};
    desc.bytes = 4;
    // With this off, the buffer is heard only while the device has the focus. The other buffer,
    // from MakeMono, leaves the setting at its default and is heard in both states.
    desc.globalFocus = false;
    auto local = device->CreateBuffer(desc);
    SoundRegion region;
    local->Lock(0, 0, true, region);
    static_cast<int16_t*>(region.part1)[0] = 1000;
    static_cast<int16_t*>(region.part1)[1] = 1000;
    local->Unlock(region);
    auto global = MakeMono(*device, {7, 7});
    // Both loop, so neither runs out in the frames mixed below.
    local->Play(true);
    global->Play(true);
    device->SetFocused(false);
    device->Advance(1);
    device->SetFocused(true);
    device->Advance(1);
    const auto out = device->GetOutput();
    // The first frame holds the global buffer alone. The second, with the focus back, holds 1000 +
    // 7.
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[2], 1007);
}

TEST(SoundBuffer, SetPositionRefusesThePastEnd)
{
    auto device = MakeDevice();
    auto buffer = MakeMono(*device, Ramp(4));
    // Byte 5 lies inside a 2-byte frame and is rounded down to 4; an odd position would mix halves
    // of two samples.
    EXPECT_TRUE(buffer->SetCurrentPosition(5)); // made a whole frame
    uint32_t play = 0;
    uint32_t write = 0;
    buffer->GetCurrentPosition(play, write);
    EXPECT_EQ(play, 4u);
    // The buffer is 8 bytes long, so position 8 is already past its last frame.
    EXPECT_FALSE(buffer->SetCurrentPosition(8));
}

TEST(NullSound, FailuresCanBeScripted)
{
    // Applies to one open only, so the second call below succeeds.
    FailNextNullSoundOpen();
    EXPECT_EQ(OpenNullSoundDevice(), nullptr);
    auto device = OpenNullSoundDevice();
    ASSERT_NE(device, nullptr);
    // Gives access to the open device without owning it. It goes back to null once the owner
    // destroys the device, so the pointer must not be kept.
    EXPECT_EQ(GetNullSoundDevice(), device.get());
    GetNullSoundDevice()->FailNextBuffers(1);
    SoundBufferDesc desc;
    desc.bytes = 2;
    EXPECT_EQ(device->CreateBuffer(desc), nullptr);
    EXPECT_NE(device->CreateBuffer(desc), nullptr);
    device.reset();
    EXPECT_EQ(GetNullSoundDevice(), nullptr);
}

TEST(NullSound, MixingWhileAnotherThreadRewritesIsSafe)
{
    auto device = MakeDevice();
    auto buffer = MakeMono(*device, Ramp(256));
    buffer->Play(true);
    std::thread writer([&] {
        for (int i = 0; i < 200; ++i)
        {
            SoundRegion region;
            // Offsets are even, to stay on whole samples, and reach at most 398. With 100 bytes
            // that ends at 498 of 512, so the region does not wrap and clearing part1 is enough.
            if (buffer->Lock(static_cast<uint32_t>(i * 2 % 512), 100, false, region))
            {
                std::memset(region.part1, 0, region.bytes1);
                buffer->Unlock(region);
            }
        }
    });
    for (int i = 0; i < 200; ++i)
    {
        device->Advance(64);
    }
    // The writer uses the buffer by reference, so it has to finish before the test leaves.
    writer.join();
    // Which samples were cleared in time depends on the threads, so only the amount is checked:
    // 200 steps of 64 stereo frames.
    EXPECT_EQ(device->GetOutput().size(), 200u * 64u * 2u);
}

#if defined(VOST_TEST_HAVE_SDL)
TEST(SdlSound, AFailedOpenLeavesTheNextOpenWorking)
{
    platformtest::TempFolder folder;
    const char* oldDriver = std::getenv("SDL_AUDIODRIVER");
    // The value is copied before setenv, which may invalidate the pointer from getenv.
    const std::string saved = oldDriver != nullptr ? oldDriver : "";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    // Without a delay the disk driver does not wait between writes, so the test is not held to
    // playing time.
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    // The disk driver cannot make its file in a folder that does not exist.
    setenv("SDL_DISKAUDIOFILE", folder.Path("missing/out.raw").c_str(), 1);
    EXPECT_EQ(OpenSdlSoundDevice(), nullptr);
    // A second failure in a row shows that the first one left nothing behind that would change the
    // next open.
    EXPECT_EQ(OpenSdlSoundDevice(), nullptr) << "and again";
    setenv("SDL_DISKAUDIOFILE", folder.Path("out.raw").c_str(), 1);
    {
        // The inner block destroys the buffer and then the device, so the output file is finished
        // before it is read.
        auto device = OpenSdlSoundDevice();
        ASSERT_NE(device, nullptr);
        std::vector<int16_t> tone(441, 2222);
        auto buffer = MakeMono(*device, tone);
        ASSERT_NE(buffer, nullptr);
        buffer->Play(false);
        SoundStatus status;
        // Playback runs on SDL's side, so the test waits for its end, for at most 500 * 10 ms = 5
        // seconds.
        for (int i = 0; i < 500 && buffer->GetStatus(status) && status.playing; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_FALSE(status.playing);
    }
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    std::ifstream in(folder.Path("out.raw"), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    // Each of the 441 samples appears once on the left and once on the right. The silence around
    // them does not count, so the exact start of the sound does not matter.
    EXPECT_EQ(std::count(out.begin(), out.end(), static_cast<int16_t>(2222)), 441 * 2);
}

TEST(SdlSound, DiskDriverWritesTheMix)
{
    platformtest::TempFolder folder;
    const std::string path = folder.Path() + "/out.raw";
    const char* oldDriver = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = oldDriver != nullptr ? oldDriver : "";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    {
        auto device = OpenSdlSoundDevice();
        ASSERT_NE(device, nullptr);
        // The rate has to match MakeMono's default; with resampling the values below would no
        // longer come out exactly.
        EXPECT_EQ(device->GetMixRate(), 44100);
        std::vector<int16_t> tone(4410);
        for (size_t i = 0; i < tone.size(); ++i)
        {
            // The sign changes at each sample, so interpolating between neighbours would give
            // other values and show up in the count.
            tone[i] = static_cast<int16_t>(i % 2 == 0 ? 12345 : -12345);
        }
        auto buffer = MakeMono(*device, tone);
        ASSERT_NE(buffer, nullptr);
        buffer->Play(false);
        SoundStatus status;
        for (int i = 0; i < 500 && buffer->GetStatus(status) && status.playing; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_FALSE(status.playing);
    }
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    int loud = 0;
    for (int16_t s : out)
    {
        // Counts both signs and passes over the silence before and after. A total above 4410 * 2
        // would mean frames written twice, a lower one lost frames.
        loud += (s == 12345 || s == -12345) ? 1 : 0;
    }
    EXPECT_EQ(loud, 4410 * 2) << "every sample on both sides, once";
}
#endif
