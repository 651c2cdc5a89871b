// Graphics family: picks the backend.
#include "platform/GraphicsBackends.h"

#include "platform/Backend.h"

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

} // namespace platform
