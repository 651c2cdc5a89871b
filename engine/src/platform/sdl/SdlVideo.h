// SDL's video subsystem, started only onto a real display.
//
// Without a usable display SDL falls back to its offscreen driver and runs
// on, showing nothing. That is wanted only when SDL_VIDEODRIVER names the
// driver (tests, CI); otherwise a start without a display fails.
// Internal to the platform layer.
#pragma once

#include <string>

namespace platform::sdl
{

// SDL_InitSubSystem(SDL_INIT_VIDEO), refused (nothing held, SDL's error set)
// when it came up on a headless driver nobody asked for. Each success is
// one reference, released with SDL_QuitSubSystem(SDL_INIT_VIDEO).
bool StartVideo();

// The text the program shows when no display can be opened.
std::string NoDisplayText();

} // namespace platform::sdl
