// VAudioMgr: the audio manager. It owns the sound device, the table of
// loaded sounds by id with a reference count each, the sound groups whose
// volumes scale their members, the master volume, and the music thread that
// refills every streamed voice.
//
// The manager reads no configuration: the shell writes the settings in at
// start-up and on change. Settings the music thread reads are atomic. Until
// InitDevice has opened a device (or after it failed) nothing can be loaded
// or played, and stopping the music thread returns at once.
//
// Threads and locks: the music thread takes the audio mutex for its queues,
// its voice list and its statistics; InitDevice leaves the audio mutex held
// by the main thread until UnlockAudio, so the thread waits for the settings.
// Lock order: the audio mutex before the voice mutex (VStreamVoice).
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VMap.h"

#include <atomic>
#include <cstdint>
#include <memory>

class VSound;
class VSoundGroup;
class VStreamVoice;

namespace platform
{
class Mutex;
class SoundDevice;
class Window;
} // namespace platform

// What the "audiothread" report shows: averages over the last 128 laps.
struct VAudioThreadHealth
{
    float timeAwake = 0.0f;  // seconds
    float timeAsleep = 0.0f; // seconds
    float bytesPerSecond = 0.0f;
    float bytesWritten = 0.0f;
    float writeDuration = 0.0f;
    float stepLockRatio = 0.0f;
    float cursorGap = 0.0f;
    int32_t frames = 0;
    int32_t dropouts = 0;
};

class VAudioMgr
{
public:
    // The manager, created on first use; null while the program is exiting
    // and none exists.
    static VAudioMgr* GetInstance();
    static VAudioMgr* GetExisting();
    static void DestroyInstance();

    // Opens the device and starts the music thread, which waits until
    // UnlockAudio. False (with the error box) when the device cannot be
    // opened; the manager then stays without device and thread. The window's
    // focus is followed for sounds made while MuteWhenUnfocused is set.
    bool InitDevice(platform::Window* window);
    // Lets the music thread run (the main thread's hold from InitDevice).
    void UnlockAudio();

    // Gets or creates the sound and adds a reference. A name ending ".wav"
    // or ".ogg" (case-sensitive) selects the file kind; no name with the id
    // "PCSpeaker" the square-wave voice, "MultiSynth" the synthesiser voice at
    // the synth rate. Null when no kind fits, the file is unusable, there is
    // no device or the device refuses the buffer (logged).
    // A group id other than the none id joins that group (made when absent).
    VSound* LoadSound(const char* name, HashedString id, HashedString groupId, bool streaming);
    VSound* FindSound(HashedString id) const;
    // Plays once: a static sound answers its new play (null when throttled),
    // a streamed one itself; null for an unknown id.
    VSound* PlaySound(HashedString id);
    // Drops one reference; the last one removes and destroys the sound
    // (streamed voices through the music thread).
    void ReleaseSound(HashedString id);
    // Stops and rewinds every sound.
    void StopAll();
    // Destroys every sound, whatever references are left, and empties the table.
    void ReleaseAll();
    // Once per frame: static sounds drop their finished plays.
    void Update();

    void SetMasterVolume(float gain);
    float GetMasterVolume() const { return masterVolume; }
    // The group of the id; an existing one is answered as it is.
    VSoundGroup* CreateGroup(HashedString id);
    VSoundGroup* FindGroup(HashedString id) const;
    // Sets a group's volume and re-applies its members' gains.
    void SetGroupVolume(HashedString id, float volume);

    // --- the music thread ---
    void QueueVoiceStart(VStreamVoice* voice);
    // Hands the voice over: the thread rewinds, closes and deletes it. Without
    // a thread the voice is deleted at once.
    void QueueVoiceRemoval(VStreamVoice* voice);
    void GetThreadHealth(VAudioThreadHealth& out);
    // Ends the music thread and waits for it; at once when none runs.
    void StopMusicThread();
    // One lap's work: open queued voices, refill the active ones, delete the
    // ones queued for removal. The thread runs it every period; tests that
    // open the device without a thread run it themselves.
    void RunMusicStep();

    platform::SoundDevice* GetDevice() const { return mDevice.get(); }
    float GetStreamLength() const { return streamLength; }
    float GetStreamUpdateFraction() const { return streamUpdateFraction; }
    bool GetMuteWhenUnfocused() const { return muteWhenUnfocused; }
    int32_t GetActiveVoiceCount();

    // Set before InitDevice to open the device without a music thread (tests).
    bool startMusicThread = true;

    // Settings written by the shell; the music thread reads some of them.
    std::atomic<float> masterVolume{1.0f};
    std::atomic<float> streamLength{0.5f};        // seconds of every streaming buffer
    std::atomic<float> streamUpdateFraction{0.25f};
    std::atomic<float> streamWriteDelay{0.05f};   // seconds
    std::atomic<bool> muteWhenUnfocused{false};
    std::atomic<bool> multiSynthExclusiveChannels{false};
    std::atomic<float> musicVolume{0.0f};
    std::atomic<float> soundVolume{0.0f};
    std::atomic<int32_t> synthRate{0};
    std::atomic<bool> musicThreadRunning{false};

    VAudioMgr(const VAudioMgr&) = delete;
    VAudioMgr& operator=(const VAudioMgr&) = delete;

private:
    VAudioMgr();
    ~VAudioMgr();

    struct ThreadState;
    bool StartMusicThread();
    static uint32_t MusicThreadMain(void* userData);
    void DestroySound(VSound* sound);

    std::unique_ptr<platform::SoundDevice> mDevice;
    platform::Window* mWindow = nullptr;
    VMap<HashedString, VSoundGroup*> mGroups;
    VMap<HashedString, VSound*> mSounds;
    std::unique_ptr<ThreadState> mThread;
};
