// VRenderer: the one renderer of the process.
//
// It owns the graphics device and draws the frame through the render path.
// Until a device is created (init) nothing is drawn: opening a scene, the
// frame render and presentation do nothing and report no error.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VColor.h"
#include "foundation/VMap.h"

#include <cstdint>
#include <memory>

namespace platform
{
class GraphicsDevice;
class GraphicsSystem;
class Window;
} // namespace platform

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

    // Creates the device for the window with the back-buffer size and
    // vertical sync (in and out: what the device took). Warnings append
    // their ids. When no device can be made it shows the box "Direct3D
    // Initialization Error" naming the failed step, ending with "Unable to
    // proceed.", and answers false; initialised then stays false.
    bool init(platform::Window* window, int32_t& width, int32_t& height, bool& vsync,
              VArray<HashedString>& warnings);
    // The device, or null before init or after a failed one.
    platform::GraphicsDevice* GetDevice() const { return mDevice.get(); }
    // The graphics system the next init uses instead of the backend's own
    // (tests: a null system told to fail). The renderer takes it.
    static void SetGraphicsSystemForInit(std::unique_ptr<platform::GraphicsSystem> system);

    // Resets the device for the window with the back-buffer size and vertical
    // sync (in and out). Clears the lost flag when the device is usable
    // again; true then. Without a device there is nothing to lose: true.
    bool reset(platform::Window* window, int32_t& width, int32_t& height, bool& vsync);

    // Opens and closes the device's scene; false (scene stays closed) without a device.
    bool BeginScene();
    void EndScene();
    // Clears target, depth and stencil of the device (nothing without one).
    void Clear(uint32_t argb, float z, uint32_t stencil);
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

    // The clear colour of the final pass's clear ("__VOST_Final_Pass_Clear").
    VPackedColor finalClearColor;
    // Glyph-set aliases: a glyph-set name drawn from another set ("xbox" ->
    // the chosen set); a name without an entry means its own set.
    VMap<HashedString, HashedString> glyphSetAliases;

    VRenderer(const VRenderer&) = delete;
    VRenderer& operator=(const VRenderer&) = delete;

private:
    VRenderer();
    ~VRenderer();

    std::unique_ptr<platform::GraphicsSystem> mSystem;
    std::unique_ptr<platform::GraphicsDevice> mDevice;
};
