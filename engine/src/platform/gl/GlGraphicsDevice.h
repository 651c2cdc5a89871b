// The OpenGL 3.3 core backend of the graphics family. Internal.
#pragma once

#include "platform/GraphicsSystem.h"

#include "platform/gl/GlLibrary.h"
#include "platform/sdl/SdlLibrary.h"

namespace platform
{

class SdlWindow;

// What every GL resource shares with its device: once the device is gone
// the GL names are no longer deleted.
struct GlShared
{
    bool alive = true;
    bool s3tc = false;
    // Told when a resource goes, so the device drops its bindings of it.
    class Forgetter
    {
    public:
        virtual void Forget(const void* resource) = 0;

    protected:
        ~Forgetter() = default;
    };
    Forgetter* device = nullptr;
};

class GlGraphicsSystem : public GraphicsSystem
{
public:
    bool GetCaps(GraphicsCaps& out) override;
    std::vector<DisplayMode> GetDisplayModes(PixelFormat format) override;
    bool Check(DeviceCheck check, PixelFormat first, PixelFormat second, bool windowed) override;
    std::unique_ptr<GraphicsDevice> CreateDevice(Window& window, VertexProcessing processing,
                                                 const PresentParams& params, std::string& error) override;

    // The capabilities every GL 3.3 core context guarantees.
    static GraphicsCaps BaseCaps();
};

// Makes a GL 3.3 core context on the window, current on this thread. Null
// with a reason when none can be had.
SDL_GLContext CreateGlContext(SDL_Window* window, std::string& error);

// The device on a window whose context CreateGlContext made; it owns the context.
std::unique_ptr<GraphicsDevice> MakeGlGraphicsDevice(SdlWindow& window, SDL_GLContext context,
                                                     const PresentParams& params);

} // namespace platform
