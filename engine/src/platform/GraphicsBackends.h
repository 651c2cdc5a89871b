// Entry points of the graphics backends. Internal to the platform layer.
#pragma once

#include "platform/GraphicsSystem.h"

namespace platform
{

std::unique_ptr<GraphicsSystem> CreateNullGraphicsSystem();
#if defined(VOST_HAVE_SDL)
std::unique_ptr<GraphicsSystem> CreateGlGraphicsSystem();
#endif

} // namespace platform
