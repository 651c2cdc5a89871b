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

    bool musicThreadRunning = false;

    VAudioMgr(const VAudioMgr&) = delete;
    VAudioMgr& operator=(const VAudioMgr&) = delete;

private:
    VAudioMgr() = default;
    ~VAudioMgr() = default;
};
