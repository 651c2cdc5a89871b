/*
 * Looks up four variables under Video by name and overwrites their values, so that a test draws
 * into a window of the framecheck picture size with presentation delayed.
 */
#include "PictureSettings.h"

#include "PictureWindow.h"

#include "foundation/VConfigVar.h"
#include "shell/ConfigLookup.h"

namespace shelltest
{
namespace
{
VConfigVar* VideoVar(const char* key)
{
    return FindConfigVar(HashedString::FromText("Video"), HashedString::FromText(key));
}
} // namespace

void UsePictureWindow()
{
    VideoVar("Fullscreen")->value.b = false;
    VideoVar("WidthWindowed")->value.i = framecheck::kPictureWidth;
    VideoVar("HeightWindowed")->value.i = framecheck::kPictureHeight;
    VideoVar("DelayPresentation")->value.b = true;
}
} // namespace shelltest
