// SDL's message box and clipboard for the desktop services.
//
// Video is brought up lazily and only for these calls; SDL counts
// initialisations, so this does not disturb a window opened elsewhere.
#pragma once

#include "platform/System.h"

#include <string>

namespace platform::sdl
{

// True when SDL's video could be started on a display.
bool DesktopAvailable();

// False when SDL could not show the box; the answer is then untouched.
bool ShowMessageBox(const std::string& caption, const std::string& text, MessageIcon icon,
                    MessageButtons buttons, MessageAnswer& answer);

bool GetClipboardText(std::string& out);
bool SetClipboardText(const std::string& text);

// Drops this file's hold on SDL's video.
void ReleaseDesktop();

} // namespace platform::sdl
