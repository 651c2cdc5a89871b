// The synthesiser voice: synthesis and mixer, effects and effect words, the
// write-ahead refill on the null device and the source's rates.
#include "SynthFixture.h"

#include "audio/VMultiSynthSource.h"
#include "audio/VSynthComb.h"
#include "audio/VSynthDCRemover.h"
#include "audio/VSynthOnePole.h"
#include "platform/Sound.h"

#include <cmath>
#include <limits>

using namespace audiotest;
using namespace synthtest;

namespace
{

// Packs a reverb word: high delay from bit 20, low delay from bit 12, then dry, wet and
// attenuation in four bits each. The top two bits stay 0, which selects the reverb. Nothing is
// masked, so values must fit their fields: at most 1023, 255, 15, 15 and 15.
uint32_t ReverbWord(uint32_t high, uint32_t low, uint32_t dry, uint32_t wet, uint32_t atten)
{
    return high << 20 | low << 12 | dry << 8 | wet << 4 | atten;
}

// Turns comb lengths back into milliseconds and skips other effects in the chain. Lengths are
// whole samples, so a result can lie a little under the delay that was asked for.
std::vector<float> CombDelays(const VMultiSynthVoice& voice)
{
    std::vector<float> out;
    for (uint32_t i = 0; i < voice.GetEffectCount(); ++i)
    {
        if (auto* comb = dynamic_cast<VSynthComb*>(voice.GetEffect(i)))
        {
            out.push_back(static_cast<float>(comb->GetLength()) / voice.rate * 1000.0f);
        }
    }
    return out;
}

std::vector<int16_t> RenderOffline(VMultiSynthVoice& voice, uint32_t count)
{
    std::vector<int16_t> out(count);
    voice.RenderOffline(out.data(), count);
    return out;
}

} // namespace

// Seven effects are four combs, two filters and the DC remover. At 44100 Hz the shortest comb,
// about 47 ms, is some 2080 samples long, so 3000 samples are enough to read back what that comb
// stored. A zero must come through the whole chain as zero, which converts to -1.
TEST(SynthMix, SilenceConvertsToMinusOne)
{
    VMultiSynthVoice voice(44100, 0);
    voice.ApplyEffectWord(ReverbWord(200, 40, 15, 8, 2));
    voice.ApplyEffectWord(1u << 30 | 1);
    voice.ApplyEffectWord(2u << 30 | 1);
    ASSERT_EQ(voice.GetEffectCount(), 7u);
    for (int16_t s : RenderOffline(voice, 3000))
    {
        ASSERT_EQ(s, -1);
    }
}

// The table agrees with value * 32768 - 1 held to the 16-bit range: 0.5 gives 16383 and -0.5 gives
// -16385. Values beyond the range, infinities included, stop at its ends, and a NaN counts as 0.
TEST(SynthMix, ConvertedSamples)
{
    const struct
    {
        float value;
        int16_t sample;
    } cases[] = {
        {-1.0f, -32768},
        {0.0f, -1},
        {1.0f, 32767},
        {0.5f, 16383},
        {-0.5f, -16385},
        {4.0f, 32767},
        {-9.0f, -32768},
        {std::numeric_limits<float>::infinity(), 32767},
        {-std::numeric_limits<float>::infinity(), -32768},
        {std::numeric_limits<float>::quiet_NaN(), -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(VMultiSynthVoice::ConvertSample(c.value), c.sample) << c.value;
    }
}

// The mixer is not linear: two equal tunes peak at more than double the level of one. A change
// that mixed each tune separately and added the results would fail here.
TEST(SynthMix, TwoEqualTunesAreLouderThanTwiceOne)
{
    const VSynthTune tune =
        TuneOf(Vm2{1, 1, 16, -1, 1, 0.0f, Frames(10, Word(60, 15, 2), Word(67, 15, 1), Word(48, 15))});
    const auto peak = [&](int copies)
    {
        VMultiSynthVoice voice(22050, 0);
        for (int i = 0; i < copies; ++i)
        {
            // The none id lets the same tune be queued twice; a named id would be ignored the
            // second time.
            voice.PlayTune(tune, HashedString::None(), 0);
        }
        int top = -32768;
        for (int16_t s : RenderOffline(voice, 4000))
        {
            EXPECT_GE(s, -1) << "channel outputs are never negative";
            top = std::max(top, static_cast<int>(s));
        }
        // Silence is -1, so adding 1 measures the peak from the silent level and makes the factor
        // of two meaningful.
        return top + 1;
    };
    const int one = peak(1);
    const int two = peak(2);
    EXPECT_GT(one, 1000);
    EXPECT_GT(two, 2 * one);
}

// Volume 0 must mute a channel without stopping it, or a note that follows a rest would start at
// another phase. The fourth channel also has volume 0, yet its kind and mode still have to reach
// the voice.
TEST(SynthMix, SilentFramesStillMoveThePhasesAndSetTheNoiseMode)
{
    const VSynthTune tune =
        TuneOf(Vm2{1, 1, 16, -1, 1, 0.0f, Frames(4, Word(69, 0), Word(81, 0), Word(57, 0), Word(140, 0, 1, 3))});
    VMultiSynthVoice voice(44100, 0);
    voice.PlayTune(tune, HashedString::None(), 0);
    for (int16_t s : RenderOffline(voice, 100))
    {
        ASSERT_EQ(s, -1);
    }
    const VSynthTunePlay& play = voice.tunes[1];
    // 100 samples of 440 Hz at 44100 Hz are 0.9977 cycles and of 880 Hz 1.9955, which wraps to
    // 0.9955, so the second check covers the wrap as well.
    EXPECT_NEAR(play.phases[0], std::fmod(100.0 * 440.0 / 44100.0, 1.0), 1e-4);
    EXPECT_NEAR(play.phases[1], std::fmod(100.0 * 880.0 / 44100.0, 1.0), 1e-4);
    EXPECT_TRUE(voice.noiseShortMode);
    EXPECT_NE(voice.noiseRegister, 1u) << "the noise clocks ran";
}

// Volume moves towards its target by 3200 units a second, so one sample adds 3200 / rate: about
// 0.07 at 44100 Hz and 0.29 at 11025 Hz. Anything derived from the rate has to belong to the
// voice; a value shared between voices would keep the rate of the one that rendered first.
TEST(SynthMix, VolumeSlewsAtTheVoicesOwnRate)
{
    const VSynthTune tune = TuneOf(
        Vm2{1, 1, 16, -1, 1, 0.0f, Frames(10, Word(60, 15), Word(60, 15), Word(60, 15), Word(60, 15))});
    // A voice at another rate rendering first must not change how fast the next one slews.
    for (int first : {11025, 44100, 22050})
    {
        VMultiSynthVoice before(first, 0);
        before.PlayTune(tune, HashedString::None(), 0);
        RenderOffline(before, 64);
        for (int rate : {44100, 11025, 22050})
        {
            VMultiSynthVoice voice(rate, 0);
            voice.PlayTune(tune, HashedString::None(), 0);
            RenderOffline(voice, 1);
            EXPECT_FLOAT_EQ(voice.tunes[1].volumes[2], 3200.0f / static_cast<float>(rate))
                << first << " then " << rate;
            // Full volume after the same time at every rate: 15 / 3200 s.
            const uint32_t samples = static_cast<uint32_t>(std::ceil(15.0 / 3200.0 * rate)) + 1;
            RenderOffline(voice, samples);
            EXPECT_FLOAT_EQ(voice.tunes[1].volumes[0], 15.0f) << rate;
        }
    }
}

// Finds how many changes the noise register goes through before its first recorded value returns.
// The register is read from the voice, not from the tune entry. 32767 is 2^15 - 1, the longest
// cycle a 15-bit shift register can have, as it leaves out the zero state.
TEST(SynthMix, NoiseRegisterIsSharedAndShortModeRepeatsSooner)
{
    const auto period = [](bool shortMode)
    {
        const VSynthTune tune =
            TuneOf(Vm2{1, 1, 16, -1, 1, 0.0f, Frames(400, 0, 0, 0, Word(140, 15, shortMode ? 1 : 0, 3))});
        VMultiSynthVoice voice(44100, 0);
        voice.PlayTune(tune, HashedString::None(), 0);
        std::vector<uint16_t> seen;
        for (int i = 0; i < 300000; ++i)
        {
            // Calls the synthesis directly, without mixer or effects, to look at the register
            // after each sample.
            voice.SynthesizeSample(voice.tunes[1]);
            // The register can hold its value over several samples. Recording just the changes
            // makes the period a count of register steps, independent of pitch and rate.
            if (seen.empty() || seen.back() != voice.noiseRegister)
            {
                seen.push_back(voice.noiseRegister);
            }
        }
        for (size_t p = 1; p < seen.size(); ++p)
        {
            if (seen[p] == seen[0])
            {
                return static_cast<int>(p);
            }
        }
        return -1;
    };
    EXPECT_EQ(period(false), 32767);
    const int shortPeriod = period(true);
    EXPECT_GT(shortPeriod, 0);
    EXPECT_LT(shortPeriod, 100);
}

// The lengths are 5 ms in whole samples: 220.5 becomes 220, 110.25 becomes 110 and 55.125 becomes
// 55.
TEST(SynthEffects, DcWindowFollowsTheRate)
{
    const struct
    {
        int rate;
        int32_t length;
    } cases[] = {{44100, 220}, {22050, 110}, {11025, 55}};
    for (const auto& c : cases)
    {
        VMultiSynthVoice voice(c.rate, 0);
        voice.ApplyEffectWord(2u << 30 | 1);
        ASSERT_EQ(voice.GetEffectCount(), 1u);
        auto* dc = dynamic_cast<VSynthDCRemover*>(voice.GetEffect(0));
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(dc->GetWindowLength(), c.length) << c.rate;
    }
}

TEST(SynthEffects, DcRemoverTakesTheMeanAway)
{
    VSynthDCRemover dc(0.005f, 11025, 1.0f);
    float out = 0.0f;
    // The input swings between 0.15 and 0.35 around a mean of 0.25. At 11025 Hz the 5 ms window is
    // 55 samples, so 200 fill it several times over. An odd window holds one more of one value
    // than of the other, which shifts the mean by about 0.002, well inside the margin.
    for (int i = 0; i < 200; ++i)
    {
        out = 0.25f + ((i & 1) != 0 ? 0.1f : -0.1f);
        dc.Process(&out, 0);
    }
    EXPECT_NEAR(std::fabs(out), 0.1f, 0.01f);
    // The speculative state starts from the committed one and leaves it alone.
    dc.SaveState();
    float a = 0.25f;
    float b = 0.25f;
    // The speculative pass goes first on purpose: if it touched the committed state, the same
    // input on the committed pass would give another result.
    dc.Process(&a, 1);
    dc.Process(&b, 0);
    EXPECT_FLOAT_EQ(a, b);
}

// The length is delay * rate / 1000 cut down to whole samples: 1 ms at 11025 Hz is 11.025, so 11.
// A delay under one sample gives 0, as do zero, negative and NaN delays, so no row yields a
// negative length.
TEST(SynthEffects, CombLengths)
{
    const struct
    {
        float delayMs;
        float rate;
        int32_t length;
    } cases[] = {{200, 22050, 4410},
                 {200, 44100, 8820},
                 {1, 11025, 11},
                 {0.05f, 11025, 0},
                 {0, 44100, 0},
                 {-5, 44100, 0},
                 {std::numeric_limits<float>::quiet_NaN(), 44100, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(VSynthComb::LengthFor(c.delayMs, c.rate), c.length) << c.delayMs << " ms at " << c.rate;
    }
}

TEST(SynthEffects, CombFeedsBackWhatItDelayed)
{
    VSynthComb comb(1.0f, 4000.0f, 0.5f, 1.0f, 0.0f); // four samples
    ASSERT_EQ(comb.GetLength(), 4);
    std::vector<float> out;
    // A single 1 goes in and comes out as 0.5, then returns at samples 4 and 8. The second return
    // shows that the output is fed back; a plain delay would give one echo. It does not fade, and
    // the values are exact in binary, so they can be compared without a margin.
    for (int i = 0; i < 9; ++i)
    {
        float x = i == 0 ? 1.0f : 0.0f;
        comb.Process(&x, 0);
        out.push_back(x);
    }
    EXPECT_EQ(out, (std::vector<float>{0.5f, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f}));
}

TEST(SynthEffects, OnePoleFilters)
{
    VSynthOnePole low(VSynthOnePole::kLowPass, 1.136821e-05f, 1.0f / 44100.0f);
    VSynthOnePole high(VSynthOnePole::kHighPass, 0.0017683882f, 1.0f / 44100.0f);
    // With dt as one sample's time, the low-pass uses dt / (t + dt), about 0.666 here, and the
    // high-pass t / (t + dt), about 0.987. The two formulas are not interchangeable.
    EXPECT_NEAR(low.alpha, (1.0 / 44100.0) / (1.136821e-05 + 1.0 / 44100.0), 1e-6);
    EXPECT_NEAR(high.alpha, 0.0017683882 / (0.0017683882 + 1.0 / 44100.0), 1e-6);
    float l = 0.0f;
    float h = 0.0f;
    for (int i = 0; i < 44100; ++i)
    {
        // Process overwrites its sample, so the steady input has to be set again on each pass.
        l = 1.0f;
        h = 1.0f;
        low.Process(&l, 0);
        high.Process(&h, 0);
    }
    EXPECT_NEAR(l, 1.0f, 1e-4f) << "a steady level passes the low-pass";
    EXPECT_NEAR(h, 0.0f, 1e-4f) << "and not the high-pass";
}

TEST(SynthEffects, EffectWords)
{
    VMultiSynthVoice voice(44100, 0);
    voice.ApplyEffectWord(ReverbWord(200, 40, 12, 6, 3));
    const std::vector<float> defaults = CombDelays(voice);
    ASSERT_EQ(defaults.size(), 4u);
    // Each delay is the one before divided by about 1.618, for as long as it is not under the low
    // delay. After 47.2 the next would be 29.2, below 40, so there are four combs.
    const float expected[4] = {200.0f, 123.6f, 76.4f, 47.2f};
    for (int i = 0; i < 4; ++i)
    {
        // Cutting to whole samples can lose up to 1 / 44100 s, about 0.023 ms, which the margin
        // covers.
        EXPECT_NEAR(defaults[static_cast<size_t>(i)], expected[i], 0.05f) << i;
    }
    auto* first = dynamic_cast<VSynthComb*>(voice.GetEffect(0));
    ASSERT_NE(first, nullptr);
    // Dry and wet are four-bit fields scaled so that 15 is full level; the attenuation is taken as
    // it stands.
    EXPECT_FLOAT_EQ(first->dry, 12.0f / 15.0f);
    EXPECT_FLOAT_EQ(first->wet, 6.0f / 15.0f);
    EXPECT_FLOAT_EQ(first->attenSpeed, 3.0f);

    // The top two bits pick the kind of effect and, for kinds 1 and 2, bit 0 turns it on or off.
    // The two filters go in front of the combs, so the first effect is now a filter.
    voice.ApplyEffectWord(1u << 30 | 1);
    EXPECT_EQ(voice.GetEffectCount(), 6u);
    EXPECT_NE(dynamic_cast<VSynthOnePole*>(voice.GetEffect(0)), nullptr);
    voice.ApplyEffectWord(3u << 30 | 0x3FFFFFFF);
    EXPECT_EQ(voice.GetEffectCount(), 6u) << "kind 3 changes nothing";
    voice.ApplyEffectWord(1u << 30);
    EXPECT_EQ(voice.GetEffectCount(), 4u) << "filters off, reverb kept";
    EXPECT_EQ(CombDelays(voice), defaults);
    voice.ApplyEffectWord(2u << 30 | 1);
    EXPECT_NE(dynamic_cast<VSynthDCRemover*>(voice.GetEffect(0)), nullptr);
    // One effect is left, the DC remover. Each kind of word replaces or removes its own effects
    // and leaves the others in place.
    voice.ApplyEffectWord(ReverbWord(0, 40, 12, 6, 3));
    EXPECT_EQ(voice.GetEffectCount(), 1u) << "high delay 0 removes the reverb, the DC remover stays";
}

TEST(SynthEffects, ReverbWordsAtTheEdges)
{
    const struct
    {
        uint32_t word;
        size_t combs;
        float shortest; // ms, at least
    } cases[] = {
        {ReverbWord(200, 0, 15, 15, 0), 12, 1.0f},   // low delay 0 counts as 1 ms: no endless walk
        {ReverbWord(1023, 0, 15, 15, 15), 15, 1.0f}, // the longest walk stays under the cap
        {ReverbWord(1023, 1, 0, 15, 0), 15, 1.0f},
        {ReverbWord(1, 0, 15, 15, 0), 1, 1.0f},
        {ReverbWord(1, 1, 15, 15, 0), 1, 1.0f},
        {ReverbWord(40, 200, 15, 15, 0), 0, 0.0f}, // low above high: none
        {ReverbWord(200, 40, 15, 0, 0), 0, 0.0f},  // no wet: none
        {ReverbWord(200, 200, 15, 15, 0), 1, 200.0f},
    };
    for (int rate : {11025, 22050, 44100})
    {
        for (const auto& c : cases)
        {
            VMultiSynthVoice voice(rate, 0);
            voice.ApplyEffectWord(c.word);
            const std::vector<float> delays = CombDelays(voice);
            EXPECT_EQ(delays.size(), c.combs) << std::hex << c.word << std::dec << " at " << rate;
            EXPECT_LE(delays.size(), static_cast<size_t>(VMultiSynthVoice::kMaxCombs));
            for (float d : delays)
            {
                // The allowance of one percent is for whole samples: 1.005 ms at 11025 Hz is cut
                // to 11 samples, which is 0.998 ms.
                EXPECT_GE(d, c.shortest * 0.99f) << std::hex << c.word;
            }
            // Whatever the chain, it renders.
            RenderOffline(voice, 64);
        }
    }
}

// The steps are at 16500 and 33000, and a request exactly on one takes the higher rate. Requests
// below the lowest rate, zero and negatives included, get 11025; those above the highest get
// 44100.
TEST(SynthSource, RateFollowsTheAskedRate)
{
    const struct
    {
        int32_t asked;
        int32_t rate;
    } cases[] = {{0, 11025},     {8000, 11025},  {11025, 11025}, {16499, 11025},
                 {16500, 22050}, {22050, 22050}, {32999, 22050}, {33000, 44100},
                 {44100, 44100}, {96000, 44100}, {-5, 11025}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(VMultiSynthSource::ChooseRate(c.asked), c.rate) << c.asked;
    }
}

class SynthVoiceTest : public AudioFixture
{
protected:
    VMultiSynthVoice* Load(VAudioMgr* audio, int32_t synthRate)
    {
        // The rate is chosen while the sound loads, so it has to be set before LoadSound. A load
        // that gives no synthesiser voice comes back as null, which callers check before use.
        audio->synthRate = synthRate;
        VSound* sound = audio->LoadSound(nullptr, Id("MultiSynth"), HashedString::None(), true);
        return dynamic_cast<VMultiSynthVoice*>(sound);
    }
};

TEST_F(SynthVoiceTest, LoadedAtTheChosenRate)
{
    const int32_t asked[] = {16499, 16500, 33000};
    const int32_t rates[] = {11025, 22050, 44100};
    // The device stays at 44100 Hz throughout, while the voice's buffer has the voice's own rate.
    VAudioMgr* audio = OpenAudio(44100, 0.5f);
    for (int i = 0; i < 3; ++i)
    {
        VMultiSynthVoice* voice = Load(audio, asked[i]);
        ASSERT_NE(voice, nullptr) << asked[i];
        EXPECT_EQ(voice->outputRate, rates[i]);
        ASSERT_NE(voice->GetBuffer(), nullptr);
        EXPECT_EQ(voice->GetBuffer()->GetFormat().rate, rates[i]);
        // The buffer size is in bytes and a sample takes two, so both arrays need one entry per
        // sample to be indexed by half a byte offset.
        EXPECT_EQ(voice->mixBuffer.size(), voice->GetBuffer()->GetSize() / 2);
        EXPECT_EQ(voice->sampleBuffer.size(), voice->GetBuffer()->GetSize() / 2);
        // Released, with a music step after it, so that the next pass can load the same id at
        // another rate.
        audio->ReleaseSound(Id("MultiSynth"));
        audio->RunMusicStep();
    }
}

TEST_F(SynthVoiceTest, NewTuneStartsTheWriteDelayAfterTheWriteCursor)
{
    VAudioMgr* audio = OpenAudio(44100, 0.5f);
    audio->streamWriteDelay = 0.05f;
    VMultiSynthVoice* voice = Load(audio, 44100);
    ASSERT_NE(voice, nullptr);
    voice->Play(true);
    // Playing silence first moves the cursors away from the start and leaves zeros in the mix
    // buffer, so the first value that is not zero marks the start of the tune.
    Play(audio, 30000, 1000);
    const VSynthTune tune = TuneOf(Vm2{1, 1, 16, -1, 1, 0.0f, Frames(200, 0, 0, Word(45, 15))});
    voice->PlayTune(tune, Id("Bass"), 0);
    device->Advance(8000);
    // The virtual clock stands still: the refill reads these cursors too.
    uint32_t play = 0;
    uint32_t write = 0;
    ASSERT_TRUE(voice->GetBuffer()->GetCurrentPosition(play, write));
    const uint32_t size = voice->GetBuffer()->GetSize();
    VRefillStats stats;
    voice->Refill(stats);
    // The refill has to reach past the expected start, or the search below would have no tune to
    // find.
    ASSERT_GT(stats.bytesWritten, 2204u);
    uint32_t first = 0;
    for (uint32_t n = 0; n < size / 2; ++n)
    {
        // The buffer is a ring, so the index wraps at its end. Positions are halved to go from
        // bytes to samples, and the result is doubled again to compare in bytes. If nothing is
        // found, first stays 0 and the check fails.
        if (voice->mixBuffer[(write / 2 + n) % (size / 2)] != 0.0f)
        {
            first = 2 * n;
            break;
        }
    }
    // 0.05 * 44100 is 2205, and 2204 is the even offset just below it, so the tune starts on a
    // whole sample.
    EXPECT_EQ(first, 2204u);
    // The newest tune is last in the queue. Once placed, it keeps a real position in place of -1,
    // so the next refill can go on from there.
    EXPECT_NE(voice->tunes[voice->tunes.count - 1].writePosition, -1);
}

TEST_F(SynthVoiceTest, BelowTheThresholdNothingIsWritten)
{
    VAudioMgr* audio = OpenAudio(44100, 0.5f);
    VMultiSynthVoice* voice = Load(audio, 44100);
    ASSERT_NE(voice, nullptr);
    voice->Play(true);
    Play(audio, 20000, 1000);
    device->Advance(8000);
    VRefillStats stats;
    voice->Refill(stats);
    ASSERT_GT(stats.bytesWritten, 0u);
    device->Advance(100);
    VRefillStats small;
    // A value the refill must overwrite: when it writes nothing it still has to report 0 and fill
    // in the other figures.
    small.bytesWritten = 77;
    voice->Refill(small);
    EXPECT_EQ(small.bytesWritten, 0u);
    EXPECT_GT(small.cursorGap, 0u);
    EXPECT_GT(small.stepLockRatio, 0.0f);
    EXPECT_GE(small.writeDuration, 0.0f);
}

// The music volume is 0 and the sound volume 1, so kind 1 must be silent and kind 2 heard. The six
// frames last about a tenth of a second and one second is played, which leaves ample time to
// finish. That the muted tune leaves the queue too shows that its clock runs at volume 0.
TEST_F(SynthVoiceTest, FinishedTunesLeaveAndKindsFollowTheManagersVolumes)
{
    VAudioMgr* audio = OpenAudio(22050, 0.5f);
    audio->musicVolume = 0.0f;
    audio->soundVolume = 1.0f;
    VMultiSynthVoice* voice = Load(audio, 22050);
    ASSERT_NE(voice, nullptr);
    voice->Play(true);
    Vm2 shortTune{1, 1, 16, -1, 0, 0.0f, Frames(6, Word(60, 15), 0, Word(48, 15))};
    voice->PlayTune(TuneOf(shortTune), Id("Music"), 1);
    Play(audio, 22050, 1000);
    for (int16_t s : Side(0))
    {
        // The buffer starts zeroed; what the voice writes for silence is -1.
        ASSERT_TRUE(s == -1 || s == 0) << "music at volume 0";
    }
    EXPECT_FALSE(voice->IsPlaying(Id("Music"))) << "finished and removed";
    // Drops the samples of the first part, so that the count below sees the second tune alone.
    device->ClearOutput();
    voice->PlayTune(TuneOf(shortTune), Id("Effect"), 2);
    Play(audio, 22050, 1000);
    int loud = 0;
    for (int16_t s : Side(0))
    {
        loud += s > 1000 ? 1 : 0;
    }
    EXPECT_GT(loud, 500);
    EXPECT_FALSE(voice->IsPlaying(Id("Effect")));
}
