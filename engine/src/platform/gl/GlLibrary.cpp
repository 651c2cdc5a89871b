// OpenGL's functions through SDL's lookup.
#include "platform/gl/GlLibrary.h"

#include "platform/sdl/SdlLibrary.h"

namespace platform
{

GlFunctions GlLibrary::sTable;

bool GlLibrary::Load(std::string& error)
{
    // The addresses are the same for every context of the process's one
    // driver, so a second context finds the table filled.
    if (sTable.glGetString != nullptr)
    {
        return true;
    }
    GlFunctions table;
#define VOST_GL_FIND(name)                                                                                   \
    table.name = reinterpret_cast<decltype(&::name)>(Sdl().SDL_GL_GetProcAddress(#name));                    \
    if (table.name == nullptr)                                                                               \
    {                                                                                                        \
        error = "the OpenGL driver has no " #name;                                                           \
        return false;                                                                                        \
    }
    VOST_GL_FUNCTIONS(VOST_GL_FIND)
#undef VOST_GL_FIND
    sTable = table;
    return true;
}

} // namespace platform
