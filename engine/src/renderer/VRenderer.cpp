// The renderer's singleton and its frame steps.
#include "renderer/VRenderer.h"

#include "foundation/VCoreApp.h"

#include <new>

namespace
{
VRenderer* gRenderer = nullptr;
} // namespace

VRenderer* VRenderer::GetInstance()
{
    if (gRenderer == nullptr && !VCoreApp::IsExiting())
    {
        gRenderer = new (std::nothrow) VRenderer();
    }
    return gRenderer;
}

VRenderer* VRenderer::GetExisting()
{
    return gRenderer;
}

void VRenderer::DestroyInstance()
{
    delete gRenderer;
    gRenderer = nullptr;
}

bool VRenderer::reset(platform::Window*, int32_t&, int32_t&, bool&)
{
    deviceLost = false;
    lastResult = 0;
    return true;
}

bool VRenderer::BeginScene()
{
    if (!initialised)
    {
        return false;
    }
    sceneOpen = true;
    return true;
}

void VRenderer::EndScene()
{
    sceneOpen = false;
}

void VRenderer::RenderFrame()
{
    // One-frame requests end with the frame they were made for.
    outputRenderTargets = false;
}

void VRenderer::present()
{
    // The next frame starts a scene of its own.
    sceneRequested = true;
}
