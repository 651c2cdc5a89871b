// The GL graphics system: its capabilities, display modes and checks, and
// the device it makes on an SDL window's GL 3.3 core context.
#include "platform/gl/GlGraphicsDevice.h"

#include "platform/GraphicsBackends.h"
#include "platform/sdl/SdlWindow.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform
{

// Needs no context: the values are constants, so GetCaps can answer before a device exists.
GraphicsCaps GlGraphicsSystem::BaseCaps()
{
    GraphicsCaps caps;
    caps.hardwareVertexProcessing = true;
    caps.mrtIndependentBitDepths = true;
    caps.mrtPostPixelShaderBlending = true;
    caps.vertexShaderMajor = 3;
    caps.pixelShaderMajor = 3;
    caps.presentIntervalImmediate = true;
    caps.presentIntervalOne = true;
    caps.texturePow2 = false;
    caps.textureNonPow2Conditional = false;
    caps.textureSquareOnly = false;
    caps.autoGenMipmaps = true;
    caps.maxTextureSize = 4096;
    caps.maxSimultaneousTargets = 4;
    // S3TC is an extension rather than part of core 3.3, so the base set cannot promise it.
    caps.compressedTextures = false;
    return caps;
}

bool GlGraphicsSystem::GetCaps(GraphicsCaps& out)
{
    out = BaseCaps();
    return true;
}

std::vector<DisplayMode> GlGraphicsSystem::GetDisplayModes(PixelFormat format)
{
    std::vector<DisplayMode> modes;
    // Other formats get an empty list, not an error.
    if (format != PixelFormat::X8R8G8B8 && format != PixelFormat::A8R8G8B8)
    {
        return modes;
    }
    // The qualifier is needed: inside this class the plain name finds the member, which takes a
    // PixelFormat.
    for (const DisplayMode& m : platform::GetDisplayModes(0))
    {
        // Both depths count because eight bits each of red, green and blue may be reported as 24,
        // or as 32 with the spare byte; a 16-bit mode is dropped.
        if (m.bitsPerPixel == 24 || m.bitsPerPixel == 32)
        {
            modes.push_back(m);
        }
    }
    return modes;
}

bool GlGraphicsSystem::Check(DeviceCheck check, PixelFormat first, PixelFormat second, bool)
{
    auto colour = [](PixelFormat f) { return f == PixelFormat::X8R8G8B8 || f == PixelFormat::A8R8G8B8; };
    switch (check)
    {
        case DeviceCheck::DeviceType:
        case DeviceCheck::FormatConversion:
            // Unknown as the second format leaves only the first to be tested: X8R8G8B8 with
            // Unknown passes, D24S8 with Unknown fails.
            return colour(first) && (second == PixelFormat::Unknown || colour(second));
        case DeviceCheck::DepthStencilFormat:
            // The depth format may stand in either place here, while DepthStencilMatch wants
            // colour first and depth second.
            return first == PixelFormat::D24S8 || second == PixelFormat::D24S8;
        case DeviceCheck::MultiSampleType:
            return colour(first);
        case DeviceCheck::DepthStencilMatch:
            return colour(first) && second == PixelFormat::D24S8;
    }
    return false;
}

namespace
{
void KeepDriverBlocksMapped()
{
#if defined(__GLIBC__)
    // Mesa's software rasteriser takes a fresh block of about 64 KiB for every
    // draw whose constants changed and frees them all when the frame is done.
    // With the allocator's defaults the freed heap is handed back and the next
    // frame faults every page in again, which costs far more than the draw:
    // keep what a frame used mapped instead.
    static const bool once = []
    {
        // Requests below 32 MiB, such as those 64 KiB blocks, come from the heap instead of a
        // mapping of their own, which free would unmap at once.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        // The heap's top is given back only once more than 1 GiB of it is free. Both settings hold
        // for the whole process.
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        return true;
    }();
    (void)once;
#endif
}
} // namespace

SDL_GLContext CreateGlContext(SDL_Window* window, std::string& error)
{
    // SDL reads the version and profile when it creates the context, so they are set first.
    Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    Sdl().SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GLContext context = Sdl().SDL_GL_CreateContext(window);
    if (context == nullptr)
    {
        error = std::string("no OpenGL 3.3 core context: ") + Sdl().SDL_GetError();
        return nullptr;
    }
    if (Sdl().SDL_GL_MakeCurrent(window, context) != 0)
    {
        // The message is taken before the context is deleted, since a later SDL call may replace
        // it.
        error = std::string("the OpenGL context cannot be made current: ") + Sdl().SDL_GetError();
        Sdl().SDL_GL_DeleteContext(context);
        return nullptr;
    }
    // Comes after MakeCurrent because on some platforms function lookup needs a current context.
    // On failure Load has already filled in the error, and the context is released from the thread
    // before it is deleted.
    if (!GlLibrary::Load(error))
    {
        Sdl().SDL_GL_MakeCurrent(window, nullptr);
        Sdl().SDL_GL_DeleteContext(context);
        return nullptr;
    }
    PinSystemLibraries();
    KeepDriverBlocksMapped();
    return context;
}

std::unique_ptr<GraphicsDevice> GlGraphicsSystem::CreateDevice(Window& window, VertexProcessing,
                                                               const PresentParams& params,
                                                               std::string& error)
{
    auto* sdl = dynamic_cast<SdlWindow*>(&window);
    if (sdl == nullptr || !sdl->HasGraphics())
    {
        error = "the window cannot carry an OpenGL device";
        return nullptr;
    }
    // Tested before the context is made, so a refusal has nothing to undo.
    if (params.backBufferWidth <= 0 || params.backBufferHeight <= 0)
    {
        error = "bad back-buffer size";
        return nullptr;
    }
    SDL_GLContext context = CreateGlContext(sdl->GetSdlWindow(), error);
    if (context == nullptr)
    {
        return nullptr;
    }
    // From here the device owns the context; nothing in this method deletes it.
    return MakeGlGraphicsDevice(*sdl, context, params);
}

std::unique_ptr<GraphicsSystem> CreateGlGraphicsSystem()
{
    return std::make_unique<GlGraphicsSystem>();
}

} // namespace platform
