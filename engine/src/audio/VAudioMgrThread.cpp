// The music thread: its queues, its lap and its statistics.
#include "audio/VAudioMgr.h"

#include "audio/VRunningAverage.h"
#include "audio/VSound.h"
#include "audio/VSoundGroup.h"
#include "platform/Sound.h"
#include "audio/VStreamVoice.h"
#include "foundation/Timer.h"
#include "foundation/VThreadTagger.h"
#include "platform/Mutex.h"
#include "platform/Thread.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

// Keeps streamed voices filled from a second thread, which shares one state object with the main
// thread; its queues and figures are guarded by the audio mutex. A voice moves from the start
// queue to the active list, is refilled there once per lap, and leaves through the removal queue,
// where it is deleted. RunMusicStep does that work, and MusicThreadMain repeats it and sleeps
// between laps. Start-up has to be followed by UnlockAudio, as the thread stands still until then,
// and StopMusicThread must have ended the thread before the destructor deletes sounds and device.
struct VAudioMgr::ThreadState
{
    // Recursive: the main thread holds it from InitDevice to UnlockAudio and
    // queues voices meanwhile.
    platform::Mutex audioMutex{platform::Mutex::Kind::Recursive};
    // True only between StartMusicThread and UnlockAudio; it keeps a repeated UnlockAudio from
    // releasing a lock that is not held.
    bool heldByMain = false;
    bool quit = false;
    bool done = false;
    bool started = false;
    VThreadHandle handle;
    int32_t frames = 0;
    int32_t dropouts = 0;
    VArray<VStreamVoice*> startQueue;
    VArray<VStreamVoice*> removalQueue;
    VArray<VStreamVoice*> active;
    VRunningAverage awake;
    VRunningAverage asleep;
    VRunningAverage bytesPerSecond;
    VRunningAverage bytesWritten;
    VRunningAverage writeDuration;
    VRunningAverage stepLockRatio;
    VRunningAverage cursorGap;
    // The lap's sleep ends early when the thread is told to quit, so that a
    // shutdown does not wait out a whole lap.
    std::mutex wakeMutex;
    std::condition_variable wake;
    bool wakeRequested = false;
};

// Here, where the thread state is complete.
VAudioMgr::VAudioMgr() = default;

// The order matters: the thread ends first so that no lap touches a voice being deleted, sounds
// leave their groups before the groups go, and the device goes last because the buffers came from
// it.
VAudioMgr::~VAudioMgr()
{
    StopMusicThread();
    // Sounds the callers never released go with the device they play on.
    for (auto it = mSounds.Begin(); it.IsValid(); it.Next())
    {
        VSound* sound = it.node->value;
        sound->JoinGroup(nullptr);
        delete sound;
    }
    mSounds.Clear();
    for (auto it = mGroups.Begin(); it.IsValid(); it.Next())
    {
        delete it.node->value;
    }
    mGroups.Clear();
    mDevice.reset();
}

bool VAudioMgr::StartMusicThread()
{
    if (mThread == nullptr)
    {
        mThread = std::make_unique<ThreadState>();
    }
    ThreadState& t = *mThread;
    // Taken before the thread exists, so its first lap blocks in RunMusicStep. If no thread could
    // be created, the lock is given back below.
    t.audioMutex.Lock();
    t.heldByMain = true;
    VThreadTagger* tagger = VThreadTagger::GetInstance();
    if (tagger != nullptr)
    {
        t.handle = tagger->CreateThread("Music Thread", &VAudioMgr::MusicThreadMain, this);
    }
    if (!t.handle.IsValid())
    {
        t.heldByMain = false;
        t.audioMutex.Unlock();
        return false;
    }
    t.started = true;
    musicThreadRunning = true;
    return true;
}

void VAudioMgr::UnlockAudio()
{
    if (mThread != nullptr && mThread->heldByMain)
    {
        mThread->heldByMain = false;
        mThread->audioMutex.Unlock();
    }
}

void VAudioMgr::QueueVoiceStart(VStreamVoice* voice)
{
    if (mThread == nullptr)
    {
        mThread = std::make_unique<ThreadState>();
    }
    std::lock_guard<platform::Mutex> guard(mThread->audioMutex);
    mThread->startQueue.Add(voice);
}

void VAudioMgr::QueueVoiceRemoval(VStreamVoice* voice)
{
    if (mThread == nullptr)
    {
        // With no thread state, no queue or list of the manager can still hold the voice.
        delete voice;
        return;
    }
    std::lock_guard<platform::Mutex> guard(mThread->audioMutex);
    mThread->removalQueue.Add(voice);
}

int32_t VAudioMgr::GetActiveVoiceCount()
{
    if (mThread == nullptr)
    {
        return 0;
    }
    std::lock_guard<platform::Mutex> guard(mThread->audioMutex);
    return static_cast<int32_t>(mThread->active.count);
}

void VAudioMgr::GetThreadHealth(VAudioThreadHealth& out)
{
    // Reset first, so without a thread state the caller reads zeros rather than old figures.
    out = VAudioThreadHealth{};
    if (mThread == nullptr)
    {
        return;
    }
    ThreadState& t = *mThread;
    std::lock_guard<platform::Mutex> guard(t.audioMutex);
    out.timeAwake = t.awake.GetValue();
    out.timeAsleep = t.asleep.GetValue();
    out.bytesPerSecond = t.bytesPerSecond.GetValue();
    out.bytesWritten = t.bytesWritten.GetValue();
    out.writeDuration = t.writeDuration.GetValue();
    out.stepLockRatio = t.stepLockRatio.GetValue();
    out.cursorGap = t.cursorGap.GetValue();
    out.frames = t.frames;
    out.dropouts = t.dropouts;
}

// Runs under the audio mutex from start to end, so queue calls from another thread wait for the
// lap to finish. Starts come before removals: a voice queued for both is opened, refilled once and
// then deleted, rather than left behind in the start queue.
void VAudioMgr::RunMusicStep()
{
    if (mThread == nullptr)
    {
        return;
    }
    ThreadState& t = *mThread;
    std::lock_guard<platform::Mutex> guard(t.audioMutex);
    for (VStreamVoice* voice : t.startQueue)
    {
        voice->Open();
        t.active.Add(voice);
    }
    t.startQueue.RemoveAll();
    for (VStreamVoice* voice : t.active)
    {
        VRefillStats stats;
        voice->Refill(stats);
        t.bytesWritten.Add(static_cast<float>(stats.bytesWritten));
        t.writeDuration.Add(stats.writeDuration);
        // A refill that took no time has no rate.
        if (stats.writeDuration > 0.0f)
        {
            const float rate = static_cast<float>(stats.bytesWritten) / stats.writeDuration;
            if (std::isfinite(rate))
            {
                t.bytesPerSecond.Add(rate);
            }
        }
        t.cursorGap.Add(static_cast<float>(stats.cursorGap));
        if (stats.stepLockRatio > 0.0f)
        {
            t.stepLockRatio.Add(stats.stepLockRatio);
        }
    }
    for (VStreamVoice* voice : t.removalQueue)
    {
        for (uint32_t i = 0; i < t.active.count; ++i)
        {
            if (t.active[i] == voice)
            {
                t.active.RemoveAt(i);
                break;
            }
        }
        voice->DoRewind();
        voice->Close();
        delete voice;
    }
    t.removalQueue.RemoveAll();
}

uint32_t VAudioMgr::MusicThreadMain(void* userData)
{
    auto* self = static_cast<VAudioMgr*>(userData);
    ThreadState& t = *self->mThread;
    Timer lap;
    lap.Start();
    for (;;)
    {
        self->RunMusicStep();
        bool quit = false;
        {
            std::lock_guard<platform::Mutex> guard(t.audioMutex);
            // A quit set after this read is seen in the next lap, which comes at once because the
            // wake flag cuts the sleep short.
            quit = t.quit;
        }
        lap.Update();
        const float awake = static_cast<float>(lap.delta);
        // With a length of 0.5 and a fraction of 0.25 the lap is 0.125 seconds; 0.005 awake leaves
        // 0.12, and the wait below is 104 ms. A negative rest counts as a dropout.
        const float sleep = self->streamUpdateFraction.load() * self->streamLength.load() - awake;
        {
            std::lock_guard<platform::Mutex> guard(t.audioMutex);
            ++t.frames;
            t.dropouts += sleep < 0.0f ? 1 : 0;
            t.awake.Add(awake);
        }
        // A rest of 0.016 gives 0.4, cut to 0: no wait, but no dropout either.
        const int32_t ms = static_cast<int32_t>(sleep * 1000.0f - 15.6f);
        if (ms > 0 && !quit)
        {
            std::unique_lock<std::mutex> lock(t.wakeMutex);
            // The predicate catches a request made before the wait began, when the notification
            // alone would be missed.
            t.wake.wait_for(lock, std::chrono::milliseconds(ms), [&t] { return t.wakeRequested; });
        }
        lap.Update();
        {
            std::lock_guard<platform::Mutex> guard(t.audioMutex);
            t.asleep.Add(static_cast<float>(lap.delta));
        }
        if (quit)
        {
            break;
        }
    }
    std::lock_guard<platform::Mutex> guard(t.audioMutex);
    // The guard unlocks after this write, so done alone does not mean the thread has finished with
    // the mutex; StopMusicThread therefore waits on the handle as well.
    t.done = true;
    return 0;
}

void VAudioMgr::StopMusicThread()
{
    if (mThread == nullptr)
    {
        musicThreadRunning = false;
        return;
    }
    ThreadState& t = *mThread;
    if (t.started)
    {
        // If the main thread still holds the mutex from start-up, the music thread is stuck in its
        // first lap and could never see quit.
        UnlockAudio();
        {
            std::lock_guard<platform::Mutex> guard(t.audioMutex);
            t.quit = true;
        }
        {
            std::lock_guard<std::mutex> guard(t.wakeMutex);
            t.wakeRequested = true;
        }
        t.wake.notify_all();
        for (;;)
        {
            {
                std::lock_guard<platform::Mutex> guard(t.audioMutex);
                if (t.done)
                {
                    break;
                }
            }
            platform::YieldThread();
        }
        // Past its last touch of the shared state.
        t.handle.Wait();
        t.started = false;
    }
    musicThreadRunning = false;
    // Voices handed over but never taken by a lap are finished here.
    for (VStreamVoice* voice : t.removalQueue)
    {
        for (VArray<VStreamVoice*>* list : {&t.active, &t.startQueue})
        {
            // Counting down, so that removing an entry does not make the loop skip the one that
            // moves into its place.
            for (uint32_t i = list->count; i-- > 0;)
            {
                if ((*list)[i] == voice)
                {
                    list->RemoveAt(i);
                }
            }
        }
        voice->Close();
        delete voice;
    }
    t.removalQueue.RemoveAll();
}
