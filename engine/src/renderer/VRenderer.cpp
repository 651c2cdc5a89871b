// The renderer's singleton and its frame steps.
#include "renderer/VRenderer.h"

#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "platform/GraphicsSystem.h"
#include "platform/System.h"
#include "platform/Window.h"

#include <string>

#include <new>

namespace
{
VRenderer* gRenderer = nullptr;
std::unique_ptr<platform::GraphicsSystem> gSystemForInit;

void ShowInitError(const std::string& step)
{
    const std::string text = step + "\r\n\r\nUnable to proceed.";
    VLog::Log("Direct3D Initialization Error: " + step);
    platform::System::Get().ShowMessageBox("Direct3D Initialization Error", text,
                                           platform::MessageIcon::Error, platform::MessageButtons::Ok);
}
} // namespace

VRenderer::VRenderer() = default;

// The device goes before the system that made it.
VRenderer::~VRenderer()
{
    mDevice.reset();
    mSystem.reset();
}

void VRenderer::SetGraphicsSystemForInit(std::unique_ptr<platform::GraphicsSystem> system)
{
    gSystemForInit = std::move(system);
}

bool VRenderer::init(platform::Window* window, int32_t& width, int32_t& height, bool& vsync,
                     VArray<HashedString>&)
{
    initialised = false;
    mDevice.reset();
    if (gSystemForInit != nullptr)
    {
        mSystem = std::move(gSystemForInit);
    }
    else if (mSystem == nullptr)
    {
        mSystem = platform::CreateGraphicsSystem();
    }
    if (mSystem == nullptr)
    {
        ShowInitError("No graphics system is available.");
        return false;
    }
    if (window == nullptr)
    {
        ShowInitError("There is no window to draw into.");
        return false;
    }
    platform::PresentParams params;
    params.backBufferWidth = width;
    params.backBufferHeight = height;
    params.windowed = true;
    params.vsync = vsync;
    std::string error;
    mDevice = mSystem->CreateDevice(*window, platform::VertexProcessing::Hardware, params, error);
    if (mDevice == nullptr)
    {
        mDevice = mSystem->CreateDevice(*window, platform::VertexProcessing::Software, params, error);
    }
    if (mDevice == nullptr)
    {
        ShowInitError("The graphics device could not be created (" + error + ").");
        return false;
    }
    const platform::PresentParams& taken = mDevice->GetPresentParams();
    width = taken.backBufferWidth;
    height = taken.backBufferHeight;
    vsync = taken.vsync;
    initialised = true;
    deviceLost = false;
    return true;
}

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
    if (mDevice != nullptr)
    {
        mDevice->BeginScene();
    }
    sceneOpen = true;
    return true;
}

void VRenderer::EndScene()
{
    if (sceneOpen && mDevice != nullptr)
    {
        mDevice->EndScene();
    }
    sceneOpen = false;
}

void VRenderer::Clear(uint32_t argb, float z, uint32_t stencil)
{
    if (mDevice != nullptr)
    {
        mDevice->Clear(platform::kClearTarget | platform::kClearDepth | platform::kClearStencil, argb, z,
                       stencil);
    }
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
    if (mDevice != nullptr && mDevice->Present() == platform::DeviceStatus::Lost)
    {
        deviceLost = true;
        VLog::Log("Device lost at present");
    }
}
