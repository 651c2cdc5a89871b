// Streamed voices: WAVE and Ogg Vorbis streams on the null device, looping,
// playing out, inside a package, damaged and empty streams, and the music
// thread itself.
#include "AudioFixture.h"

#include "audio/VSound.h"
#include "audio/VSoundGroup.h"
#include "audio/VSoundSource.h"
#include "audio/VStreamVoice.h"
#include "platform/Sound.h"
#include "foundation/VPackage.h"

#include <chrono>
#include <thread>

using namespace audiotest;

namespace
{

// An empty path or one containing NOTFOUND, the mark CMake leaves after a failed search, counts as
// no encoder; the Ogg tests then skip instead of failing.
bool HaveOggenc()
{
    const std::string path = VOST_TEST_OGGENC;
    return !path.empty() && path.find("NOTFOUND") == std::string::npos;
}

// Root of the mean square difference, over the frames, of one side.
double RmsError(const std::vector<int16_t>& got, const std::vector<int16_t>& want, size_t from, size_t to)
{
    // The bounds are positions in the vectors, so callers with interleaved stereo pass twice the
    // frame number. The range must not be empty: 0 / 0 gives NaN, which fails the comparisons made
    // with the result.
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
    {
        const double d = static_cast<double>(got[i]) - static_cast<double>(want[i]);
        sum += d * d;
    }
    return std::sqrt(sum / static_cast<double>(to - from));
}

} // namespace

// Tests that use Open drive the voices themselves, through Play or RunMusicStep, so their output
// is repeatable to the sample. The last two tests open the device on their own because they need
// the real music thread.
class StreamTest : public AudioFixture
{
protected:
    // Stream buffers of 0.1 s: 4410 frames at 44.1 kHz.
    VAudioMgr* Open(int rate = 44100) { return OpenAudio(rate, 0.1f); }
};

TEST_F(StreamTest, ALoopingWaveStreamWrapsWithoutAGap)
{
    VAudioMgr* audio = Open();
    // 10000 is no multiple of the 4410-frame buffer, so the wrap falls inside a refill and not on
    // its edge.
    const auto signal = Signal(10000, 1);
    WritePythonWave("loop.wav", 1, 44100, signal);
    VSound* sound = audio->LoadSound("loop.wav", Id("Loop"), HashedString::None(), true);
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->GetStreamVoice(), nullptr);
    // A streamed sound is its own play: Play hands back the sound itself, with no separate object
    // as for static sounds.
    EXPECT_EQ(sound->Play(true), sound);
    // 32000 frames cover three full rounds and 2000 frames of a fourth, so the wrap is crossed
    // three times.
    Play(audio, 32000, 500);
    const auto left = Side(0);
    ASSERT_EQ(left.size(), 32000u);
    for (size_t i = 0; i < left.size(); ++i)
    {
        // Frame 10000 must be sample 0 again, with neither silence nor a repeated sample between.
        ASSERT_EQ(left[i], signal[i % signal.size()]) << i;
    }
    EXPECT_EQ(audio->GetActiveVoiceCount(), 1);
}

TEST_F(StreamTest, APlayThatDoesNotLoopPlaysOutStopsAndStartsAgain)
{
    VAudioMgr* audio = Open();
    // 9000 frames fill two buffers of 4410 and 180 frames of a third. The short rest must still be
    // heard, and stale data behind it must not.
    const auto signal = Signal(9000, 2);
    WritePythonWave("once.wav", 2, 44100, signal);
    VSound* sound = audio->LoadSound("once.wav", Id("Once"), HashedString::None(), true);
    ASSERT_NE(sound, nullptr);
    sound->Play(false);
    Play(audio, 20000, 500);
    auto out = Output();
    for (size_t i = 0; i < signal.size(); ++i)
    {
        ASSERT_EQ(out[i], signal[i]) << "the whole sound plays, frame " << i / 2;
    }
    // The vectors hold interleaved stereo, so the sound takes 18000 entries and silence begins
    // there.
    for (size_t i = signal.size(); i < out.size(); ++i)
    {
        ASSERT_EQ(out[i], 0) << "then silence, frame " << i / 2;
    }
    VStreamVoice* voice = sound->GetStreamVoice();
    EXPECT_TRUE(voice->IsStopped());
    // Emptied so that index 0 is the first frame of the second play.
    device->ClearOutput();
    // No Reset is called: a voice that has played out starts over by itself, unlike one halted by
    // Stop.
    sound->Play(false);
    Play(audio, 3000, 500);
    out = Output();
    for (size_t i = 0; i < 6000; ++i)
    {
        ASSERT_EQ(out[i], signal[i]) << "again from the start, frame " << i / 2;
    }
}

TEST_F(StreamTest, StopKeepsThePlaceAndResetRewinds)
{
    VAudioMgr* audio = Open();
    const auto signal = Signal(20000, 1);
    WritePythonWave("long.wav", 1, 44100, signal);
    VSound* sound = audio->LoadSound("long.wav", Id("Long"), HashedString::None(), true);
    sound->Play(true);
    Play(audio, 2000, 500);
    // The voice halts after 2000 frames, and the 1000 frames played next are silent.
    sound->Stop();
    Play(audio, 1000, 500);
    sound->Play(true);
    Play(audio, 1000, 500);
    auto left = Side(0);
    // Commands take effect at the next lap, before more is mixed.
    EXPECT_EQ(left[1999], signal[1999]);
    EXPECT_EQ(left[2000], 0);
    EXPECT_EQ(left[2999], 0);
    // Output frame 3000 continues with sample 2000: the silent stretch uses up no source samples,
    // although the stream had already been read ahead into the buffer.
    EXPECT_EQ(left[3000], signal[2000]);
    EXPECT_EQ(left[3999], signal[2999]);
    // Called while the voice is still playing. The rewind also has to discard what was buffered,
    // or the old samples would come before sample 0.
    sound->Reset();
    sound->Play(true);
    device->ClearOutput();
    Play(audio, 1000, 500);
    left = Side(0);
    EXPECT_EQ(left[0], signal[0]);
    EXPECT_EQ(left[999], signal[999]);
}

TEST_F(StreamTest, StreamVolumeAndPanAreQueuedToTheVoice)
{
    VAudioMgr* audio = Open();
    WritePythonWave("v.wav", 1, 44100, Signal(9000, 1));
    VSound* sound = audio->LoadSound("v.wav", Id("V"), Id("Music"), true);
    audio->SetGroupVolume(Id("Music"), 0.5f);
    sound->SetPan(0.5f);
    sound->Play(true);
    // One lap by hand, without advancing the device, hands the queued settings to the buffer.
    // Until then the calls above have only been recorded.
    audio->RunMusicStep();
    platform::SoundBuffer* buffer = sound->GetStreamVoice()->GetBuffer();
    // The group gain of 0.5 arrives as -600 and the pan of 0.5 as 600, the same units as for
    // static sounds.
    EXPECT_EQ(buffer->GetVolume(), -600);
    EXPECT_EQ(buffer->GetPan(), 600);
}

TEST_F(StreamTest, OggFilesDecodeCloseToWhatOggencWasGiven)
{
    if (!HaveOggenc())
    {
        GTEST_SKIP() << "oggenc is not installed (tools/setup-deps)";
    }
    for (int rate : {22050, 44100, 48000})
    {
        for (int channels : {1, 2})
        {
            SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(channels) + " channels");
            VAudioMgr* audio = Open(rate);
            // Half a second of tone. Play then runs 0.2 s longer, so at 44100 Hz there are 22050
            // frames of tone and 8820 of silence to compare.
            const int frames = rate / 2;
            const auto tone = Tone(frames, channels, rate);
            ASSERT_TRUE(WriteOggenc("tone.ogg", channels, rate, tone));
            VSound* sound = audio->LoadSound("tone.ogg", Id("Tone"), HashedString::None(), true);
            ASSERT_NE(sound, nullptr);
            sound->Play(false);
            Play(audio, static_cast<uint32_t>(frames + rate / 5), 512);
            const auto out = Output();
            // Filled with zeros first, so everything after the tone is expected to be silent.
            std::vector<int16_t> want(out.size(), 0);
            for (int i = 0; i < frames; ++i)
            {
                want[static_cast<size_t>(i * 2)] = tone[static_cast<size_t>(i * channels)];
                // Takes the last channel of the frame: for mono that is the same sample as on the
                // left, for stereo the second one.
                want[static_cast<size_t>(i * 2 + 1)] = tone[static_cast<size_t>(i * channels + channels - 1)];
            }
            // Vorbis at this quality keeps a steady tone within a few percent.
            EXPECT_LT(RmsError(out, want, 200, static_cast<size_t>(frames * 2) - 200), 200.0);
            // Begins 200 frames after the end, leaving room for a decoded tail, and is held to a
            // tighter limit than the tone.
            EXPECT_LT(RmsError(out, want, static_cast<size_t>(frames * 2) + 400, out.size()), 50.0)
                << "silence after the end";
            // Each round needs a new manager: the device rate changes, and loading the id "Tone"
            // again would return the previous round's sound.
            VAudioMgr::DestroyInstance();
        }
    }
}

// Seeks inside a package used to be taken from the package's start, so a
// looping tune rewound into the package header and ended.
TEST_F(StreamTest, ALoopingOggInsideAPackageRewindsToItsOwnStart)
{
    if (!HaveOggenc())
    {
        GTEST_SKIP() << "oggenc is not installed (tools/setup-deps)";
    }
    const auto tone = Tone(6000, 1, 44100);
    ASSERT_TRUE(WriteOggenc("inner.ogg", 1, 44100, tone));
    const std::string bytes = ReadBytes(PathOf("inner.ogg"));
    {
        // The inner block ends the package object's life before the stream manager opens the same
        // file for reading.
        VPackage package;
        ASSERT_TRUE(package.Create(PathOf("Sounds.vpk").c_str()));
        // Filler on both sides of the entry: the one before makes its offset differ from the
        // package's start, the one after makes its end differ from the package's end.
        const std::string padding(3000, 'p');
        ASSERT_TRUE(package.AddEntry("pad.bin", padding.data(), static_cast<uint32_t>(padding.size())));
        ASSERT_TRUE(package.AddEntry("inner.ogg", bytes.data(), static_cast<uint32_t>(bytes.size())));
        ASSERT_TRUE(package.AddEntry("after.bin", padding.data(), static_cast<uint32_t>(padding.size())));
        ASSERT_TRUE(package.WriteDirectory());
    }
    // With the loose file gone and a new stream manager, the package is the one place the sound
    // can come from.
    std::remove(PathOf("inner.ogg").c_str());
    VStreamMgr::DestroyInstance();
    VStreamMgr::GetInstance()->AddPackageSource(PathOf("Sounds.vpk").c_str());
    VAudioMgr* audio = Open();
    VSound* sound = audio->LoadSound("inner.ogg", Id("Inner"), HashedString::None(), true);
    ASSERT_NE(sound, nullptr);
    sound->Play(true);
    // Three rounds of 6000 frames, so the stream has to rewind twice.
    Play(audio, 6000 * 3, 500);
    const auto left = Side(0);
    for (int lap = 0; lap < 3; ++lap)
    {
        std::vector<int16_t> got(left.begin() + lap * 6000, left.begin() + lap * 6000 + 6000);
        // Leaves out 100 frames at each end of a round, where a lossy codec strays furthest from
        // the source. A rewind to a wrong place would shift or silence the whole round.
        EXPECT_LT(RmsError(got, tone, 100, 5900), 200.0) << "lap " << lap;
    }
}

TEST_F(StreamTest, EmptyAndDamagedOggStreamsEndInSilence)
{
    if (!HaveOggenc())
    {
        GTEST_SKIP() << "oggenc is not installed (tools/setup-deps)";
    }
    VAudioMgr* audio = Open();
    // A well-formed stream without a single frame: it loads, but a loop over it never yields a
    // sample.
    ASSERT_TRUE(WriteOggenc("empty.ogg", 1, 44100, {}));
    VSound* empty = audio->LoadSound("empty.ogg", Id("Empty"), HashedString::None(), true);
    ASSERT_NE(empty, nullptr);
    empty->Play(true); // would spin on the music thread for ever
    // A stream with a stretch of its pages overwritten: whatever the decoder
    // makes of it, the voice must end in silence.
    const auto tone = Tone(88200, 1, 44100);
    // The tone lasts 2 s and 3 s are played, so the voice has time to finish whether or not the
    // decoder gets past the damage.
    ASSERT_TRUE(WriteOggenc("bad.ogg", 1, 44100, tone));
    std::string bytes = ReadBytes(PathOf("bad.ogg"));
    // The damage starts three fifths into the file, behind the headers, so the load still succeeds
    // and the fault turns up during decoding.
    for (size_t i = bytes.size() * 3 / 5; i < bytes.size() * 3 / 5 + 100; ++i)
    {
        bytes[i] = static_cast<char>(i * 131);
    }
    WriteBytes(PathOf("bad.ogg"), bytes.data(), bytes.size());
    VSound* bad = audio->LoadSound("bad.ogg", Id("Bad"), HashedString::None(), true);
    ASSERT_NE(bad, nullptr);
    bad->Play(false);
    Play(audio, 44100 * 3, 1024);
    const auto left = Side(0);
    // The last 20000 frames begin at frame 112300, well after the tone's 88200.
    for (size_t i = left.size() - 20000; i < left.size(); ++i)
    {
        ASSERT_EQ(left[i], 0) << i;
    }
    EXPECT_TRUE(bad->GetStreamVoice()->IsStopped());
    EXPECT_TRUE(empty->GetStreamVoice()->IsStopped());
    // Not a sound at all.
    WriteBytes(PathOf("noise.ogg"), "OggS not really", 15);
    EXPECT_EQ(audio->LoadSound("noise.ogg", Id("Noise"), HashedString::None(), true), nullptr);
}

TEST_F(StreamTest, ReleasedVoicesGoThroughTheMusicThread)
{
    VAudioMgr* audio = Open();
    WritePythonWave("r.wav", 1, 44100, Signal(9000, 1));
    audio->LoadSound("r.wav", Id("R"), Id("Music"), true);
    // Queued for start and for removal before the thread's next lap.
    audio->ReleaseSound(Id("R"));
    // The sound leaves its group at once, but its buffer stays until the next lap, because the
    // voice belongs to the music thread and may be in use there.
    EXPECT_EQ(audio->FindGroup(Id("Music"))->members.count, 0u);
    EXPECT_EQ(device->GetLiveBufferCount(), 1);
    // A single lap deals with both the start and the removal, and the voice must not remain among
    // the active ones.
    audio->RunMusicStep();
    EXPECT_EQ(device->GetLiveBufferCount(), 0);
    EXPECT_EQ(audio->GetActiveVoiceCount(), 0);
}

TEST_F(StreamTest, TheMusicThreadRefillsWhileTheMainThreadWorks)
{
    platform::SetNullSoundRate(44100);
    VAudioMgr* audio = VAudioMgr::GetInstance();
    // Unlike in the tests above, InitDevice starts the music thread here.
    ASSERT_TRUE(audio->InitDevice(nullptr));
    device = platform::GetNullSoundDevice();
    EXPECT_TRUE(audio->musicThreadRunning);
    // The stream settings are in place before UnlockAudio and before the load that creates the
    // voice.
    audio->streamLength = 0.1f;
    audio->streamUpdateFraction = 0.25f;
    audio->UnlockAudio();
    const auto signal = Signal(10000, 1);
    WritePythonWave("t.wav", 1, 44100, signal);
    VSound* sound = audio->LoadSound("t.wav", Id("T"), Id("Music"), true);
    ASSERT_NE(sound, nullptr);
    sound->Play(true);
    // Forty rounds of at least 5 ms give the thread time for many laps while this thread changes
    // volumes, advances the device and reads the health figures. The test looks for clashes
    // between the two, not for exact samples.
    for (int i = 0; i < 40; ++i)
    {
        audio->SetGroupVolume(Id("Music"), i % 2 == 0 ? 0.5f : 1.0f);
        audio->musicVolume = 0.1f * static_cast<float>(i % 10);
        device->Advance(100);
        VAudioThreadHealth health;
        audio->GetThreadHealth(health);
        // A rate is a quotient over time; read very early, it must not come out as infinity or
        // NaN.
        ASSERT_TRUE(std::isfinite(health.bytesPerSecond));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Released before the stop, so that the thread still has a lap in which to destroy the voice.
    audio->ReleaseSound(Id("T"));
    audio->StopMusicThread();
    EXPECT_FALSE(audio->musicThreadRunning);
    VAudioThreadHealth health;
    audio->GetThreadHealth(health);
    EXPECT_GT(health.frames, 0);
    EXPECT_TRUE(std::isfinite(health.timeAwake) && std::isfinite(health.bytesPerSecond));
    EXPECT_EQ(device->GetLiveBufferCount(), 0) << "the released voice went with the thread's last lap";
}

TEST_F(StreamTest, StoppingTheMusicThreadEndsItsSleepingLap)
{
    platform::SetNullSoundRate(44100);
    VAudioMgr* audio = VAudioMgr::GetInstance();
    // Laps of half an hour: a stop that waited the lap out would outlast the test's time limit.
    audio->streamLength = 7200.0f;
    // A quarter of 7200 s is 1800 s between laps. Both values are set before InitDevice, so the
    // thread's first sleep already uses them.
    audio->streamUpdateFraction = 0.25f;
    ASSERT_TRUE(audio->InitDevice(nullptr));
    device = platform::GetNullSoundDevice();
    ASSERT_TRUE(audio->musicThreadRunning);
    audio->UnlockAudio();
    // Until the thread has run a lap and gone to sleep.
    VAudioThreadHealth health;
    // Polls for at least two seconds at most; the assertion after it tells a thread that never ran
    // from one that is asleep.
    for (int i = 0; i < 2000 && health.frames == 0; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        audio->GetThreadHealth(health);
    }
    ASSERT_GT(health.frames, 0);
    audio->StopMusicThread();
    EXPECT_FALSE(audio->musicThreadRunning);
    audio->GetThreadHealth(health);
    // One lap before the sleep and one after the wake-up. A count of 1 would mean that the stop
    // skipped the final lap, in which released voices are removed.
    EXPECT_EQ(health.frames, 2) << "woken, it ran one more lap and stopped";
}
