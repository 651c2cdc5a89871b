// Graphics family: picks the backend.
#include "platform/GraphicsBackends.h"

#include "platform/Backend.h"
#include "platform/GraphicsBaseline.h"

namespace platform
{

std::unique_ptr<GraphicsSystem> CreateGraphicsSystem()
{
#if defined(VOST_HAVE_SDL)
    if (!IsNullBackend())
    {
        return CreateGlGraphicsSystem();
    }
#endif
    return CreateNullGraphicsSystem();
}

#if !defined(VOST_HAVE_SDL)
std::unique_ptr<PlainGlLoop> CreatePlainGlLoop(int, int)
{
    return nullptr;
}
#endif

} // namespace platform
