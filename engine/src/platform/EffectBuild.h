// Effects whose passes are compiled when first drawn. Compiling and linking
// GL programs is most of what loading an effect costs, and start-up loads
// many effects that its first frames never draw.
#pragma once

#include "platform/Effect.h"
#include "platform/GraphicsDevice.h"

#include <functional>
#include <memory>
#include <string>

namespace platform
{

// Told the compiler's text of a pass that would not compile, once a pass.
using EffectBuildFailed = std::function<void(const std::string& errors)>;

// As device.CreateEffect, except that on a real device each pass's
// programs are built when the pass is first begun: text that does not parse
// still fails here, a pass that does not compile fails its BeginPass and
// tells `failed`. The null device builds at once, as CreateEffect does.
std::unique_ptr<Effect> CreateEffectOnFirstUse(GraphicsDevice& device, const char* text, size_t length,
                                               std::string& errors, EffectBuildFailed failed);

} // namespace platform
