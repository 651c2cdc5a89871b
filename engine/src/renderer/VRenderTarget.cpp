// Render targets: their device objects and their place in the renderer's list.
#include "renderer/VRenderTarget.h"

#include "foundation/TempStringPool.h"
#include "platform/GraphicsDevice.h"
#include "renderer/VRenderer.h"
#include "renderer/VTextureMgr.h"

// Describes a drawable texture and manages its device objects apart from that description, so they
// can be dropped and made again from the stored size, format and flags. Init records the
// description, has the renderer set the target up, then publishes the texture by name. Release
// undoes this in reverse, giving up the name before the device objects.
VRenderTarget::VRenderTarget(HashedString name, int32_t width, int32_t height, int32_t format, bool mips,
                             bool depthStencil)
{
    Init(width, height, name, format, mips, depthStencil);
}

void VRenderTarget::Init(int32_t width, int32_t height, HashedString name, int32_t format, bool mips,
                         bool depthStencil)
{
    mWidth = width;
    mHeight = height;
    mFormat = format;
    mMips = mips;
    mDepthStencil = depthStencil;
    // The name stays none until it is about to be registered, so after an early return Release
    // does not ask the texture manager to release a name it was never given.
    mName = HashedString::None();
    VRenderer* renderer = VRenderer::GetInstance();
    if (renderer == nullptr)
    {
        return;
    }
    // This must precede the registration below, which reads the texture pointer.
    renderer->initRenderTarget(this, false);
    if (!name.IsNone())
    {
        mName = name;
        if (VTextureMgr* textures = VTextureMgr::GetInstance())
        {
            textures->AddTexture(mTexture.get(), mName, this);
        }
    }
}

VRenderTarget::VRenderTarget() = default;

VRenderTarget::~VRenderTarget()
{
    Release(false);
}

void VRenderTarget::Release(bool keepInList)
{
    // The name is given up while the texture still exists, because Init handed the manager a plain
    // pointer to it.
    if (!mName.IsNone())
    {
        if (VTextureMgr* textures = VTextureMgr::GetExisting())
        {
            textures->ReleaseTexture(mName);
        }
    }
    // The renderer also has its list to update; without a renderer there is no list, and the
    // device objects are freed directly.
    if (VRenderer* renderer = VRenderer::GetExisting())
    {
        renderer->ReleaseRenderTarget(this, keepInList);
    }
    else
    {
        ReleaseDeviceObjects();
    }
}

// A target of this base kind has a fixed size and ignores the window.
void VRenderTarget::OnResize(int32_t, int32_t) {}

platform::PixelFormat VRenderTarget::ToPixelFormat(int32_t format)
{
    switch (format)
    {
        case kFormatXRGB8: return platform::PixelFormat::X8R8G8B8;
        case kFormatARGB8: return platform::PixelFormat::A8R8G8B8;
        case kFormatARGB16F: return platform::PixelFormat::A16B16G16R16F;
        case kFormatARGB32F: return platform::PixelFormat::A32B32G32R32F;
        case kFormatR16F: return platform::PixelFormat::R16F;
        default: return platform::PixelFormat::Unknown;
    }
}

void VRenderTarget::CreateDeviceObjects(platform::GraphicsDevice* device)
{
    // Old objects go first, so a call that then fails the checks below leaves the target with no
    // texture and no depth surface.
    ReleaseDeviceObjects();
    const platform::PixelFormat format = ToPixelFormat(mFormat);
    if (device == nullptr || mWidth < 1 || mHeight < 1 || format == platform::PixelFormat::Unknown)
    {
        return;
    }
    mUsage = platform::kUsageRenderTarget;
    // Mipmaps are a request: without device support the texture is still created, just without the
    // flag, while HasMips keeps reporting the request.
    if (mMips && device->GetCaps().autoGenMipmaps)
    {
        mUsage |= platform::kUsageAutoGenMipmap;
    }
    mTexture = device->CreateTexture(mWidth, mHeight, 1, mUsage, format, platform::Pool::Default);
    if (mDepthStencil)
    {
        mDepth = device->CreateDepthStencilSurface(mWidth, mHeight, platform::PixelFormat::D24S8);
    }
}

void VRenderTarget::ReleaseDeviceObjects()
{
    if (mTexture != nullptr)
    {
        mTexture.reset();
        RendererLog(FormatTemp("Attempting to free render target texture, mCount == %d", 0));
        RendererLog(FormatTemp("Attempting to free render target surface, mCount == %d", 0));
    }
    if (mDepth != nullptr)
    {
        mDepth.reset();
        RendererLog(FormatTemp("Attempting to free render target depth stencil surface, mCount == %d", 0));
    }
}

// Null when no texture could be created, so callers must allow for it.
platform::GraphicsSurface* VRenderTarget::GetSurface() const
{
    return mTexture != nullptr ? mTexture->GetSurface(0) : nullptr;
}
