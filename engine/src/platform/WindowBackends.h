// Entry points of the window backends, for the dispatch in WindowSystem.cpp.
// Internal to the platform layer.
#pragma once

#include "platform/Window.h"

#include <string>

namespace platform
{

std::unique_ptr<Window> CreateNullWindow(const WindowDesc& desc);
bool PumpNullWindowEvents();
int GetNullDisplayCount();
bool GetNullDisplayBounds(int display, WindowRect& out);
std::vector<DisplayMode> GetNullDisplayModes(int display);
int GetNullDisplayRefreshRate(int display);

#if defined(VOST_HAVE_SDL)
std::unique_ptr<Window> CreateSdlWindow(const WindowDesc& desc);
bool CheckSdlDisplay(std::string& problem);
bool PumpSdlWindowEvents();
int GetSdlDisplayCount();
bool GetSdlDisplayBounds(int display, WindowRect& out);
std::vector<DisplayMode> GetSdlDisplayModes(int display);
int GetSdlDisplayRefreshRate(int display);
#endif

} // namespace platform
