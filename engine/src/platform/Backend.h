// Backend choice of the platform layer.
//
// Every family (system, window, graphics, sound, input, network) asks this one
// place which backend to use: the real one (POSIX, SDL2, OpenGL) by default, or
// the null one (headless, deterministic, recording) when the environment
// variable VOST_PLATFORM is "null". The choice is made once, on first ask.
#pragma once

namespace platform
{

enum class BackendKind
{
    Real,
    Null,
};

// The backend in force; reads VOST_PLATFORM on the first call only.
BackendKind GetBackendKind();

inline bool IsNullBackend()
{
    return GetBackendKind() == BackendKind::Null;
}

// What the backend in force is, in words for the log: "SDL2 and OpenGL" or
// "the null platform (headless)".
const char* GetBackendDescription();

// Forces the choice, for tests that exercise a backend directly. Call before
// any family is created; families already created keep their backend.
void SetBackendKind(BackendKind kind);

} // namespace platform
