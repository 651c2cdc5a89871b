// Shared set-up of the window and video tests: the shell environment, the
// Video variables with their shipped defaults and a virtual game window on
// the null display (1920x1080 unless a test sets others).
#pragma once

#include "ShellTestSupport.h"

#include "foundation/HashedString.h"

namespace platform
{
class NullWindow;
}

namespace videotest
{

HashedString Id(const char* text);
// Registers the Video variables; the option callbacks apply the video config.
void RegisterVideoVars(int32_t windowedWidth = 1024, int32_t windowedHeight = 768, bool fullscreen = false);
int32_t VideoInt(const char* key);
bool VideoBool(const char* key);
void SetVideoInt(const char* key, int32_t value);
void SetVideoFloat(const char* key, float value);
void SetVideoBool(const char* key, bool value);

class VideoFixture
{
public:
    VideoFixture();
    ~VideoFixture();

    // Creates the game window (framed, 640x480) and caches the display.
    platform::NullWindow* GiveWindow();

    shelltest::ShellEnvironment env;
    shelltest::CountingGame& game;
};

} // namespace videotest
