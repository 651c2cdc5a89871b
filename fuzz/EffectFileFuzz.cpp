// Fuzz target: effect files as the effect manager loads them, on the null
// device: compile, bind the scope tables, record the techniques.
#include "ExactCopy.h"

#include "platform/Backend.h"
#include "platform/GraphicsSystem.h"
#include "platform/Window.h"
#include "platform/null/NullSystem.h"
#include "renderer/VEffect.h"
#include "renderer/VRenderer.h"

namespace
{
// Kept for the whole run: the window registry outlives no static.
platform::Window* gWindow = nullptr;

VRenderer* Renderer()
{
    VRenderer* renderer = VRenderer::GetInstance();
    if (!renderer->initialised)
    {
        platform::SetBackendKind(platform::BackendKind::Null);
        gWindow = platform::CreateWindow(platform::WindowDesc{}).release();
        int32_t w = 8, h = 8;
        bool vsync = false;
        VArray<HashedString> warnings;
        renderer->init(gWindow, w, h, vsync, warnings);
    }
    return renderer;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
    {
        return 0;
    }
    Renderer();
    const std::unique_ptr<char[]> bytes = ExactCopy(data, size);
    {
        VEffect effect(HashedString::FromText("Fuzzed"), bytes.get(), size, "fuzzed.fxo");
        for (int32_t scope = 0; scope < 4; ++scope)
        {
            for (const VEffectParam* param : effect.GetTable(scope).params)
            {
                (void)param;
            }
        }
    }
    platform::NullSystem::GetNull()->Reset(); // the boxes of faulty inputs
    return 0;
}
