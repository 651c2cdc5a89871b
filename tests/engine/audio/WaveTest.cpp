// WAVE files: the header walk over chunk layouts, files written by Python's
// wave module and sox, played back exactly.
#include "AudioFixture.h"

#include "audio/VSound.h"
#include "audio/VWaveSource.h"

#include <cstring>

using namespace audiotest;

namespace
{

// The bytes are taken by shifting, least significant first, so the result does not depend on the
// machine's byte order: 1000 (0x3E8) becomes E8 03 00 00.
std::string Le32(uint32_t v)
{
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
}

// The braces build a string of exactly two bytes, so a zero byte is kept: 100 becomes 64 00.
std::string Le16(uint16_t v)
{
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)};
}

// The default size stands for "the real body length". Any other value goes into the header as
// given while the body stays the same, which lets a case declare 1000 bytes and supply 8.
std::string Chunk(const std::string& id, const std::string& body, uint32_t size = 0xFFFFFFFFu)
{
    const uint32_t n = size == 0xFFFFFFFFu ? static_cast<uint32_t>(body.size()) : size;
    std::string out = id + Le32(n) + body;
    // RIFF chunks start on even offsets, so an odd body gets one pad byte that the size field does
    // not count: 9 bytes are declared as 9 but take up 10.
    if (body.size() % 2 == 1)
    {
        out += '\0';
    }
    return out;
}

// Builds a PCM format body of 16 bytes plus the extra ones, so 2 gives the 18-byte form and 24 the
// 40-byte form. For the defaults the byte rate is 8000 * 1 * 16 / 8 = 16000 and the block size is
// 2.
std::string Fmt(int extra, uint16_t channels = 1, uint32_t rate = 8000, uint16_t bits = 16)
{
    std::string body = Le16(1) + Le16(channels) + Le32(rate) + Le32(rate * channels * bits / 8) +
                       Le16(static_cast<uint16_t>(channels * bits / 8)) + Le16(bits);
    body += std::string(static_cast<size_t>(extra), '\x01');
    return Chunk("fmt ", body);
}

// The RIFF size counts the four letters of "WAVE" and the chunks, but not the tag and size field
// in front of them, hence the 4.
std::string Riff(const std::string& chunks)
{
    return "RIFF" + Le32(static_cast<uint32_t>(chunks.size() + 4)) + "WAVE" + chunks;
}

// Eight bytes: four mono blocks or two stereo ones. The first value, 100, is what the header test
// looks for at the reported data start.
const std::string kSamples = Le16(100) + Le16(200) + Le16(300) + Le16(400);

// The span is in bytes. Span and channels are compared only for cases that load.
struct HeaderCase
{
    const char* what;
    std::string bytes;
    bool loads;
    int64_t span;
    int channels;
};

} // namespace

TEST(WaveHeader, ChunkLayouts)
{
    // The body has an odd length, so Chunk pads it. A walk that steps by the declared size alone
    // would look for the next chunk one byte too early.
    const std::string list = Chunk("LIST", "INFOISFT\x05\0\0\0abcde");
    // Where the declared data size exceeds the file, the span is what is really there: 8, not
    // 1000. Nine data bytes with 2-byte blocks are cut to 8. An oversized JUNK chunk fails the
    // walk even though good chunks follow it. The cut at 20 bytes leaves the 12-byte RIFF header
    // and the 8-byte head of the fmt chunk without its body.
    const HeaderCase cases[] = {
        {"plain", Riff(Fmt(0) + Chunk("data", kSamples)), true, 8, 1},
        {"fmt of 18", Riff(Fmt(2) + Chunk("data", kSamples)), true, 8, 1},
        {"fmt of 40", Riff(Fmt(24, 2) + Chunk("data", kSamples)), true, 8, 2},
        {"LIST first", Riff(list + Fmt(0) + Chunk("data", kSamples)), true, 8, 1},
        {"LIST between", Riff(Fmt(0) + list + Chunk("data", kSamples)), true, 8, 1},
        {"metadata after the data is not played", Riff(Fmt(0) + Chunk("data", kSamples) + list), true, 8, 1},
        {"data longer than the file", Riff(Fmt(0) + Chunk("data", kSamples, 1000)), true, 8, 1},
        {"odd data cut to whole blocks", Riff(Fmt(0) + Chunk("data", kSamples + "x")), true, 8, 1},
        {"no data chunk", Riff(Fmt(0) + list), false, 0, 0},
        {"no fmt chunk", Riff(list + Chunk("data", kSamples)), false, 0, 0},
        {"fmt too short", Riff(Chunk("fmt ", std::string(14, '\0')) + Chunk("data", kSamples)), false, 0, 0},
        {"chunk size past the end", Riff(Chunk("JUNK", "ab", 0x7FFFFFF0u) + Fmt(0) + Chunk("data", kSamples)),
         false, 0, 0},
        {"24-bit", Riff(Fmt(0, 1, 8000, 24) + Chunk("data", kSamples)), false, 0, 0},
        {"three channels", Riff(Fmt(0, 3) + Chunk("data", kSamples)), false, 0, 0},
        {"cut inside the header", Riff(Fmt(0)).substr(0, 20), false, 0, 0},
        {"empty", "", false, 0, 0},
    };
    for (const HeaderCase& c : cases)
    {
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), file);
        std::rewind(file);
        VWaveHeader header;
        EXPECT_EQ(ReadWaveHeader(file, static_cast<int64_t>(c.bytes.size()), header), c.loads) << c.what;
        if (c.loads)
        {
            EXPECT_EQ(header.dataSpan, c.span) << c.what;
            EXPECT_EQ(header.channels, c.channels) << c.what;
            // Reading the first sample at the reported start proves that the walk landed on the
            // data itself; a missed pad byte or a wrong skip would give something other than 100.
            std::fseek(file, static_cast<long>(header.dataStart), SEEK_SET);
            char first[2] = {};
            ASSERT_EQ(std::fread(first, 1, 2, file), 2u);
            EXPECT_EQ(std::string(first, 2), Le16(100)) << c.what;
        }
        std::fclose(file);
    }
}

TEST(WaveHeader, TheEntryEndBoundsTheWalk)
{
    // A package entry followed by more bytes of the package.
    const std::string entry = Riff(Fmt(0) + Chunk("LIST", "abcd"));
    // The entry has a format but no data chunk, and a valid data chunk follows directly behind it.
    // A walk that ran past the entry's end would find that chunk and wrongly succeed.
    const std::string container = "head" + entry + Chunk("data", kSamples);
    std::FILE* file = std::tmpfile();
    std::fwrite(container.data(), 1, container.size(), file);
    // The header is read from the file's current position, so the seek skips the four bytes of
    // "head".
    std::fseek(file, 4, SEEK_SET);
    VWaveHeader header;
    // The end is an offset in the container, not a length: the entry is 48 bytes long and starts
    // at 4, so the walk must stop at 52.
    EXPECT_FALSE(ReadWaveHeader(file, static_cast<int64_t>(4 + entry.size()), header));
    std::fclose(file);
}

class WaveFileTest : public AudioFixture
{
};

TEST_F(WaveFileTest, PythonWrittenFilesPlayExactlyAtTheirRates)
{
    for (int rate : {22050, 44100, 48000})
    {
        for (int channels : {1, 2})
        {
            SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(channels) + " channels");
            // The audio is opened at the file's own rate, so each sample can be compared exactly,
            // with no resampling between.
            VAudioMgr* audio = OpenAudio(rate);
            const auto signal = Signal(500, channels, rate);
            WritePythonWave("py.wav", channels, rate, signal);
            ASSERT_NE(audio->LoadSound("py.wav", Id("Py"), HashedString::None(), false), nullptr);
            ASSERT_NE(audio->PlaySound(Id("Py")), nullptr);
            device->Advance(600);
            const auto out = Output();
            for (int i = 0; i < 500; ++i)
            {
                // The output is interleaved stereo. For a mono file both indices come to i, so the
                // one channel must appear on both sides; for stereo they are i * 2 and i * 2 + 1.
                const int16_t l = signal[static_cast<size_t>(i * channels)];
                const int16_t r = signal[static_cast<size_t>(i * channels + channels - 1)];
                ASSERT_EQ(out[static_cast<size_t>(i * 2)], l) << i;
                ASSERT_EQ(out[static_cast<size_t>(i * 2 + 1)], r) << i;
            }
            // Index 1100 is the left side of frame 550, after the 500 frames of the signal but
            // within the 600 played, so it must be silent.
            EXPECT_EQ(out[1100], 0);
            // Each round needs a new manager, because the next one opens the audio again, possibly
            // at another rate.
            VAudioMgr::DestroyInstance();
        }
    }
}

TEST_F(WaveFileTest, SoxFilesWithMetadataAndEightBitsLoad)
{
    // CMake's find_program leaves a value ending in NOTFOUND when it finds nothing, so that counts
    // as missing too.
    if (std::string(VOST_TEST_SOX).empty() || std::string(VOST_TEST_SOX).find("NOTFOUND") != std::string::npos)
    {
        GTEST_SKIP() << "sox is not installed (tools/setup-deps)";
    }
    const auto signal = Signal(400, 1);
    // Raw samples carry no header, so the byte count is two per sample and the sox commands below
    // have to spell out rate, encoding, width and channels.
    WriteBytes(PathOf("in.raw"), signal.data(), signal.size() * 2);
    ASSERT_TRUE(RunCommand(std::string(VOST_TEST_SOX) + " -r 44100 -e signed -b 16 -c 1 '" + PathOf("in.raw") +
                    "' --comment 'made by sox' '" + PathOf("sox16.wav") + "'"));
    ASSERT_TRUE(RunCommand(std::string(VOST_TEST_SOX) + " -r 44100 -e signed -b 16 -c 1 '" + PathOf("in.raw") +
                    "' -b 8 -e unsigned '" + PathOf("sox8.wav") + "'"));
    VAudioMgr* audio = OpenAudio();
    ASSERT_NE(audio->LoadSound("sox16.wav", Id("S16"), HashedString::None(), false), nullptr);
    ASSERT_NE(audio->LoadSound("sox8.wav", Id("S8"), HashedString::None(), false), nullptr);
    audio->PlaySound(Id("S16"));
    device->Advance(400);
    auto left = Side(0);
    for (int i = 0; i < 400; ++i)
    {
        ASSERT_EQ(left[static_cast<size_t>(i)], signal[static_cast<size_t>(i)]) << i;
    }
    // Drops the first sound's output so that index 0 of the next reading is the first sample of
    // the 8-bit sound.
    device->ClearOutput();
    AdvanceTimer(1.0);
    audio->PlaySound(Id("S8"));
    device->Advance(400);
    left = Side(0);
    for (int i = 0; i < 400; ++i)
    {
        // Eight bits keep the top of each sample (sox may dither the last bit).
        ASSERT_NEAR(left[static_cast<size_t>(i)], signal[static_cast<size_t>(i)], 2 * 256) << i;
    }
}
