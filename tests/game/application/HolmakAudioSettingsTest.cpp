// The game's audio settings as the synthesiser hears them: the effect words
// its variables send, the chain the voice builds from them on the music
// thread's lap, the rebuild at a new output rate with the tunes carried
// over, the title theme and the dialog blips. The audio manager runs on the
// null sound device without a music thread, so each test runs the laps.
#include "engine/shell/EngineVarsFixture.h"
#include "game/application/HolmakGame.h"

#include "audio/VMultiSynthVoice.h"
#include "audio/VSynthComb.h"
#include "audio/VSynthDCRemover.h"
#include "audio/VSynthOnePole.h"
#include "foundation/Timer.h"
#include "foundation/VStreamMgr.h"
#include "platform/null/NullSound.h"
#include "platform/null/NullSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Tally of a voice's effect chain: how many DC removers and one-pole filters it holds, and the
// length of each comb in chain order. The order matters because the tests compare the combs by
// index.
struct Chain
{
    int dc = 0;
    int poles = 0;
    std::vector<float> combs; // ms
};

// Walks the voice's effects and sorts them by dynamic_cast. An effect of another kind is passed
// over without a count, so a test on this tally does not notice it.
Chain ChainOf(const VMultiSynthVoice& voice)
{
    Chain out;
    for (uint32_t i = 0; i < voice.GetEffectCount(); ++i)
    {
        VSynthEffect* effect = voice.GetEffect(i);
        if (auto* comb = dynamic_cast<VSynthComb*>(effect))
        {
            // A comb's length is held in samples, so it is divided by the voice's rate and scaled
            // to milliseconds: 8820 samples at 44100 give 200 ms. The cast to float comes before
            // the division, which keeps the fraction.
            out.combs.push_back(static_cast<float>(comb->GetLength()) / voice.rate * 1000.0f);
        }
        out.dc += dynamic_cast<VSynthDCRemover*>(effect) != nullptr ? 1 : 0;
        out.poles += dynamic_cast<VSynthOnePole*>(effect) != nullptr ? 1 : 0;
    }
    return out;
}

// Runs the game's audio by hand: SetUp opens the null device at 44100 without a music thread, the
// setters change variables the way their callbacks expect, and Play does the thread's work. Its
// helpers are public because the step lambdas in the chain test reach them through a plain
// reference to this class, which protected access would not allow from the derived test class.
class HolmakAudioSettingsTest : public shelltest::GameFixture<HolmakGame>
{
public:
    void SetUp() override
    {
        platform::NullSystem::GetNull()->Reset();
        // The timer is a global, so it is put back to zero for each test. One count is one
        // microsecond here: 1000 counts make a millisecond.
        gTimer.startCount = 0;
        gTimer.lastCount = 0;
        gTimer.secondsPerCount = 1e-6;
        SetMonitor(1920, 1080);
        game->registerConfigVars();
        VStreamMgr::GetInstance()->AddPackageSource(VOST_GAME_DIR "/HolFore.vpk");
        platform::SetNullSoundRate(44100);
        audio = VAudioMgr::GetInstance();
        // Must be set before InitDevice, so that no thread runs laps beside the ones Play makes
        // and the results stay repeatable.
        audio->startMusicThread = false;
        // A fatal failure here keeps the test body from running, so the tests can use the device
        // without checking it again.
        ASSERT_TRUE(audio->InitDevice(nullptr));
        // The same rate as the null device's. The tests compare a new voice's output rate with
        // this stored value.
        audio->synthRate = 44100;
        device = platform::GetNullSoundDevice();
    }
    void TearDown() override
    {
        VAudioMgr::DestroyInstance();
        VStreamMgr::DestroyInstance();
        platform::NullSystem::GetNull()->Reset();
    }

    // Writes the raw value and then tells the manager by hand, because the plain assignment runs
    // no callback. Without the NotifyChanged the game would not send a new effect word.
    void SetFloat(const char* section, const char* key, float value)
    {
        VConfigVar* var = Var(section, key);
        var->value.f = value;
        Mgr().NotifyChanged(*var);
    }
    // Needs no NotifyChanged of its own: the variable's SetBool has to reach the callbacks itself,
    // and the chain test's reverb, filter and DC steps depend on that.
    void SetBool(const char* section, const char* key, bool value)
    {
        Var(section, key)->SetBool(value);
    }
    // Laps of the music thread with the device playing between them.
    void Play(uint32_t laps)
    {
        for (uint32_t i = 0; i < laps; ++i)
        {
            // The lap comes before the device moves on, so a change made before Play(1) is already
            // in the chain when the call returns.
            audio->RunMusicStep();
            device->Advance(1024);
        }
    }
    // Null until the game has a music object, and null again after SetMultiSynth(nullptr). It is
    // looked up at each call because a rate change replaces the voice.
    VMultiSynthVoice* Synth() const { return dynamic_cast<VMultiSynthVoice*>(game->GetMultiSynth()); }
    // Counts the plays with this id, so a tune started twice shows up as 2. It uses the voice
    // without a null check, so the music object must exist first.
    int Count(HashedString id) const
    {
        VArray<VSynthTunePlay> tunes;
        Synth()->GetTunes(tunes);
        int n = 0;
        for (const VSynthTunePlay& t : tunes)
        {
            n += t.id == id ? 1 : 0;
        }
        return n;
    }

    VAudioMgr* audio = nullptr;
    platform::NullSoundDevice* device = nullptr;
};
} // namespace

// Checks the layout of the packed word: high delay in bits 20 to 29, low delay in 12 to 19, dry
// mix in 8 to 11, wet mix in 4 to 7 and attenuation speed in 0 to 3. The defaults 200, 40, 15, 3
// and 5 make 0x0C828F35.
TEST_F(HolmakAudioSettingsTest, TheReverbWordCarriesTheVariablesLimitedToTheirFields)
{
    struct Case
    {
        const char* what;
        bool reverb;
        float high, low, dry, wet, atten;
        uint32_t h, l, d, w, a;
    };
    // Converting a NaN to an integer is undefined in C++, so it has to be caught before the
    // conversion. The table expects 0 in the field.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The floats are what the variables hold, the integers what the fields must show. Delays and
    // speed lose their fraction and stop at the field's limit: 12.9 gives 12, 300 gives 255. Mixes
    // are limited to 0..1 and scaled to 15 with the fraction dropped: 0.5 gives 7.5 and so 7, and
    // 2.0 gives 15.
    const Case cases[] = {
        {"defaults", true, 200.0f, 40.0f, 1.0f, 0.2f, 5.0f, 200, 40, 15, 3, 5},
        {"high above the table", true, 2000.0f, 40.0f, 1.0f, 0.2f, 5.0f, 1023, 40, 15, 3, 5},
        {"dry above one", true, 200.0f, 40.0f, 2.0f, 0.2f, 5.0f, 200, 40, 15, 3, 5},
        {"low delay 0", true, 200.0f, 0.0f, 1.0f, 0.2f, 5.0f, 200, 0, 15, 3, 5},
        {"low and atten above", true, 1023.0f, 300.0f, 0.5f, 1.0f, 99.0f, 1023, 255, 7, 15, 15},
        {"negative and fractions", true, -5.0f, 12.9f, -1.0f, 0.49f, 3.99f, 0, 12, 0, 7, 3},
        {"not numbers", true, nan, nan, nan, nan, nan, 0, 0, 0, 0, 0},
        {"reverb off", false, 200.0f, 40.0f, 1.0f, 0.2f, 5.0f, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // These are plain assignments that run no callbacks. The word is built from the variables
        // when ReverbEffectWord is called, so all six must be written before it.
        Var("Audio", "Reverb")->value.b = c.reverb;
        Var("Reverb", "HighDelay")->value.f = c.high;
        Var("Reverb", "LowDelay")->value.f = c.low;
        Var("Reverb", "DryMix")->value.f = c.dry;
        Var("Reverb", "WetMix")->value.f = c.wet;
        Var("Reverb", "AttenSpeed")->value.f = c.atten;
        const uint32_t word = HolmakGame::ReverbEffectWord();
        // The fields end at bit 29, and a delay that was not limited would spill into these two
        // bits. In the checks below the shift binds before the mask: the defaults shifted by 12
        // give 0xC828, and masked with 0xFF that is 0x28, or 40.
        EXPECT_EQ(word >> 30, 0u) << c.what;
        EXPECT_EQ(word >> 20 & 0x3FF, c.h) << c.what;
        EXPECT_EQ(word >> 12 & 0xFF, c.l) << c.what;
        EXPECT_EQ(word >> 8 & 0xF, c.d) << c.what;
        EXPECT_EQ(word >> 4 & 0xF, c.w) << c.what;
        EXPECT_EQ(word & 0xF, c.a) << c.what;
    }
}

TEST_F(HolmakAudioSettingsTest, ChangedVariablesRebuildTheSynthesiserChain)
{
    // Before the music object exists the callbacks have nothing to tell.
    SetBool("Audio", "Reverb", false);
    SetBool("Audio", "Reverb", true);
    ASSERT_NE(game->CreateMusicObject(), nullptr);
    Play(1);
    ASSERT_NE(Synth(), nullptr);

    struct Step
    {
        const char* what;
        // A plain function pointer, so the lambdas can capture nothing and get the fixture as
        // their argument.
        void (*change)(HolmakAudioSettingsTest&);
        int dc;
        int poles;
        std::vector<float> combs;
    };
    // Each comb is the one before divided by the golden ratio, about 1.618, for as long as the
    // result stays above the low delay. From 200 that gives 123.6, 76.4 and 47.2; the next, 29.2,
    // lies below 40.
    const std::vector<float> defaults = {200.0f, 123.6f, 76.4f, 47.2f};
    // The steps build on each other, so their order is part of the test. Once the filters and the
    // DC remover are switched off they stay off, which is why later steps expect 0 and 0. The last
    // step also keeps the low delay of 0, and its 5000 is cut to 1023 by the word's ten bits. Both
    // long lists stop before a comb would fall below 1 ms.
    const Step steps[] = {
        {"start-up settings", [](HolmakAudioSettingsTest&) {}, 1, 2, defaults},
        {"reverb off keeps filters and DC", [](HolmakAudioSettingsTest& t) { t.SetBool("Audio", "Reverb", false); },
         1, 2, {}},
        {"reverb on", [](HolmakAudioSettingsTest& t) { t.SetBool("Audio", "Reverb", true); }, 1, 2, defaults},
        {"filters off keeps reverb", [](HolmakAudioSettingsTest& t) { t.SetBool("Audio", "Filters", false); }, 1,
         0, defaults},
        {"DC off", [](HolmakAudioSettingsTest& t) { t.SetBool("Audio", "DCBias", false); }, 0, 0, defaults},
        {"wet 0: no combs", [](HolmakAudioSettingsTest& t) { t.SetFloat("Reverb", "WetMix", 0.0f); }, 0, 0, {}},
        {"wet back", [](HolmakAudioSettingsTest& t) { t.SetFloat("Reverb", "WetMix", 0.2f); }, 0, 0, defaults},
        {"low above high: no combs", [](HolmakAudioSettingsTest& t) { t.SetFloat("Reverb", "LowDelay", 250.0f); },
         0, 0, {}},
        // The golden-ratio walk down to a low delay of 0 must end.
        {"low delay 0 ends", [](HolmakAudioSettingsTest& t) { t.SetFloat("Reverb", "LowDelay", 0.0f); }, 0, 0,
         {200.0f, 123.6f, 76.4f, 47.2f, 29.2f, 18.0f, 11.1f, 6.9f, 4.3f, 2.6f, 1.6f, 1.0f}},
        {"high above the table", [](HolmakAudioSettingsTest& t) { t.SetFloat("Reverb", "HighDelay", 5000.0f); },
         0, 0, {1023.0f, 632.3f, 390.8f, 241.5f, 149.2f, 92.2f, 57.0f, 35.2f, 21.8f, 13.4f, 8.3f, 5.1f, 3.2f, 2.0f,
                1.2f}},
    };
    for (const Step& s : steps)
    {
        s.change(*this);
        Play(1);
        const Chain chain = ChainOf(*Synth());
        EXPECT_EQ(chain.dc, s.dc) << s.what;
        EXPECT_EQ(chain.poles, s.poles) << s.what;
        // Fatal because the loop below indexes both lists by the same counter.
        ASSERT_EQ(chain.combs.size(), s.combs.size()) << s.what;
        for (size_t i = 0; i < s.combs.size(); ++i)
        {
            // A comb is a whole number of samples, about 0.023 ms apart at 44100, and the expected
            // lengths are rounded to one decimal, so an exact comparison would fail.
            EXPECT_NEAR(chain.combs[i], s.combs[i], 0.1f) << s.what << " comb " << i;
        }
    }
}

TEST_F(HolmakAudioSettingsTest, ARateChangeCarriesThePlayingTunesOverToTheNewVoice)
{
    ASSERT_NE(game->CreateMusicObject(), nullptr);
    game->PlayTitleTheme();
    Play(40);
    VMultiSynthVoice* before = Synth();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->outputRate, 44100);
    VArray<VSynthTunePlay> was;
    before->GetTunes(was);
    // Stays -1 if the theme is not among the tunes, and then the check for more than 10 frames
    // fails as well.
    int32_t themeFrame = -1;
    float themeTime = -1.0f;
    for (const VSynthTunePlay& t : was)
    {
        if (t.id == Id("TitleThemeTune"))
        {
            themeFrame = t.frameIndex;
            themeTime = t.frameTime;
        }
    }
    ASSERT_GT(themeFrame, 10) << "the theme has been playing for a while";

    VConfigVar* rate = Var("Audio", "MultiSynthRate");
    rate->value.i = 22050;
    // The voice is replaced inside this call, so the new one can be read before any lap runs. The
    // old pointer is not used after this point, since the old voice is on its way out.
    Mgr().NotifyChanged(*rate);
    VMultiSynthVoice* after = Synth();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(audio->synthRate.load(), 22050);
    EXPECT_EQ(after->outputRate, 22050);
    EXPECT_FLOAT_EQ(game->GetDuckedMusicVolume(), 1.0f);
    VArray<VSynthTunePlay> now;
    after->GetTunes(now);
    // Equal counts show that no tune was lost and none was started a second time. No lap ran
    // between the two readings, so the theme's frame and time must match as well.
    ASSERT_EQ(now.count, was.count);
    bool found = false;
    for (const VSynthTunePlay& t : now)
    {
        if (t.id == Id("TitleThemeTune"))
        {
            found = true;
            EXPECT_EQ(t.frameIndex, themeFrame);
            EXPECT_FLOAT_EQ(t.frameTime, themeTime);
            EXPECT_EQ(t.kind, 1);
            // The steps are rescaled to the new rate.
            for (int ch = 0; ch < 3; ++ch)
            {
                // A step is the advance per output sample. Half the rate needs twice the step for
                // the same pitch, and 44100 / 22050 gives the factor 2. The index is not negative,
                // because the frame was checked to be above 10.
                const VSynthNote& n = t.frames[static_cast<uint32_t>(themeFrame)].notes[ch];
                EXPECT_NEAR(n.step, n.step44 * 2.0f, 1e-6f) << ch;
            }
        }
    }
    EXPECT_TRUE(found);

    // The old voice leaves on the next lap; the new one gets the start-up effects.
    Play(2);
    EXPECT_EQ(audio->GetActiveVoiceCount(), 1);
    const Chain chain = ChainOf(*after);
    EXPECT_EQ(chain.dc, 1);
    EXPECT_EQ(chain.poles, 2);
    EXPECT_EQ(chain.combs.size(), 4u);
    EXPECT_TRUE(after->IsPlaying(Id("TitleThemeTune")));
}

TEST_F(HolmakAudioSettingsTest, TheMusicObjectIsOneVoiceAndARateChangeBeforeItOnlyStoresTheRate)
{
    // And one made twice is still one voice that the change replaces.
    ASSERT_NE(game->CreateMusicObject(), nullptr);
    // A second request must hand back the existing voice, otherwise a rate change would replace
    // one and leave the other sounding.
    EXPECT_EQ(game->CreateMusicObject(), game->GetMultiSynth());
    VConfigVar* rate = Var("Audio", "MultiSynthRate");
    rate->value.i = 22050;
    Mgr().NotifyChanged(*rate);
    EXPECT_EQ(Synth()->outputRate, 22050);
    audio->ReleaseSound(Id("MultiSynth"));
    // The game's own pointer is cleared as well, so that the next rate change finds no voice to
    // replace. The manager drops the released voice on the lap that follows.
    game->SetMultiSynth(nullptr);
    Play(1);
    EXPECT_EQ(audio->GetActiveVoiceCount(), 0);

    rate->value.i = 11025;
    Mgr().NotifyChanged(*rate);
    // With no voice the change must not create one. It only stores the rate, and the voice made
    // next picks up the stored 11025.
    EXPECT_EQ(game->GetMultiSynth(), nullptr);
    EXPECT_EQ(audio->synthRate.load(), 11025);
    ASSERT_NE(game->CreateMusicObject(), nullptr);
    EXPECT_EQ(Synth()->outputRate, 11025);
}

TEST_F(HolmakAudioSettingsTest, TheTitleThemePlaysOnceAndStops)
{
    // Nothing to play on without the music object.
    game->PlayTitleTheme();
    game->StopTitleTheme();
    ASSERT_NE(game->CreateMusicObject(), nullptr);
    const HashedString theme = Id("TitleThemeTune");
    game->PlayTitleTheme();
    // The second call finds the theme already playing and must leave it at one play.
    game->PlayTitleTheme();
    EXPECT_EQ(Count(theme), 1);
    VArray<VSynthTunePlay> tunes;
    Synth()->GetTunes(tunes);
    for (const VSynthTunePlay& t : tunes)
    {
        if (t.id == theme)
        {
            EXPECT_GT(t.frames.count, 60u) << "the shipped theme, not the empty tune";
            EXPECT_TRUE(t.loop);
        }
    }
    game->StopTitleTheme();
    EXPECT_EQ(Count(theme), 0);
    game->StopTitleTheme();
    EXPECT_EQ(Count(theme), 0);
}

TEST_F(HolmakAudioSettingsTest, OnlyTheEndingDialogCuesSoundTheBlip)
{
    // A blip cue before the music object exists must pass without effect.
    game->PlayDialogSound(1);
    ASSERT_NE(game->CreateMusicObject(), nullptr);
    const HashedString blip = Id("DialogText");
    for (int32_t cue : {0, 2, 3, 4, 5})
    {
        game->PlayDialogSound(cue);
        EXPECT_EQ(Count(blip), 0) << cue;
    }
    game->PlayDialogSound(1);
    game->PlayDialogSound(6);
    EXPECT_EQ(Count(blip), 1) << "a blip still sounding is not doubled";
    VArray<VSynthTunePlay> tunes;
    Synth()->GetTunes(tunes);
    for (const VSynthTunePlay& t : tunes)
    {
        if (t.id == blip)
        {
            EXPECT_FALSE(t.loop);
            // The blip plays as kind 2, while the title theme in the rate test plays as kind 1.
            EXPECT_EQ(t.kind, 2);
            EXPECT_GT(t.frames.count, 1u);
        }
    }
    // It plays out and can sound again.
    Play(20);
    EXPECT_EQ(Count(blip), 0);
    game->PlayDialogSound(6);
    EXPECT_EQ(Count(blip), 1);
}
