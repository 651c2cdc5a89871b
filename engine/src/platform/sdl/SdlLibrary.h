// SDL, opened when it is first called rather than by the program loader.
//
// The program is not linked against SDL: a run on the null backend never
// loads it, nor the fifty-odd sound, X11 and Wayland libraries SDL brings,
// which would cost a start-up more than everything the engine does before
// its first frame. Every SDL call of the backends goes through the table
// (`Sdl().SDL_CreateWindow(...)`); a name missing from the list below fails
// the link. Where SDL cannot be loaded the table holds stand-ins: starting
// a subsystem fails, SDL_GetError gives the loader's reason, and the rest
// answer nothing. Internal to the SDL and GL backends.
#pragma once

#include <SDL.h>

#include <string>

#define VOST_SDL_FUNCTIONS(X)                                                                                \
    X(SDL_AddEventWatch)                                                                                     \
    X(SDL_CloseAudioDevice)                                                                                  \
    X(SDL_CreateRGBSurfaceWithFormatFrom)                                                                    \
    X(SDL_CreateWindow)                                                                                      \
    X(SDL_DelEventWatch)                                                                                     \
    X(SDL_DestroyWindow)                                                                                     \
    X(SDL_FreeSurface)                                                                                       \
    X(SDL_GL_CreateContext)                                                                                  \
    X(SDL_GL_DeleteContext)                                                                                  \
    X(SDL_GL_GetDrawableSize)                                                                                \
    X(SDL_GL_GetProcAddress)                                                                                 \
    X(SDL_GL_MakeCurrent)                                                                                    \
    X(SDL_GL_SetAttribute)                                                                                   \
    X(SDL_GL_SetSwapInterval)                                                                                \
    X(SDL_GL_SwapWindow)                                                                                     \
    X(SDL_GameControllerClose)                                                                               \
    X(SDL_GameControllerGetAttached)                                                                         \
    X(SDL_GameControllerGetAxis)                                                                             \
    X(SDL_GameControllerGetButton)                                                                           \
    X(SDL_GameControllerNameForIndex)                                                                        \
    X(SDL_GameControllerOpen)                                                                                \
    X(SDL_GameControllerRumble)                                                                              \
    X(SDL_GetClipboardText)                                                                                  \
    X(SDL_GetCurrentDisplayMode)                                                                             \
    X(SDL_GetCurrentVideoDriver)                                                                             \
    X(SDL_GetDisplayBounds)                                                                                  \
    X(SDL_GetDisplayMode)                                                                                    \
    X(SDL_GetError)                                                                                          \
    X(SDL_GetGlobalMouseState)                                                                               \
    X(SDL_GetHint)                                                                                           \
    X(SDL_GetKeyFromScancode)                                                                                \
    X(SDL_GetKeyboardFocus)                                                                                  \
    X(SDL_GetKeyboardState)                                                                                  \
    X(SDL_GetMouseFocus)                                                                                     \
    X(SDL_GetMouseState)                                                                                     \
    X(SDL_GetNumDisplayModes)                                                                                \
    X(SDL_GetNumVideoDisplays)                                                                               \
    X(SDL_GetRelativeMouseState)                                                                             \
    X(SDL_GetTicks64)                                                                                        \
    X(SDL_GetWindowBordersSize)                                                                              \
    X(SDL_GetWindowDisplayIndex)                                                                             \
    X(SDL_GetWindowFlags)                                                                                    \
    X(SDL_GetWindowGrab)                                                                                     \
    X(SDL_GetWindowID)                                                                                       \
    X(SDL_GetWindowPosition)                                                                                 \
    X(SDL_GetWindowSize)                                                                                     \
    X(SDL_GetWindowSurface)                                                                                  \
    X(SDL_HideWindow)                                                                                        \
    X(SDL_InitSubSystem)                                                                                     \
    X(SDL_IsGameController)                                                                                  \
    X(SDL_IsTextInputActive)                                                                                 \
    X(SDL_JoystickAttachVirtualEx)                                                                           \
    X(SDL_JoystickClose)                                                                                     \
    X(SDL_JoystickDetachVirtual)                                                                             \
    X(SDL_JoystickGetAttached)                                                                               \
    X(SDL_JoystickGetAxis)                                                                                   \
    X(SDL_JoystickGetButton)                                                                                 \
    X(SDL_JoystickGetDeviceGUID)                                                                             \
    X(SDL_JoystickGetDeviceInstanceID)                                                                       \
    X(SDL_JoystickGetDeviceProduct)                                                                          \
    X(SDL_JoystickGetDeviceVendor)                                                                           \
    X(SDL_JoystickGetGUIDString)                                                                             \
    X(SDL_JoystickGetHat)                                                                                    \
    X(SDL_JoystickNameForIndex)                                                                              \
    X(SDL_JoystickNumAxes)                                                                                   \
    X(SDL_JoystickNumButtons)                                                                                \
    X(SDL_JoystickNumHats)                                                                                   \
    X(SDL_JoystickOpen)                                                                                      \
    X(SDL_JoystickSetVirtualAxis)                                                                            \
    X(SDL_JoystickSetVirtualButton)                                                                          \
    X(SDL_JoystickSetVirtualHat)                                                                             \
    X(SDL_MaximizeWindow)                                                                                    \
    X(SDL_MinimizeWindow)                                                                                    \
    X(SDL_NumJoysticks)                                                                                      \
    X(SDL_OpenAudioDevice)                                                                                   \
    X(SDL_PauseAudioDevice)                                                                                  \
    X(SDL_PeepEvents)                                                                                        \
    X(SDL_PumpEvents)                                                                                        \
    X(SDL_PushEvent)                                                                                         \
    X(SDL_QuitSubSystem)                                                                                     \
    X(SDL_RaiseWindow)                                                                                       \
    X(SDL_RestoreWindow)                                                                                     \
    X(SDL_SetClipboardText)                                                                                  \
    X(SDL_SetError)                                                                                          \
    X(SDL_SetHint)                                                                                           \
    X(SDL_SetHintWithPriority)                                                                               \
    X(SDL_SetWindowBordered)                                                                                 \
    X(SDL_SetWindowGrab)                                                                                     \
    X(SDL_SetWindowPosition)                                                                                 \
    X(SDL_SetWindowSize)                                                                                     \
    X(SDL_SetWindowTitle)                                                                                    \
    X(SDL_ShowCursor)                                                                                        \
    X(SDL_ShowMessageBox)                                                                                    \
    X(SDL_ShowWindow)                                                                                        \
    X(SDL_StartTextInput)                                                                                    \
    X(SDL_UpdateWindowSurface)                                                                               \
    X(SDL_UpperBlit)                                                                                         \
    X(SDL_WarpMouseInWindow)                                                                                 \
    X(SDL_WasInit)                                                                                           \
    X(SDL_free)

namespace platform
{

struct SdlFunctions
{
#define VOST_SDL_MEMBER(name) decltype(&::name) name = nullptr;
    // Gives one member per name. The order of the list means nothing to callers, who go by name;
    // it only decides which function LoadProblem mentions when several are absent, since Load
    // records the first and then just goes on filling. The helper macro is dropped right after
    // use, but VOST_SDL_FUNCTIONS has to stay defined because SdlLibrary.cpp expands it twice
    // more.
    VOST_SDL_FUNCTIONS(VOST_SDL_MEMBER)
#undef VOST_SDL_MEMBER
};

class SdlLibrary
{
public:
    // The table; the first call loads SDL (thread-safe).
    static const SdlFunctions& Get();

    // Why SDL could not be loaded; empty once it is. Loads it when no call
    // has yet.
    static const std::string& LoadProblem();
};

inline const SdlFunctions& Sdl()
{
    // The first caller pays for opening the library and looking up each name, and a thread that
    // arrives meanwhile waits for the finished table. After that a call costs little more than the
    // check that the static is set up, so call sites need not keep the reference, though it stays
    // valid if they do.
    return SdlLibrary::Get();
}

} // namespace platform
