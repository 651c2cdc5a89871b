// The audio manager: sounds by id with references, groups, volumes, static
// sounds and their plays, device failures.
#include "AudioFixture.h"

#include "audio/SoundUnits.h"
#include "audio/VSound.h"
#include "audio/VSoundGroup.h"
#include "audio/VSoundPlay.h"
#include "audio/VStaticSound.h"

using namespace audiotest;

// Gains and pans become hundredths of a decibel. The gain table expects exactly 600 per halving,
// where 2000 * log10(0.5) would round to -602, so 0.25 gives -1200. Anything at or near zero, and
// any negative gain, ends on the floor of -10000, and a gain above 1 is cut to 0.
TEST(SoundUnits, GainsAndPansInHundredthsOfADecibel)
{
    const struct
    {
        float gain;
        int32_t db;
    } gains[] = {{1.0f, 0}, {0.5f, -600}, {0.25f, -1200}, {0.0f, -10000}, {0.00001f, -10000}, {-1.0f, -10000},
                 {2.0f, 0}};
    for (const auto& g : gains)
    {
        EXPECT_EQ(GainToHundredthsDb(g.gain), g.db) << g.gain;
    }
    // The sign names the side that stays loud, the size tells how far the other side is turned
    // down. A pan of 0.75 leaves the far side a gain of 0.25, hence 1200; at 1 nothing is left,
    // hence 10000. Values beyond 1 are cut to 1.
    const struct
    {
        float pan;
        int32_t db;
    } pans[] = {{0.0f, 0}, {0.5f, 600}, {-0.5f, -600}, {1.0f, 10000}, {-1.0f, -10000}, {0.75f, 1200}, {3.0f, 10000}};
    for (const auto& p : pans)
    {
        EXPECT_EQ(PanToHundredthsDb(p.pan), p.db) << p.pan;
    }
}

class AudioMgrTest : public AudioFixture
{
protected:
    // A mono 44.1 kHz sound of the signal.
    VSound* LoadBeep(VAudioMgr* audio, const char* id = "Beep", HashedString group = HashedString::None())
    {
        // The wave is written once per test, so a second LoadBeep in the same test meets the same
        // file. The flag starts false for each test, since gtest builds a new fixture object for
        // each.
        if (!written)
        {
            WritePythonWave("beep.wav", 1, 44100, Signal(300, 1));
            written = true;
        }
        // The last argument asks for a static sound, not a streamed one; the tests rely on that
        // when they cast to VStaticSound and VSoundPlay.
        return audio->LoadSound("beep.wav", Id(id), group, false);
    }
    bool written = false;
};

TEST_F(AudioMgrTest, AStaticSoundPlaysItsExactSamples)
{
    VAudioMgr* audio = OpenAudio();
    VSound* sound = LoadBeep(audio);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(audio->FindSound(Id("Beep")), sound);
    ASSERT_NE(audio->PlaySound(Id("Beep")), nullptr);
    // 400 frames carry the 300-frame sound past its end, which gives frame 300 as a silent one to
    // check and leaves a finished play behind.
    device->Advance(400);
    const auto signal = Signal(300, 1);
    const auto left = Side(0);
    const auto right = Side(1);
    for (int i = 0; i < 300; ++i)
    {
        // The source is mono, so both output sides must carry the same unscaled sample.
        ASSERT_EQ(left[i], signal[i]) << i;
        ASSERT_EQ(right[i], signal[i]) << i;
    }
    EXPECT_EQ(left[300], 0);
    auto* statics = static_cast<VStaticSound*>(sound);
    // A play that has run out stays in the list until Update sweeps it; the device alone does not
    // remove it.
    EXPECT_EQ(statics->plays.count, 1u);
    audio->Update();
    EXPECT_EQ(statics->plays.count, 0u) << "the finished play is dropped";
}

TEST_F(AudioMgrTest, TwoPlaysOverlapAndAreThrottledToOnePer50Ms)
{
    VAudioMgr* audio = OpenAudio();
    ASSERT_NE(LoadBeep(audio), nullptr);
    ASSERT_NE(audio->PlaySound(Id("Beep")), nullptr);
    // The throttle runs on the timer and the samples on the device, so the test advances the two
    // separately.
    AdvanceTimer(0.02);
    EXPECT_EQ(audio->PlaySound(Id("Beep")), nullptr) << "inside 0.05 s";
    device->Advance(100);
    // 0.02 + 0.04 puts this call 0.06 s after the first play but only 0.04 s after the refused
    // one. It succeeds only if a refusal does not restart the 0.05 s wait.
    AdvanceTimer(0.04);
    ASSERT_NE(audio->PlaySound(Id("Beep")), nullptr);
    device->Advance(300);
    const auto signal = Signal(300, 1);
    const auto left = Side(0);
    for (int i = 100; i < 300; ++i)
    {
        // The second play began at frame 100, so output frame i mixes sample i of the first with
        // sample i - 100 of the second. The sum is held to the 16-bit range instead of wrapping.
        const int expected = std::clamp(signal[i] + signal[i - 100], -32768, 32767);
        ASSERT_EQ(left[i], expected) << i;
    }
    // By frame 350 the first play is over and the second stands alone at sample 250.
    EXPECT_EQ(left[350], signal[250]);
}

TEST_F(AudioMgrTest, GroupAndMasterVolumesScaleThePlays)
{
    VAudioMgr* audio = OpenAudio();
    VSound* sound = LoadBeep(audio, "Beep", Id("Fx"));
    ASSERT_NE(sound, nullptr);
    VSoundGroup* group = audio->FindGroup(Id("Fx"));
    ASSERT_NE(group, nullptr) << "made by the load";
    EXPECT_EQ(sound->group, group);
    auto* play = static_cast<VSoundPlay*>(audio->PlaySound(Id("Beep")));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->buffer->GetVolume(), 0);
    // Gains multiply, so their decibels add: group 0.5 gives -600, master 0.5 makes it -1200, the
    // sound's own 0.5 makes it -1800. Each change has to reach a play that is already running.
    audio->SetGroupVolume(Id("Fx"), 0.5f);
    EXPECT_EQ(play->buffer->GetVolume(), -600);
    audio->SetMasterVolume(0.5f);
    EXPECT_EQ(play->buffer->GetVolume(), -1200);
    sound->SetVolume(0.5f);
    EXPECT_EQ(play->buffer->GetVolume(), -1800);
    audio->SetMasterVolume(0.0f);
    EXPECT_EQ(play->buffer->GetVolume(), -10000);
    EXPECT_TRUE(play->IsPlaying()) << "mute silences without stopping";
    // All gains go back to 1 so that the samples checked below come out unscaled and only the pan
    // acts on them.
    audio->SetMasterVolume(1.0f);
    audio->SetGroupVolume(Id("Fx"), 1.0f);
    sound->SetVolume(1.0f);
    play->SetPan(-1.0f);
    EXPECT_EQ(play->buffer->GetPan(), -10000);
    // The device has not moved since the play began, so these ten frames are the first of the
    // sound. Full left keeps that side exact and silences the right.
    device->Advance(10);
    const auto signal = Signal(300, 1);
    EXPECT_EQ(Side(0)[5], signal[5]);
    EXPECT_EQ(Side(1)[5], 0);
}

TEST_F(AudioMgrTest, LoadingAnIdAgainAddsAReference)
{
    VAudioMgr* audio = OpenAudio();
    VSound* first = LoadBeep(audio);
    // A known id wins over everything else in the call: the file named here was never written, the
    // group is not made and the streaming flag is ignored.
    VSound* second = audio->LoadSound("other.ogg", Id("Beep"), Id("Elsewhere"), true);
    EXPECT_EQ(first, second);
    EXPECT_EQ(audio->FindGroup(Id("Elsewhere")), nullptr);
    // Two loads need two releases. The first leaves the sound in the table, the second destroys it
    // together with its buffer.
    audio->ReleaseSound(Id("Beep"));
    EXPECT_EQ(audio->FindSound(Id("Beep")), first);
    audio->ReleaseSound(Id("Beep"));
    EXPECT_EQ(audio->FindSound(Id("Beep")), nullptr);
    EXPECT_EQ(device->GetLiveBufferCount(), 0);
    audio->ReleaseSound(Id("Beep")); // unknown now: nothing
    EXPECT_EQ(audio->PlaySound(Id("Beep")), nullptr);
}

// Sounds still referenced at ReleaseAll used to stay alive outside the table
// while their group kept pointing at them.
TEST_F(AudioMgrTest, ReleaseAllDestroysReferencedSoundsAndEmptiesTheirGroups)
{
    VAudioMgr* audio = OpenAudio();
    ASSERT_NE(LoadBeep(audio, "Beep", Id("Fx")), nullptr);
    // This second load raises the reference count to two, so a ReleaseAll that merely dropped one
    // reference would leave the sound alive.
    LoadBeep(audio, "Beep", Id("Fx"));
    ASSERT_NE(audio->PlaySound(Id("Beep")), nullptr);
    audio->ReleaseAll();
    EXPECT_EQ(audio->FindSound(Id("Beep")), nullptr);
    // The group outlives its members, which is why the result of FindGroup can be used here
    // without a check.
    EXPECT_EQ(audio->FindGroup(Id("Fx"))->members.count, 0u);
    EXPECT_EQ(device->GetLiveBufferCount(), 0) << "sound and play buffers gone";
    audio->SetGroupVolume(Id("Fx"), 0.3f); // must not reach a freed sound
}

// Making a group again used to replace it, leaking the old one and leaving
// its members on a group no volume change reached.
TEST_F(AudioMgrTest, MakingAGroupTwiceGivesTheExistingOne)
{
    VAudioMgr* audio = OpenAudio();
    VSoundGroup* group = audio->CreateGroup(Id("Music"));
    LoadBeep(audio, "Beep", Id("Music"));
    EXPECT_EQ(audio->CreateGroup(Id("Music")), group);
    EXPECT_EQ(group->members.count, 1u);
    auto* play = static_cast<VSoundPlay*>(audio->PlaySound(Id("Beep")));
    // The volume is set by id while the play hangs on the group the sound joined. -1200 shows that
    // both are the same group.
    audio->SetGroupVolume(Id("Music"), 0.25f);
    EXPECT_EQ(play->buffer->GetVolume(), -1200);
}

TEST_F(AudioMgrTest, NamesSelectTheirKindOrNothing)
{
    VAudioMgr* audio = OpenAudio();
    // The file exists under this very name, so the first case fails for its extension and not for
    // a missing file.
    WritePythonWave("upper.WAV", 1, 44100, Signal(10, 1));
    const struct
    {
        const char* name;
        const char* id;
        bool loads;
    } cases[] = {
        {"upper.WAV", "a", false},   // the extension is case-sensitive
        {"beep.mp3", "b", false},
        {nullptr, "Unknown", false}, // generated sources are named by id
        {"missing.wav", "c", false},
        {"ogg", "d", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(audio->LoadSound(c.name, Id(c.id), HashedString::None(), false) != nullptr, c.loads)
            << (c.name != nullptr ? c.name : "(none)");
        // A failed load must leave no entry, or a later load of the id would return it instead of
        // trying again.
        EXPECT_EQ(audio->FindSound(Id(c.id)), nullptr);
    }
}

TEST_F(AudioMgrTest, ARefusedBufferGivesNoSound)
{
    VAudioMgr* audio = OpenAudio();
    device->FailNextBuffers(1);
    EXPECT_EQ(LoadBeep(audio), nullptr);
    EXPECT_EQ(audio->FindSound(Id("Beep")), nullptr);
    // The refusal covered one buffer only, and the failed load registered nothing, so the same
    // call now succeeds.
    ASSERT_NE(LoadBeep(audio), nullptr);
    // A play needs a buffer of its own besides the sound's, so it can fail although the sound is
    // loaded.
    device->FailNextBuffers(1);
    EXPECT_EQ(audio->PlaySound(Id("Beep")), nullptr) << "a refused duplicate";
}

TEST_F(AudioMgrTest, WithoutADeviceEverythingIsANoOp)
{
    platform::FailNextNullSoundOpen();
    VAudioMgr* audio = VAudioMgr::GetInstance();
    EXPECT_FALSE(audio->InitDevice(nullptr));
    const auto boxes = platform::NullSystem::GetNull()->GetMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "DirectSound Initialization Error");
    EXPECT_FALSE(audio->musicThreadRunning);
    // A valid file is in place, so the null result below comes from the absent device.
    WritePythonWave("beep.wav", 1, 44100, Signal(10, 1));
    EXPECT_EQ(audio->LoadSound("beep.wav", Id("Beep"), HashedString::None(), false), nullptr);
    EXPECT_EQ(audio->PlaySound(Id("Beep")), nullptr);
    audio->Update();
    audio->StopAll();
    audio->ReleaseAll();
    audio->UnlockAudio();
    audio->StopMusicThread(); // returns at once
    EXPECT_FALSE(audio->musicThreadRunning);
}

TEST_F(AudioMgrTest, UnfocusedSilenceFollowsTheSettingAtLoad)
{
    VAudioMgr* audio = OpenAudio();
    // Set before the load because the sound's buffer is made there, and the choice is fixed with
    // it.
    audio->muteWhenUnfocused = true;
    ASSERT_NE(LoadBeep(audio, "Local"), nullptr);
    audio->PlaySound(Id("Local"));
    device->SetFocused(false);
    device->Advance(10);
    for (int16_t s : Output())
    {
        ASSERT_EQ(s, 0);
    }
}
