// Fuzz target: render-path documents merged into a renderer on the null
// device, then one frame walked over whatever they built.
#include "ExactCopy.h"

#include "foundation/EZNode.h"
#include "foundation/VCoreApp.h"
#include "platform/Backend.h"
#include "platform/Window.h"
#include "platform/null/NullGraphicsDevice.h"
#include "renderer/RenderPath.h"
#include "renderer/VRenderer.h"

#include <memory>

namespace
{
// Kept for the whole run: the null window list goes away at exit before a
// static owner would.
platform::Window* gWindow = nullptr;

VRenderer* Renderer()
{
    static VRenderer* renderer = nullptr;
    if (renderer == nullptr)
    {
        platform::SetBackendKind(platform::BackendKind::Null);
        platform::WindowDesc desc;
        desc.width = 64;
        desc.height = 32;
        gWindow = platform::CreateWindow(desc).release();
        auto system = std::make_unique<platform::NullGraphicsSystem>();
        // Targets a document asks for stay small.
        system->Caps().maxTextureSize = 128;
        VRenderer::SetGraphicsSystemForInit(std::move(system));
        renderer = VRenderer::GetInstance();
        int32_t width = 64;
        int32_t height = 32;
        bool vsync = false;
        VArray<HashedString> warnings;
        renderer->init(gWindow, width, height, vsync, warnings);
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
    VRenderer* renderer = Renderer();
    if (GetRenderPathHookCount() == 0)
    {
        AddRenderPathHook(&EngineRenderPathHook);
    }
    const std::unique_ptr<char[]> bytes = ExactCopy(data, size);
    EZNode root;
    if (EZNode::ReadDocument(reinterpret_cast<const uint8_t*>(bytes.get()), size, root))
    {
        LoadRenderPathFromNode(root);
        // Twice: a second document naming the first one's passes extends them.
        LoadRenderPathFromNode(root);
        if (renderer->BeginScene())
        {
            renderer->RenderFrame();
            renderer->EndScene();
            renderer->present();
        }
    }
    renderer->DestroyRenderPasses();
    renderer->DestroyRenderGroups();
    renderer->DestroyRenderTargets();
    ResetAutoPassNames();
    return 0;
}
