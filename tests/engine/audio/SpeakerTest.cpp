// Square-wave tunes: the text parser and the voice's rendering.
#include "AudioFixture.h"

#include "audio/SpeakerTune.h"
#include "audio/VPCSpeakerVoice.h"
#include "audio/VSound.h"

using namespace audiotest;

namespace
{

// Parses into a fresh tune, so octave, tempo, length and hold start from their defaults in each
// case.
VSpeakerTune Parse(const char* text)
{
    VSpeakerTune tune;
    ParseSpeakerTune(text, tune);
    return tune;
}

} // namespace

TEST(SpeakerTune, Items)
{
    struct Note
    {
        // Twelve steps to an octave, counted from C of octave 0; -1 is a rest.
        int32_t index;
        float duration;
        float hold;
    };
    // A length of n lasts 240 / tempo / n seconds, and the defaults are octave 4, tempo 120,
    // length 4: "C" is 4 * 12 = 48 for 0.5 s. With T240 and length 8 a note takes 0.125 s, dotted
    // 0.1875 s. A digit after a note sets the octave, so C5 is 60 and the D after it 62. Octaves
    // stop at 0 and 8, hold at 1, tempo at 1000000. A dot after a rest adds nothing, and
    // lower-case letters make no notes.
    const struct
    {
        const char* text;
        std::vector<Note> notes;
    } cases[] = {
        {"", {}},
        {"   \t\n", {}},
        {"C", {{48, 0.5f, 1.0f}}},
        {"A", {{57, 0.5f, 1.0f}}},
        {"1R", {{-1, 2.0f, 1.0f}}},
        {"T240 8 O5 C#. > C", {{61, 0.1875f, 1.0f}, {72, 0.125f, 1.0f}}},
        {"C5D", {{60, 0.5f, 1.0f}, {62, 0.5f, 1.0f}}},
        {"O9B", {{107, 0.5f, 1.0f}}},
        {"O0C", {{0, 0.5f, 1.0f}}},
        {"<<<<<C", {{0, 0.5f, 1.0f}}},
        {"P50C", {{48, 0.5f, 0.5f}}},
        {"P150C", {{48, 0.5f, 1.0f}}},
        {"8R.", {{-1, 0.25f, 1.0f}}},
        {"Cb", {{47, 0.5f, 1.0f}}},
        {"cdx.#b", {}},
        {"R4", {{-1, 0.5f, 1.0f}}}, // digits after a rest set the length of what follows
        {"R2C", {{-1, 0.5f, 1.0f}, {48, 1.0f, 1.0f}}},
        // Lengths and tempos of 0 are refused: the notes keep the last good ones.
        {"0C", {{48, 0.5f, 1.0f}}},
        {"T0C", {{48, 0.5f, 1.0f}}},
        {"OTPC", {{48, 0.5f, 1.0f}}},
        {"T99999999999C", {{48, 240.0f / 1000000 / 4, 1.0f}}},
    };
    for (const auto& c : cases)
    {
        const VSpeakerTune tune = Parse(c.text);
        // The count is asserted first, since the loop below indexes the expected notes by the
        // parsed count.
        ASSERT_EQ(tune.notes.count, c.notes.size()) << c.text;
        for (uint32_t i = 0; i < tune.notes.count; ++i)
        {
            EXPECT_EQ(tune.notes[i].noteIndex, c.notes[i].index) << c.text << " #" << i;
            EXPECT_FLOAT_EQ(tune.notes[i].duration, c.notes[i].duration) << c.text << " #" << i;
            EXPECT_FLOAT_EQ(tune.notes[i].hold, c.notes[i].hold) << c.text << " #" << i;
        }
    }
}

class SpeakerVoiceTest : public AudioFixture
{
protected:
    // The voice has no file: the name is null and the id selects it. The cast gives null both for
    // a failed load and for a sound of another type, so callers check one pointer.
    VPCSpeakerVoice* Load(VAudioMgr* audio)
    {
        VSound* sound = audio->LoadSound(nullptr, Id("PCSpeaker"), HashedString::None(), true);
        return dynamic_cast<VPCSpeakerVoice*>(sound);
    }
};

TEST_F(SpeakerVoiceTest, ATunePlaysItsSquareWaveAndItsRests)
{
    VAudioMgr* audio = OpenAudio(44100, 0.1f);
    VPCSpeakerVoice* voice = Load(audio);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->sequences.count, 1u) << "the silent rest";
    // The table holds cycles per output sample, so its values depend on the device rate. Index 57
    // is the A at 440 Hz.
    EXPECT_FLOAT_EQ(voice->noteTable[57], 440.0f / 44100.0f);
    VSpeakerTune tune = Parse("T240 P50 A R");
    // The built-in rest has key 0; the tune needs a higher key to be heard over it.
    tune.key = 1;
    voice->AddSequence(tune);
    voice->Play(true);
    Play(audio, 44100, 256);
    const auto left = Side(0);
    // Find where the tune starts: the first sounding sample.
    size_t start = 0;
    while (start < left.size() && left[start] == 0)
    {
        ++start;
    }
    // The tune may begin some samples late, but the checks below read up to start + 22000 and need
    // that much output left of the 44100 frames.
    ASSERT_LT(start, 10000u);
    int high = 0;
    int low = 0;
    int other = 0;
    // T240 makes a quarter 0.25 s and P50 sounds half of it: 0.125 * 44100 is 5512 whole samples.
    for (size_t i = start; i < start + 5512; ++i) // the sounding half of 0.25 s
    {
        // The two levels each lie one below plus and minus 8192; any other value would mean a ramp
        // or a gap inside the note.
        high += left[i] == 8191 ? 1 : 0;
        low += left[i] == -8193 ? 1 : 0;
        other += (left[i] != 8191 && left[i] != -8193) ? 1 : 0;
    }
    EXPECT_EQ(other, 0);
    EXPECT_NEAR(high, low, 200) << "a square wave half up, half down";
    int flips = 0;
    for (size_t i = start + 1; i < start + 5512; ++i)
    {
        flips += (left[i] > 0) != (left[i - 1] > 0) ? 1 : 0;
    }
    // 440 * 0.125 is 55 cycles with two sign changes each, so about 110; the allowance covers the
    // cut at either end.
    EXPECT_NEAR(flips, 2 * 55, 3) << "440 Hz for 0.125 s";
    // Starts 8 samples after the sounding half, to allow for rounding, and stops just short of
    // 22050, where the 0.25 s note and the 0.25 s rest end together.
    for (size_t i = start + 5520; i < start + 22000; ++i)
    {
        ASSERT_EQ(left[i], 0) << "held part over, then the rest: " << i - start;
    }
}

TEST_F(SpeakerVoiceTest, AHigherKeyDecidesAndSilenceClears)
{
    VAudioMgr* audio = OpenAudio(44100, 0.1f);
    VPCSpeakerVoice* voice = Load(audio);
    ASSERT_NE(voice, nullptr);
    VSpeakerTune low = Parse("T60 O2 C");
    low.loop = true;
    low.key = 1;
    // At tempo 60 a whole rest lasts 4 s, far longer than the half second played, so the higher
    // key never runs out and lets the looping note through.
    VSpeakerTune high = Parse("T60 1R");
    high.key = 5;
    voice->AddSequence(low);
    voice->AddSequence(high);
    // The two tunes join the built-in silent rest.
    ASSERT_EQ(voice->sequences.count, 3u);
    EXPECT_EQ(voice->sequences[2].key, 5);
    voice->Play(true);
    Play(audio, 22050, 256);
    for (int16_t s : Side(0))
    {
        ASSERT_EQ(s, 0) << "the rest of the higher key wins";
    }
    // Silence removes the added tunes but keeps the rest of key 0, so the voice still has a
    // sequence to render.
    voice->Silence();
    EXPECT_EQ(voice->sequences.count, 1u);
    EXPECT_EQ(voice->sequences[0].key, 0);
}

TEST_F(SpeakerVoiceTest, TunesWithoutTimeCannotSpinTheThread)
{
    VAudioMgr* audio = OpenAudio(44100, 0.1f);
    VPCSpeakerVoice* voice = Load(audio);
    ASSERT_NE(voice, nullptr);
    // Two ways for a loop to make no progress: a tune without notes, and below one whose notes all
    // last 0 s. Repeating either until a buffer is full would never finish.
    VSpeakerTune empty;
    empty.loop = true;
    empty.key = 2;
    voice->AddSequence(empty);
    VSpeakerTune zero;
    zero.notes.Add({48, 0.0f, 1.0f});
    zero.notes.Add({-1, 0.0f, 1.0f});
    zero.loop = true;
    zero.key = 3;
    voice->AddSequence(zero);
    voice->Play(true);
    Play(audio, 8820, 256);
    // Getting here is the main result; the size confirms that all the requested frames were still
    // delivered.
    EXPECT_EQ(Side(0).size(), 8820u);
}

TEST_F(SpeakerVoiceTest, OnlyStreamedAndOnlyByItsId)
{
    VAudioMgr* audio = OpenAudio(44100, 0.1f);
    // Same id as in Load, but asked for as a static sound.
    EXPECT_EQ(audio->LoadSound(nullptr, Id("PCSpeaker"), HashedString::None(), false), nullptr)
        << "no static buffer";
    EXPECT_EQ(audio->LoadSound(nullptr, Id("Theremin"), HashedString::None(), true), nullptr);
}
