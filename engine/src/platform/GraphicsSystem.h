// The graphics system: what a device could be, before one is created.
#pragma once

#include "platform/GraphicsDevice.h"
#include "platform/Window.h"

namespace platform
{

class GraphicsSystem
{
public:
    virtual ~GraphicsSystem() = default;
    virtual bool GetCaps(GraphicsCaps& out) = 0;
    // Modes of the primary display in a back-buffer format.
    virtual std::vector<DisplayMode> GetDisplayModes(PixelFormat format) = 0;
    // The checks run before creation; `second` is the back-buffer, target or
    // depth format the check pairs with `first` (Unknown when unused).
    virtual bool Check(DeviceCheck check, PixelFormat first, PixelFormat second, bool windowed) = 0;
    // A device presenting into the window; null with a reason in error.
    virtual std::unique_ptr<GraphicsDevice> CreateDevice(Window& window, VertexProcessing processing,
                                                         const PresentParams& params, std::string& error) = 0;
};

// The system of the backend in force.
std::unique_ptr<GraphicsSystem> CreateGraphicsSystem();

} // namespace platform
