// An OpenGL device on SDL's offscreen driver (Mesa's software renderer in
// CI), shared by the platform-level GL tests and benchmarks: a window, the
// graphics system and a device with the back buffer the window's size.
#pragma once

#include "platform/Backend.h"
#include "platform/GraphicsSystem.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace gltest
{
struct GlDeviceRig
{
    // Switches to the real backend and opens the window and the device.
    // Returns false with the reason in `error` when the machine has none.
    bool Open(int width, int height)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        platform::SetBackendKind(platform::BackendKind::Real);
        platform::WindowDesc d;
        d.width = width;
        d.height = height;
        window = platform::CreateWindow(d);
        if (window == nullptr)
        {
            error = "no SDL window on this machine";
            return false;
        }
        system = platform::CreateGraphicsSystem();
        platform::PresentParams p;
        p.backBufferWidth = width;
        p.backBufferHeight = height;
        p.vsync = false;
        std::string why;
        device = system->CreateDevice(*window, platform::VertexProcessing::Hardware, p, why);
        if (device == nullptr)
        {
            error = "no OpenGL 3.3 core context: " + why;
            return false;
        }
        return true;
    }

    // Release everything made on the device first; this drops the device, the
    // system and the window and goes back to the null backend.
    void Close()
    {
        device.reset();
        system.reset();
        window.reset();
        platform::SetBackendKind(platform::BackendKind::Null);
    }

    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::GraphicsSystem> system;
    std::unique_ptr<platform::GraphicsDevice> device;
    std::string error;
};

// A static vertex buffer holding `bytes`; null when it cannot be made or filled.
inline std::unique_ptr<platform::VertexBuffer> StaticVertices(platform::GraphicsDevice& device, const void* data,
                                                             int bytes)
{
    std::unique_ptr<platform::VertexBuffer> buffer = device.CreateVertexBuffer(bytes, false);
    uint8_t* out = nullptr;
    if (buffer == nullptr || !buffer->Lock(0, 0, out, false))
    {
        return nullptr;
    }
    std::memcpy(out, data, static_cast<size_t>(bytes));
    buffer->Unlock();
    return buffer;
}

// The six indices of two triangles 0-1-2 and 0-2-3; null on failure.
inline std::unique_ptr<platform::IndexBuffer> QuadIndices(platform::GraphicsDevice& device)
{
    std::unique_ptr<platform::IndexBuffer> buffer = device.CreateIndexBuffer(6);
    uint16_t* out = nullptr;
    if (buffer == nullptr || !buffer->Lock(0, 6, out))
    {
        return nullptr;
    }
    const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(out, quad, sizeof(quad));
    buffer->Unlock();
    return buffer;
}
// Draws the bound two-triangle quad once per pass of the effect's technique.
// False when the effect cannot begin.
inline bool DrawQuadPasses(platform::Effect& effect, platform::GraphicsDevice& device)
{
    int passes = 0;
    if (!effect.Begin(passes))
    {
        return false;
    }
    for (int i = 0; i < passes; ++i)
    {
        effect.BeginPass(i);
        device.DrawIndexedPrimitive(platform::PrimitiveType::TriangleList, 0, 0, 4, 0, 2);
        effect.EndPass();
    }
    effect.End();
    return true;
}
} // namespace gltest
