// SDL opened on first use, with stand-ins where it cannot be.
#include "platform/sdl/SdlLibrary.h"

#include <dlfcn.h>

#include <string>
#include <type_traits>

namespace platform
{

namespace
{
// SDL 2's name for the loader across all its releases.
constexpr const char* kSdlName = "libSDL2-2.0.so.0";

std::string gProblem;

// Answers nothing: no window, no device, zero, false.
template <class F>
struct Missing;

template <class R, class... A>
struct Missing<R (*)(A...)>
{
    static R Call(A...)
    {
        if constexpr (!std::is_void_v<R>)
        {
            return R{};
        }
    }
};

template <class R, class... A>
struct Missing<R (*)(A..., ...)>
{
    static R Call(A..., ...)
    {
        if constexpr (!std::is_void_v<R>)
        {
            return R{};
        }
    }
};

int MissingInit(Uint32)
{
    return -1;
}

const char* MissingError()
{
    return gProblem.c_str();
}

SdlFunctions Standins()
{
    SdlFunctions f;
#define VOST_SDL_MISSING(name) f.name = &Missing<decltype(&::name)>::Call;
    VOST_SDL_FUNCTIONS(VOST_SDL_MISSING)
#undef VOST_SDL_MISSING
    f.SDL_InitSubSystem = &MissingInit;
    f.SDL_GetError = &MissingError;
    return f;
}

SdlFunctions Load()
{
    // Never closed: SDL keeps threads and the system's video libraries alive
    // until the process ends.
    void* library = dlopen(kSdlName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        const char* reason = dlerror();
        gProblem = std::string("SDL cannot be loaded: ") + (reason != nullptr ? reason : kSdlName);
        return Standins();
    }
    SdlFunctions f;
    bool complete = true;
#define VOST_SDL_FIND(name)                                                                                  \
    f.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));                                     \
    if (f.name == nullptr && complete)                                                                       \
    {                                                                                                        \
        complete = false;                                                                                    \
        gProblem = std::string("the SDL found (") + kSdlName + ") is too old: it has no " #name;             \
    }
    VOST_SDL_FUNCTIONS(VOST_SDL_FIND)
#undef VOST_SDL_FIND
    return complete ? f : Standins();
}
} // namespace

const SdlFunctions& SdlLibrary::Get()
{
    static const SdlFunctions table = Load();
    return table;
}

const std::string& SdlLibrary::LoadProblem()
{
    Get();
    return gProblem;
}

} // namespace platform
