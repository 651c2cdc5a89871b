// The audio manager's singleton and frame step.
#include "audio/VAudioMgr.h"

#include "foundation/VCoreApp.h"

#include <new>

namespace
{
VAudioMgr* gAudio = nullptr;
} // namespace

VAudioMgr* VAudioMgr::GetInstance()
{
    if (gAudio == nullptr && !VCoreApp::IsExiting())
    {
        gAudio = new (std::nothrow) VAudioMgr();
    }
    return gAudio;
}

VAudioMgr* VAudioMgr::GetExisting()
{
    return gAudio;
}

void VAudioMgr::DestroyInstance()
{
    delete gAudio;
    gAudio = nullptr;
}

void VAudioMgr::Update()
{
}

void VAudioMgr::StopAll()
{
}

void VAudioMgr::ReleaseAll()
{
}

void VAudioMgr::StopMusicThread()
{
    if (!musicThreadRunning)
    {
        return;
    }
    // No music thread exists yet; the device's thread joins here once it does.
    musicThreadRunning = false;
}
