// The settings a whole-program picture test starts its game with: the
// picture window, framed, and the frame kept in the back buffer after Render
// so it can be read before the next one presents it.
#pragma once

namespace shelltest
{
// Call after the Video variables are registered.
void UsePictureWindow();
} // namespace shelltest
