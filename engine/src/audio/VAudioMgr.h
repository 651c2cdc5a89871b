// VAudioMgr: the audio manager. It owns the sound device, the sounds and
// their groups, and the music thread that refills the playing voices.
//
// Until the device is opened (InitDevice) there is nothing to play: the
// frame update, stopping and releasing do nothing.
#pragma once

#include <cstdint>

class VAudioMgr
{
public:
    // The manager, created on first use; null while the program is exiting
    // and none exists.
    static VAudioMgr* GetInstance();
    static VAudioMgr* GetExisting();
    static void DestroyInstance();

    // Once per frame.
    void Update();
    // Stops every sound; releases every sound.
    void StopAll();
    void ReleaseAll();

    // Tells the music thread to stop and waits until it has ended. Returns
    // at once when none was started: a device that failed to open starts
    // none, and shutdown must not wait for it.
    void StopMusicThread();

    bool musicThreadRunning = false;

    // The audio settings, written by the base game's audio change callback.
    float masterVolume = 1.0f;
    float musicVolume = 1.0f;
    float soundVolume = 1.0f;
    float streamWriteDelay = 0.05f; // seconds
    bool multiSynthExclusiveChannels = false;

    VAudioMgr(const VAudioMgr&) = delete;
    VAudioMgr& operator=(const VAudioMgr&) = delete;

private:
    VAudioMgr() = default;
    ~VAudioMgr() = default;
};
