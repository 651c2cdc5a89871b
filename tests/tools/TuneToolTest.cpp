// The tune tool: tune texts, the frames and note words they compile to, the
// ".vm2" files it writes and its WAVE preview.
#include "tune/TuneText.h"

#include "audio/VSynthTune.h"
#include "engine/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{

// Bits 16 to 23 hold the whole semitone. Fraction() reads the 16 bits below it as 65536ths of a
// semitone, so pitch 69.5 is stored as 69 and 32768.
uint32_t Semitone(uint32_t word)
{
    return (word >> 16) & 0xFF;
}
uint32_t Fraction(uint32_t word)
{
    return word & 0xFFFF;
}
// Four bits, so 0 to 15. The mask is needed because mode and kind sit just above in the same word.
uint32_t Volume(uint32_t word)
{
    return (word >> 24) & 0xF;
}
uint32_t Mode(uint32_t word)
{
    return (word >> 28) & 3;
}
uint32_t Kind(uint32_t word)
{
    return word >> 30;
}

// A failed compile is recorded with the text and its message but does not stop the caller, which
// still gets whatever is in out.
tune::CompiledTune Compile(const std::string& text)
{
    tune::CompiledTune out;
    std::string error;
    EXPECT_TRUE(tune::CompileTune(text, "t.tune", out, error)) << text << ": " << error;
    return out;
}

} // namespace

// Checks chosen frames rather than whole tunes. Defaults seen here are octave 4, quarter notes,
// volume 15 and, on a pulse channel, mode 2. Pitch is 12 * (octave + 1) plus the step, so o3 c+ is
// 49 and o11 c is 144.
TEST(TuneText, NotesBecomeFrames)
{
    struct Expect
    {
        size_t frame;
        // Index into the frame's words: 0 is pulse1, 1 pulse2, 2 triangle, 3 noise.
        int channel;
        uint32_t semitone, volume, mode, kind;
    };
    // A dot adds half the length: c4. lasts 24 + 12 = 36 frames, so d8 starts at frame 36. An
    // octave shift stays in force for later notes: > lifts c to 72, and two < then take it down to
    // 48. The w command leaves the mode of triangle and noise at 0; on noise the mode follows s
    // instead.
    const struct
    {
        const char* text;
        size_t frames;
        std::vector<Expect> expect;
    } cases[] = {
        // A quarter note at 150 is 24 frames; o4 a is 69.
        {"tempo 150\npulse1 a4", 24, {{0, 0, 69, 15, 2, 0}, {23, 0, 69, 15, 2, 0}}},
        {"tempo 150\npulse1 l8 c d", 24, {{0, 0, 60, 15, 2, 0}, {12, 0, 62, 15, 2, 0}}},
        {"tempo 150\npulse1 c4. d8", 48, {{35, 0, 60, 15, 2, 0}, {36, 0, 62, 15, 2, 0}}},
        {"tempo 150\npulse2 w1 v9 o3 c+ d- e+",
         72,
         {{0, 1, 49, 9, 1, 0}, {24, 1, 49, 9, 1, 0}, {48, 1, 53, 9, 1, 0}}},
        {"tempo 150\npulse1 > c < < c", 48, {{0, 0, 72, 15, 2, 0}, {24, 0, 48, 15, 2, 0}}},
        // A rest keeps the pitch and falls silent; channels that end early hold silence.
        {"tempo 150\npulse1 g r\ntriangle c1",
         96,
         {{30, 0, 67, 0, 2, 0}, {60, 0, 67, 0, 2, 0}, {95, 2, 60, 15, 0, 0}}},
        {"tempo 150\nnoise o11 s1 c s0 c", 48, {{0, 3, 144, 15, 1, 3}, {24, 3, 144, 15, 0, 3}}},
        {"tempo 150\nnoise w3 c", 24, {{0, 3, 60, 15, 0, 3}}},
        {"tempo 150\ntriangle w3 c", 24, {{0, 2, 60, 15, 0, 0}}},
        // Lines of one channel join; comments and bars are ignored.
        {"tempo 150 # fast\npulse1 c | d\npulse1 e", 72, {{48, 0, 64, 15, 2, 0}}},
        {"pulse1 c", 30, {}}, // 120 by default
    };
    for (const auto& c : cases)
    {
        const tune::CompiledTune t = Compile(c.text);
        // Must stop the test on a mismatch, since the loop below indexes frames by number.
        ASSERT_EQ(t.frames.size(), c.frames) << c.text;
        for (const Expect& e : c.expect)
        {
            const uint32_t w = t.frames[e.frame][static_cast<size_t>(e.channel)];
            EXPECT_EQ(Semitone(w), e.semitone) << c.text << " @" << e.frame;
            EXPECT_EQ(Volume(w), e.volume) << c.text << " @" << e.frame;
            EXPECT_EQ(Mode(w), e.mode) << c.text << " @" << e.frame;
            EXPECT_EQ(Kind(w), e.kind) << c.text << " @" << e.frame;
        }
    }
}

TEST(TuneText, EnvelopesAndVibratoWorkPerFrame)
{
    const tune::CompiledTune t =
        Compile("tempo 150\nenvelope 1 15 10 5 0\nvibrato 2 3 0.5 4\npulse1 v12 @1 a c\npulse2 ~2 a");
    // Each level scales the note's volume out of 15: with v12, level 10 gives 12 * 10 / 15 = 8 and
    // level 5 gives 4. Past the end of the list the last level holds, hence the second 0.
    const uint32_t volumes[] = {12, 8, 4, 0, 0};
    for (size_t f = 0; f < 5; ++f)
    {
        EXPECT_EQ(Volume(t.frames[f][0]), volumes[f]) << f;
    }
    EXPECT_EQ(Volume(t.frames[24][0]), 12u) << "the envelope starts again with each note";
    // No vibrato for the first 3 frames, then +-half a semitone over 4 frames.
    for (size_t f = 0; f < 3; ++f)
    {
        EXPECT_EQ(Semitone(t.frames[f][1]), 69u);
        EXPECT_EQ(Fraction(t.frames[f][1]), 0u);
    }
    // The wave starts from zero, so the first frame after the delay is still on pitch. The peak
    // comes a quarter of the 4-frame period later, at frame 4, and the trough at frame 6.
    EXPECT_EQ(Fraction(t.frames[3][1]), 0u);
    EXPECT_EQ(Semitone(t.frames[4][1]), 69u);
    EXPECT_EQ(Fraction(t.frames[4][1]), 32768u);
    // Half a semitone below 69 is 68.5. The fraction always counts upwards, so the word holds 68
    // plus 32768, not 69 with a negative part.
    EXPECT_EQ(Semitone(t.frames[6][1]), 68u);
    EXPECT_EQ(Fraction(t.frames[6][1]), 32768u);
}

TEST(TuneText, LoopOnceAndRefusals)
{
    EXPECT_TRUE(Compile("pulse1 c").loop);
    EXPECT_FALSE(Compile("once\npulse1 c").loop);
    // The point may fall between whole numbers. The tune is 30 frames long at the default tempo,
    // and the table below has "loop 30" refused for the same notes.
    EXPECT_FLOAT_EQ(Compile("loop 12.5\npulse1 c").loopPoint, 12.5f);
    std::string longEnvelope = "envelope 1";
    for (int i = 0; i < 100000; ++i)
    {
        longEnvelope += " 15";
    }
    // Each message is searched for as a part of the error, so some cases pin the file name and
    // line and others just a telling word. Lines count from 1. In the last case a whole note at
    // tempo 1 lasts 240 seconds, so three of them already pass ten minutes.
    const struct
    {
        std::string text;
        const char* message;
    } bad[] = {
        {"tempo 0\npulse1 c", "t.tune:1: "},
        {"tempo fast", "t.tune:1: "},
        {"\nbass c", "t.tune:2: unknown keyword"},
        // Empty, or cut before the channels: no tune at all.
        {"", "t.tune:1: the text ends before any note or rest"},
        {"# only words\n", "t.tune:1: the text ends before any note or rest"},
        {"tempo 150\nenvelope 1 15 12 9\n", "t.tune:2: the text ends before any note or rest"},
        {longEnvelope + "\npulse1 c", "t.tune:1: envelope of 100000 levels, more than 3600"},
        {"pulse1 v16 c", "volume"},
        {"pulse1 w4 c", "duty"},
        {"pulse1 o20 c", "octave"},
        {"pulse1 c0", "length"},
        {"pulse1 c65", "length"},
        {"pulse1 x", "unknown command"},
        {"pulse1 v", "a number must follow"},
        {"pulse1 @3 c", "no envelope 3"},
        {"pulse1 ~1 c", "no vibrato 1"},
        {"envelope 1 16", "levels"},
        {"vibrato 1 0 13 4", "vibrato"},
        {"loop 30\npulse1 c", "loop point"},
        {"loop -1\npulse1 c", "loop"},
        {"once now", "once"},
        {"tempo 1\npulse1 l1 c c c c c c c c c c c c c c c c c c c c c c c c c c c c c c c c c c c c c c c c "
         "c c",
         "ten minutes"},
    };
    for (const auto& c : bad)
    {
        tune::CompiledTune t;
        std::string error;
        EXPECT_FALSE(tune::CompileTune(c.text, "t.tune", t, error)) << c.text.substr(0, 60);
        // The text is cut to 60 characters so that a failure with the 100000-level envelope does
        // not flood the log.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text.substr(0, 60) << ": " << error;
    }
}

TEST(TuneText, Vm2ReadsBackInTheEngine)
{
    const tune::CompiledTune t = Compile("once\ntempo 150\npulse1 w1 v7 a\nnoise s1 o12 c");
    const std::vector<uint8_t> bytes = tune::MakeVm2(t);
    // A file is 29 bytes plus 16 for each frame, which is four channels of one 32-bit word. The
    // single quarter note at 150 makes 24 frames.
    ASSERT_EQ(bytes.size(), 29u + 24u * 16u);
    VSynthTune read;
    ASSERT_TRUE(read.Read(bytes.data(), bytes.size(), "t.vm2"));
    ASSERT_EQ(read.frames.count, 24u);
    EXPECT_FALSE(read.loop);
    // The engine keeps volume on the tune's own scale of 0 to 15, while duty becomes a fraction:
    // w1 reads back as 0.25.
    EXPECT_EQ(read.frames[5].notes[0].volume, 7.0f);
    EXPECT_EQ(read.frames[5].notes[0].duty, 0.25f);
    // The step is the part of a wave cycle covered by one sample at 44100 Hz, here for a at 440
    // Hz.
    EXPECT_NEAR(read.frames[5].notes[0].step44, 440.0f / 44100.0f, 1e-7f);
    EXPECT_TRUE(read.frames[5].notes[3].shortNoise);
}

TEST(TuneTool, WritesTunesAndPreviews)
{
    platformtest::TempFolder folder;
    const std::string text = folder.Path() + "/t.tune";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // tool starts.
    std::ofstream(text) << "once\ntempo 150\npulse1 a c\n";
    const std::string tool = VOST_TUNE_TOOL;
    const std::string vm2 = folder.Path() + "/t.vm2";
    ASSERT_EQ(std::system((tool + " '" + text + "' '" + vm2 + "'").c_str()), 0);
    std::ifstream in(vm2, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.size(), 29u + 48u * 16u);

    // The rate asked for is not always the rate written. 16499 lies 5474 above 11025 and 5551
    // below 22050, and comes out as 11025.
    const struct
    {
        int asked;
        uint32_t rate;
    } rates[] = {{44100, 44100}, {22050, 22050}, {16499, 11025}};
    for (const auto& r : rates)
    {
        const std::string wav = folder.Path() + "/t" + std::to_string(r.asked) + ".wav";
        ASSERT_EQ(
            std::system((tool + " --wav --rate " + std::to_string(r.asked) + " '" + text + "' '" + wav + "'")
                            .c_str()),
            0);
        std::ifstream w(wav, std::ios::binary);
        const std::string wave((std::istreambuf_iterator<char>(w)), std::istreambuf_iterator<char>());
        // Guards the reads below: the header takes 44 bytes, with the sample rate at offset 24 and
        // the size of the sample data at offset 40.
        ASSERT_GT(wave.size(), 44u);
        uint32_t rate = 0;
        uint32_t dataBytes = 0;
        std::memcpy(&rate, wave.data() + 24, 4);
        std::memcpy(&dataBytes, wave.data() + 40, 4);
        EXPECT_EQ(rate, r.rate);
        // Samples are 16-bit mono, so half the byte count is the sample count. The two quarter
        // notes last 48 frames, and a part of a sample at the end counts as a whole one.
        EXPECT_EQ(dataBytes / 2, static_cast<uint32_t>(std::ceil(48.0 * VSynthTune::kFrameTime * r.rate)))
            << r.asked;
        // A file of the right size could still be silent, so more than 100 samples must rise above
        // 1000.
        int loud = 0;
        for (size_t i = 44; i + 1 < wave.size(); i += 2)
        {
            int16_t s = 0;
            std::memcpy(&s, wave.data() + i, 2);
            loud += s > 1000 ? 1 : 0;
        }
        EXPECT_GT(loud, 100) << r.asked;
    }
    // A missing input, a text that does not compile and an unknown option must each give a
    // non-zero exit status, which a build relies on to stop.
    EXPECT_NE(std::system((tool + " '" + folder.Path() + "/missing.tune' '" + vm2 + "' 2>/dev/null").c_str()),
              0);
    std::ofstream(text) << "pulse1 q\n";
    EXPECT_NE(std::system((tool + " '" + text + "' '" + vm2 + "' 2>/dev/null").c_str()), 0);
    EXPECT_NE(std::system((tool + " --bogus '" + text + "' '" + vm2 + "' 2>/dev/null").c_str()), 0);
}
