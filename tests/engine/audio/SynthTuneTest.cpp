// Synthesiser tunes: the ".vm2" reader, note words, the frame clock and the
// voice's tune queue.
#include "SynthFixture.h"

#include <cmath>
#include <limits>

using namespace audiotest;
using namespace synthtest;

namespace
{

// Recognises what Read leaves for a refused file: one frame, looping from 0. It looks at the first
// channel alone. A step44 of 0 tells this frame from a decoded zero word, since semitone 0 still
// has a pitch and so a step above 0.
bool IsEmptyTune(const VSynthTune& tune)
{
    return tune.frames.count == 1 && tune.loop && tune.loopPoint == 0.0f &&
           tune.frames[0].notes[0].volume == 0.0f && tune.frames[0].notes[0].step44 == 0.0f;
}

// Samples of dt until the entry finishes; -1 when it runs past the limit.
int64_t SamplesUntilFinished(VSynthTunePlay& play, float dt, int64_t limit)
{
    // Counting from 1 makes the result the number of AdvanceClock calls including the one that
    // finished the entry. The limit is what ends the loop for a looping tune, so -1 is also how a
    // test shows that a tune loops.
    for (int64_t n = 1; n <= limit; ++n)
    {
        play.AdvanceClock(dt);
        if (play.finished)
        {
            return n;
        }
    }
    return -1;
}

// Builds a queue entry without a voice, so the clock can be tested alone. The note steps are not
// scaled to a rate here as PlayTune does, which is fine for AdvanceClock tests because they look
// at frame index and time, not at pitch.
VSynthTunePlay PlayOf(const VSynthTune& tune)
{
    VSynthTunePlay play;
    play.frames = tune.frames;
    play.loop = tune.loop;
    play.loopPoint = tune.loopPoint;
    return play;
}

} // namespace

TEST(SynthTuneRead, Files)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row gives the header fields, then the result expected from Read. A refused row expects
    // the same state each time: one frame, looping, loop point 0. In the accepted row with 20 data
    // bytes, 20 / 16 gives one whole frame and 4 bytes left over; 48 bytes promise three frames
    // where the words fill 32, so that row is refused. The uncut bytes without frames are 24 + 1 +
    // 4 = 29, so a cut of 2 lands in the loop point and a cut of 16 leaves 13, inside the header.
    const struct
    {
        const char* name;
        Vm2 file;
        bool accepted;
        uint32_t frames;
        bool loop;
        float loopPoint;
    } cases[] = {
        {"1.1 looping", {1, 1, 16, -1, 1, 1.5f, Frames(3, Word(69, 15))}, true, 3, true, 1.5f},
        {"1.1 once", {1, 1, 16, -1, 0, 0.0f, Frames(3, Word(69, 15))}, true, 3, false, 0.0f},
        {"2.0 once", {2, 0, 16, -1, 0, 0.0f, Frames(2, Word(69, 15))}, true, 2, false, 0.0f},
        {"1.0 has no flag and loops", {1, 0, 16, -1, 0, 1.0f, Frames(2, Word(69, 15))}, true, 2, true, 1.0f},
        {"0.9 has no flag either", {0, 9, 16, -1, 0, 0.0f, Frames(1, Word(60, 15))}, true, 1, true, 0.0f},
        {"loop point clamped to the last frame",
         {1, 1, 16, -1, 1, 7.5f, Frames(3, Word(69, 15))},
         true,
         3,
         true,
         2.0f},
        {"negative loop point", {1, 1, 16, -1, 1, -4.0f, Frames(3, Word(69, 15))}, true, 3, true, 0.0f},
        {"loop point not a number", {1, 1, 16, -1, 1, nan, Frames(3, Word(69, 15))}, true, 3, true, 0.0f},
        {"no frames plays one silent frame", {1, 1, 16, 0, 0, 5.0f, {}}, true, 1, false, 0.0f},
        {"bytes left over after the frames",
         {1, 1, 16, 20, 1, 0.0f, Frames(2, Word(69, 15))},
         true,
         1,
         true,
         0.0f},
        {"bytes per frame 0", {1, 1, 0, -1, 1, 0.0f, Frames(2, Word(69, 15))}, false, 1, true, 0.0f},
        {"bytes per frame 8", {1, 1, 8, -1, 1, 0.0f, Frames(2, Word(69, 15))}, false, 1, true, 0.0f},
        {"bytes per frame 32", {1, 1, 32, -1, 1, 0.0f, Frames(2, Word(69, 15))}, false, 1, true, 0.0f},
        {"more frames promised than there",
         {1, 1, 16, 48, 1, 0.0f, Frames(2, Word(69, 15))},
         false,
         1,
         true,
         0.0f},
        {"negative data bytes", {1, 1, 16, -16, 1, 0.0f, Frames(2, Word(69, 15))}, false, 1, true, 0.0f},
        {"huge data bytes", {1, 1, 16, 0x7FFFFFF0, 1, 0.0f, Frames(2, Word(69, 15))}, false, 1, true, 0.0f},
        {"last frame cut", {1, 1, 16, -1, 1, 0.0f, Frames(2, Word(69, 15)), 1}, false, 1, true, 0.0f},
        {"loop point cut", {1, 1, 16, 0, 1, 0.0f, {}, 2}, false, 1, true, 0.0f},
        {"header cut", {1, 1, 16, 0, 1, 0.0f, {}, 16}, false, 1, true, 0.0f},
    };
    for (const auto& c : cases)
    {
        const std::vector<uint8_t> bytes = c.file.Bytes();
        VSynthTune tune;
        // Start from a state that no row expects, with no frames and the opposite loop flag. A
        // Read that returned early without setting these would then fail the checks below, also
        // for refused files.
        tune.frames.RemoveAll();
        tune.loop = !c.loop;
        EXPECT_EQ(tune.Read(bytes.data(), bytes.size(), "t.vm2"), c.accepted) << c.name;
        // Must stop the test on a mismatch, because frames[0] is read further down and an empty
        // array has no such element.
        ASSERT_EQ(tune.frames.count, c.frames) << c.name;
        EXPECT_EQ(tune.loop, c.loop) << c.name;
        EXPECT_FLOAT_EQ(tune.loopPoint, c.loopPoint) << c.name;
        // Refused files and files without frames both end in a single silent frame, so a player
        // has something to step through in either case.
        if (!c.accepted || c.file.words.empty())
        {
            EXPECT_EQ(tune.frames[0].notes[0].volume, 0.0f) << c.name << ": silent";
        }
    }
}

TEST(SynthTuneRead, RefusedFileIsLoggedAndGivesTheEmptyTune)
{
    Vm2 file;
    // 12 is a multiple of the four-byte word but not the 16 bytes that four words take, so the
    // size check alone has to refuse it.
    file.bytesPerFrame = 12;
    file.words = Frames(4, Word(69, 15));
    const std::vector<uint8_t> bytes = file.Bytes();
    // The capture has to be in place before Read, since it replaces the log and the stored app
    // with one that has logging on. Stop then ends the capture and hands back the text before the
    // checks run.
    LogCapture log;
    VSynthTune tune;
    EXPECT_FALSE(tune.Read(bytes.data(), bytes.size(), "music\\odd.vm2"));
    const std::string seen = log.Stop();
    // The path is expected in the message as it was passed, backslash included, so that the log
    // names the file at fault.
    EXPECT_NE(seen.find("music\\odd.vm2"), std::string::npos) << seen;
    EXPECT_NE(seen.find("refused"), std::string::npos) << seen;
    EXPECT_TRUE(IsEmptyTune(tune));
}

class SynthTuneFileTest : public AudioFixture
{
};

TEST_F(SynthTuneFileTest, LoadsThroughTheStreamManager)
{
    Vm2 file;
    file.loopFlag = 0;
    // The words differ per channel to show that none are swapped: volume 9 on the first, mode 1 (a
    // duty of 0.25) on the second, and kind 3 with a mode other than 0, which is short noise, on
    // the fourth.
    file.words = Frames(5, Word(60, 9), Word(64, 3, 1), Word(48, 15), Word(140, 4, 1, 3));
    const std::vector<uint8_t> bytes = file.Bytes();
    WriteBytes(PathOf("Tune.vm2"), bytes.data(), bytes.size());
    // The name differs in case from the file written above, so loading must not depend on case.
    const VSynthTune tune("tune.vm2");
    ASSERT_EQ(tune.frames.count, 5u);
    EXPECT_FALSE(tune.loop);
    // Frame 4 is the last one, so these checks also show that the reader got to the end of the
    // data.
    EXPECT_EQ(tune.frames[4].notes[0].volume, 9.0f);
    EXPECT_EQ(tune.frames[4].notes[1].duty, 0.25f);
    EXPECT_TRUE(tune.frames[4].notes[3].shortNoise);

    // The constructor returns nothing that could report a failure; a missing file shows as the
    // empty tune instead.
    const VSynthTune missing("nowhere.vm2");
    EXPECT_TRUE(IsEmptyTune(missing));
}

// Semitone 69 is 440 Hz and 12 semitones double it, so 81 gives 880 Hz and 57 gives 220 Hz. The
// low 16 bits are a fraction of a semitone: 0x8000 of 0x10000 raises the pitch by half of one. For
// kinds 0 and 1 the mode picks the duty from 0.125, 0.25, 0.5 and 0.75; kinds 2 and 3 keep 0.5,
// and for kind 3 a mode other than 0 turns on short noise.
TEST(SynthNote, Words)
{
    const struct
    {
        uint32_t word;
        double hertz;
        float volume;
        float duty;
        bool shortNoise;
    } cases[] = {
        {Word(69, 15, 0, 0), 440.0, 15, 0.125f, false},
        {Word(69, 7, 1, 1), 440.0, 7, 0.25f, false},
        {Word(81, 0, 2, 0), 880.0, 0, 0.5f, false},
        {Word(57, 3, 3, 1), 220.0, 3, 0.75f, false},
        {Word(69, 15, 0, 2), 440.0, 15, 0.5f, false},
        {Word(69, 15, 3, 2), 440.0, 15, 0.5f, false},
        {Word(69, 15, 0, 3), 440.0, 15, 0.5f, false},
        {Word(69, 15, 2, 3), 440.0, 15, 0.5f, true},
        {Word(69, 1, 0, 0, 0x8000), 440.0 * std::pow(2.0, 0.5 / 12.0), 1, 0.125f, false},
        {Word(0, 1, 0, 0), 440.0 * std::pow(2.0, -69.0 / 12.0), 1, 0.125f, false},
    };
    for (const auto& c : cases)
    {
        const VSynthNote note = VSynthTune::DecodeNote(c.word);
        // step44 is the part of a wave cycle passed per sample at 44100 Hz: 440 / 44100 is about
        // 0.00998. The tolerance is relative to the pitch, as one fixed margin would be too loose
        // for low notes.
        EXPECT_NEAR(note.step44, c.hertz / 44100.0, 1e-6 * c.hertz / 44100.0) << std::hex << c.word;
        // step stays 0 after decoding because it depends on a voice's rate; it is filled in when
        // the tune is queued.
        EXPECT_EQ(note.step, 0.0f);
        EXPECT_EQ(note.volume, c.volume) << std::hex << c.word;
        EXPECT_EQ(note.duty, c.duty) << std::hex << c.word;
        EXPECT_EQ(note.shortNoise, c.shortNoise) << std::hex << c.word;
    }
}

TEST(SynthFrameClock, LoopPointWithAFraction)
{
    Vm2 file;
    file.loopPoint = 2.5f;
    file.words = Frames(4, Word(69, 15));
    VSynthTunePlay play = PlayOf(TuneOf(file));
    const float dt = 1.0f / 44100.0f;
    // Run to the jump: frame index 3 becomes 2 with half a frame gone.
    int guard = 0;
    // The guard is shared by both loops, so a clock that gets stuck fails the check below instead
    // of hanging the test.
    while (play.frameIndex != 3 && guard++ < 100000)
    {
        play.AdvanceClock(dt);
    }
    while (play.frameIndex == 3 && guard++ < 100000)
    {
        play.AdvanceClock(dt);
    }
    ASSERT_EQ(play.frameIndex, 2);
    // A loop point of 2.5 means frame 2 with half its time already gone. The margin of two samples
    // covers the time by which the last step overshot the end of frame 3.
    EXPECT_NEAR(play.frameTime, 0.5f * VSynthTune::kFrameTime, 2 * dt);
    int64_t samplesInFrame = 0;
    while (play.frameIndex == 2 && samplesInFrame < 100000)
    {
        play.AdvanceClock(dt);
        ++samplesInFrame;
    }
    // After the jump frame 2 lasts for its remaining half, not for a full frame.
    EXPECT_NEAR(static_cast<double>(samplesInFrame), 0.5 * VSynthTune::kFrameTime * 44100.0, 1.5);
    EXPECT_EQ(play.frameIndex, 3);
    EXPECT_FALSE(play.finished);
}

// The length of a tune must not depend on the synth rate. The limit of 10 * rate samples is ten
// seconds, far beyond the expected end, and the margin of two samples leaves room for rounding in
// the summed float times.
TEST(SynthFrameClock, SixtyFramesWithoutLoopEndAfterASecondAtEveryRate)
{
    Vm2 file;
    file.loopFlag = 0;
    file.words = Frames(60, Word(69, 15));
    const VSynthTune tune = TuneOf(file);
    for (int rate : {11025, 22050, 44100})
    {
        VSynthTunePlay play = PlayOf(tune);
        const int64_t n = SamplesUntilFinished(play, 1.0f / static_cast<float>(rate), 10 * rate);
        EXPECT_NEAR(static_cast<double>(n), 60.0 * VSynthTune::kFrameTime * rate, 2.0) << rate;
        const int frameIndex = play.frameIndex;
        play.AdvanceClock(1.0f / static_cast<float>(rate));
        EXPECT_EQ(play.frameIndex, frameIndex) << "a finished entry stays";
    }
}

// A 1.0 file has no loop flag byte and loops by default. Three seconds is many times the length of
// three frames, so -1 here means it went round; with loop point 1, frame 0 is played once and the
// index then stays on 1 or 2.
TEST(SynthFrameClock, VersionOneFileLoops)
{
    Vm2 file;
    file.major = 1;
    file.minor = 0;
    file.loopPoint = 1.0f;
    file.words = Frames(3, Word(69, 15));
    VSynthTunePlay play = PlayOf(TuneOf(file));
    EXPECT_EQ(SamplesUntilFinished(play, 1.0f / 11025.0f, 11025 * 3), -1);
    EXPECT_GE(play.frameIndex, 1);
    EXPECT_LE(play.frameIndex, 2);
}

TEST(SynthFrameClock, EntriesWithoutFramesOrWithAStrayLoopPointStayInside)
{
    VSynthTunePlay none;
    none.frames.RemoveAll();
    none.AdvanceClock(0.001f);
    EXPECT_TRUE(none.finished);

    VSynthTunePlay stray = PlayOf(TuneOf(Vm2{1, 1, 16, -1, 1, 0.0f, Frames(2, Word(69, 15))}));
    // Set after reading, because Read would have clamped it to the last frame. The clock therefore
    // has to cope with a bad loop point by itself.
    stray.loopPoint = 99.0f;
    for (int i = 0; i < 5000; ++i)
    {
        stray.AdvanceClock(1.0f / 11025.0f);
        ASSERT_GE(stray.frameIndex, 0);
        ASSERT_LE(stray.frameIndex, 2);
    }
}

class SynthQueueTest : public ::testing::Test
{
protected:
    // Size 0 gives a voice without an output buffer, enough for tests that look at the queue
    // alone.
    VMultiSynthVoice voice{22050, 0};
    VSynthTune tune = TuneOf(Vm2{1, 1, 16, -1, 1, 0.0f, Frames(3, Word(69, 15))});
};

// The empty tune takes slot 0 of a new voice, which is why the other tests find the first queued
// tune at index 1. A writePosition of -1 marks an entry not yet placed in the buffer.
TEST_F(SynthQueueTest, NewVoiceHoldsTheEmptyTune)
{
    ASSERT_EQ(voice.tunes.count, 1u);
    EXPECT_EQ(voice.tunes[0].id, HashedString::None());
    EXPECT_EQ(voice.tunes[0].kind, 0);
    EXPECT_TRUE(voice.tunes[0].loop);
    EXPECT_EQ(voice.tunes[0].frames.count, 1u);
    EXPECT_EQ(voice.tunes[0].writePosition, -1);
}

TEST_F(SynthQueueTest, IdsPlayOnceAndTheNoneIdAsOftenAsAsked)
{
    voice.PlayTune(tune, Id("Theme"), 1);
    voice.PlayTune(tune, Id("Theme"), 2);
    voice.PlayTune(tune, HashedString::None(), 2);
    voice.PlayTune(tune, HashedString::None(), 2);
    // Four entries: the initial empty tune, one Theme and both tunes without an id.
    ASSERT_EQ(voice.tunes.count, 4u);
    EXPECT_EQ(voice.tunes[1].kind, 1) << "the second Theme was ignored";
    EXPECT_TRUE(voice.IsPlaying(Id("Theme")));
    EXPECT_FALSE(voice.IsPlaying(Id("Other")));
    // Steps are scaled to the voice's rate when queued.
    EXPECT_FLOAT_EQ(voice.tunes[1].frames[0].notes[0].step, 2.0f * voice.tunes[1].frames[0].notes[0].step44);

    voice.StopTune(Id("Other"));
    EXPECT_EQ(voice.tunes.count, 4u);
    voice.StopTune(Id("Theme"));
    ASSERT_EQ(voice.tunes.count, 3u);
    EXPECT_EQ(voice.tunes[1].kind, 2);
    // The initial empty tune has the none id too, so stopping that id leaves the queue with no
    // entries at all. StopAllTunes, below, differs in putting an empty tune back.
    voice.StopTune(HashedString::None());
    EXPECT_EQ(voice.tunes.count, 0u);

    voice.PlayTune(tune, Id("Theme"), 1);
    voice.StopAllTunes();
    ASSERT_EQ(voice.tunes.count, 1u);
    EXPECT_EQ(voice.tunes[0].frames.count, 1u);
    EXPECT_EQ(voice.tunes[0].id, HashedString::None());
}

TEST_F(SynthQueueTest, TunesMoveToAVoiceOfAnotherRateWithTheirPlayState)
{
    voice.PlayTune(tune, Id("Theme"), 1);
    voice.tunes[1].frameIndex = 2;
    voice.tunes[1].frameTime = 0.01f;
    voice.tunes[1].phases[2] = 0.25f;
    voice.tunes[1].volumes[0] = 7.0f;
    voice.tunes[1].writePosition = 1000;
    VArray<VSynthTunePlay> list;
    // An entry already in the list must be replaced, not added to: the count below is 2, not 3.
    list.Add(VSynthTunePlay());
    voice.GetTunes(list);
    ASSERT_EQ(list.count, 2u);

    VMultiSynthVoice other(44100, 4000);
    other.SetTunes(list);
    ASSERT_EQ(other.tunes.count, 2u);
    const VSynthTunePlay& moved = other.tunes[1];
    EXPECT_EQ(moved.id, Id("Theme"));
    EXPECT_EQ(moved.frameIndex, 2);
    EXPECT_FLOAT_EQ(moved.frameTime, 0.01f);
    EXPECT_FLOAT_EQ(moved.phases[2], 0.25f);
    EXPECT_FLOAT_EQ(moved.volumes[0], 7.0f);
    EXPECT_EQ(moved.writePosition, 1000);
    // SetTunes works the steps out again for the new voice. At 44100 Hz they equal step44, where
    // the old voice had them doubled.
    EXPECT_FLOAT_EQ(moved.frames[0].notes[0].step, moved.frames[0].notes[0].step44);

    // A position past the new buffer, or odd, is placed afresh.
    list[1].writePosition = 4000;
    list[0].writePosition = 7;
    other.SetTunes(list);
    EXPECT_EQ(other.tunes[0].writePosition, -1);
    EXPECT_EQ(other.tunes[1].writePosition, -1);
}
