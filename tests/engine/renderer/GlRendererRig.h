// The renderer on a window of SDL's offscreen driver (Mesa's software
// renderer in CI), or on the null backend, shared by the renderer's GL tests
// and benchmarks.
#pragma once

#include "ReadBack.h"

#include "platform/Backend.h"
#include "platform/GraphicsDevice.h"
#include "platform/Window.h"
#include "renderer/VRenderer.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace gltest
{
struct GlRendererRig
{
    // Opens a width x height window on the chosen backend and initialises the
    // renderer on it. Returns false with the reason in `error` when the
    // machine has no window or no OpenGL 3.3 core context.
    bool Open(int32_t width, int32_t height, platform::BackendKind kind = platform::BackendKind::Real)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        platform::SetBackendKind(kind);
        platform::WindowDesc desc;
        desc.width = width;
        desc.height = height;
        window = platform::CreateWindow(desc);
        if (window == nullptr)
        {
            error = "no SDL window on this machine";
            return false;
        }
        renderer = VRenderer::GetInstance();
        int32_t w = width, h = height;
        bool vsync = false;
        VArray<HashedString> warnings;
        if (!renderer->init(window.get(), w, h, vsync, warnings))
        {
            error = "no OpenGL 3.3 core context";
            return false;
        }
        return true;
    }

    // Release what was made on the renderer first; this drops the renderer
    // and the window and goes back to the null backend.
    void Close()
    {
        VRenderer::DestroyInstance();
        renderer = nullptr;
        window.reset();
        platform::SetBackendKind(platform::BackendKind::Null);
    }

    // Walks one frame onto the back buffer and reads it back as BGRA bytes,
    // top row first, before presenting; empty when the scene cannot begin
    // or the read fails.
    std::vector<uint8_t> DrawFrame()
    {
        std::vector<uint8_t> pixels;
        if (!renderer->BeginScene())
        {
            return pixels;
        }
        renderer->RenderFrame();
        renderer->EndScene();
        platform::GraphicsDevice* device = renderer->GetDevice();
        if (!device->ReadPixels(device->GetBackBuffer(), pixels))
        {
            pixels.clear();
        }
        renderer->present();
        return pixels;
    }

    // Walks one frame and waits for the device to finish it, without reading
    // back or presenting: a benchmark's frame.
    void WalkFrame()
    {
        renderer->sceneRequested = true;
        renderer->BeginScene();
        renderer->RenderFrame();
        renderer->EndScene();
        renderer->GetDevice()->WaitForGpu();
    }

    std::unique_ptr<platform::Window> window;
    VRenderer* renderer = nullptr;
    std::string error;
};

} // namespace gltest
