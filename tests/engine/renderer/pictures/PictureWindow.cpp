/*
 * Settles which SDL video driver picture tests run on, which must happen before SDL starts video,
 * and reads their fixed-size window back.
 */
#include "PictureWindow.h"

#include "FrameReadback.h"

#include <cstdlib>
#include <cstring>

namespace framecheck
{
bool OffscreenVideo()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver != nullptr && std::strcmp(driver, "offscreen") == 0;
}

bool ReadPicture(VImage& out)
{
    return ReadBackBuffer(out, kPictureWidth, kPictureHeight, kPictureScale);
}
} // namespace framecheck
