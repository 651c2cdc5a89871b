// VRenderer: the one renderer of the process.
//
// It owns the graphics device and draws the frame through the render path.
// Until a device is created (init) nothing is drawn: opening a scene, the
// frame render and presentation do nothing and report no error.
#pragma once

#include <cstdint>

namespace platform
{
class Window;
}

class VRenderer
{
public:
    // The renderer, created empty on first use; null while the program is
    // exiting and none exists.
    static VRenderer* GetInstance();
    // The renderer, or null; never creates one.
    static VRenderer* GetExisting();
    // Teardown: deletes the renderer.
    static void DestroyInstance();

    // Resets the device for the window with the back-buffer size and vertical
    // sync (in and out). Clears the lost flag when the device is usable
    // again; true then. Without a device there is nothing to lose: true.
    bool reset(platform::Window* window, int32_t& width, int32_t& height, bool& vsync);

    // Opens and closes the device's scene; false (scene stays closed) without a device.
    bool BeginScene();
    void EndScene();
    // Draws the frame through the render path's passes into the open scene.
    void RenderFrame();
    // Shows the back buffer.
    void present();

    bool initialised = false;   // the device exists
    bool deviceLost = false;    // the render step resets instead of drawing
    bool sceneRequested = true; // the next render step opens a scene
    bool sceneOpen = false;
    int32_t lastResult = 0;           // the device's last result code
    bool outputRenderTargets = false; // one frame: save every pass's target as a bitmap

    VRenderer(const VRenderer&) = delete;
    VRenderer& operator=(const VRenderer&) = delete;

private:
    VRenderer() = default;
    ~VRenderer() = default;
};
