// The click catcher.
#include "menus/VMenuClickCatcher.h"

// A button centred on the 1024 x 768 menu screen, so HandlePointer answers a press on it with
// Accept.
VMenuClickCatcher::VMenuClickCatcher()
{
    anchorX = 512.0f;
    anchorY = 384.0f;
    anchorMode = 0;
    kind = kButton;
    Layout();
}

VMenuClickCatcher::~VMenuClickCatcher() = default;

// Reports a size far larger than the menu screen, whatever the text or scale.
void VMenuClickCatcher::MeasureText(float& outWidth, float& outHeight, float) const
{
    outWidth = 10000.0f;
    outHeight = 10000.0f;
}
