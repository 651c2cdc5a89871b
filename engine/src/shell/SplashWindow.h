// The splash: a borderless window with a bitmap in the middle of the primary
// display, shown as early as possible in start-up and closed once the game
// window appears.
#pragma once

class VWindow;

// Shows the 24-bit uncompressed bitmap of that name, found through the stream
// sources, replacing a splash already shown. A missing file, a bitmap of
// another depth or form, or a damaged one shows nothing.
void ShowSplashWindow(const char* fileName);
// The splash window, or null when none is shown.
VWindow* GetSplashWindow();
// Hides and deletes the splash; nothing when none is shown.
void CloseSplashWindow();
