// Entry points of the sound backends, for the dispatch in SoundSystem.cpp
// and for tests that open one backend directly. Internal to the platform layer.
#pragma once

#include "platform/Sound.h"

namespace platform
{

std::unique_ptr<SoundDevice> OpenNullSoundDevice();

// Only in builds with SDL. Opens SDL's audio device (the driver SDL_AUDIODRIVER names) at 44100 Hz stereo.
std::unique_ptr<SoundDevice> OpenSdlSoundDevice();

} // namespace platform
