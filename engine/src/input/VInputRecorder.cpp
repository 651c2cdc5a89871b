// The input recorder's state.
#include "input/VInputRecorder.h"

#include "foundation/VCoreApp.h"

#include <new>

namespace
{
VInputRecorder* gRecorder = nullptr;
} // namespace

VInputRecorder* VInputRecorder::GetInstance()
{
    if (gRecorder == nullptr && !VCoreApp::IsExiting())
    {
        gRecorder = new (std::nothrow) VInputRecorder();
    }
    return gRecorder;
}

VInputRecorder* VInputRecorder::GetExisting()
{
    return gRecorder;
}

void VInputRecorder::DestroyInstance()
{
    delete gRecorder;
    gRecorder = nullptr;
}

void VInputRecorder::ToggleRecording()
{
    if (state == kIdle)
    {
        state = kRecording;
    }
    else if (state == kRecording)
    {
        state = kIdle;
    }
}

void VInputRecorder::TogglePlayback()
{
    if (state == kIdle)
    {
        state = kPlaying;
    }
    else if (state == kPlaying)
    {
        state = kIdle;
    }
}
