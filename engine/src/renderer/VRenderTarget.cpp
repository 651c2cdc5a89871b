// Render targets: their device objects and their place in the renderer's list.
#include "renderer/VRenderTarget.h"

#include "platform/GraphicsDevice.h"
#include "renderer/VRenderer.h"
#include "renderer/VTextureMgr.h"

VRenderTarget::VRenderTarget(HashedString name, int32_t width, int32_t height, platform::PixelFormat format)
    : mName(name), mWidth(width), mHeight(height), mFormat(format)
{
    VRenderer* renderer = VRenderer::GetInstance();
    if (renderer == nullptr)
    {
        return;
    }
    renderer->renderTargets.Add(this);
    CreateDeviceObjects(renderer->GetDevice());
    if (!mName.IsNone())
    {
        if (VTextureMgr* textures = VTextureMgr::GetInstance())
        {
            textures->AddTexture(mTexture.get(), mName, this);
        }
    }
}

VRenderTarget::~VRenderTarget()
{
    if (VRenderer* renderer = VRenderer::GetExisting())
    {
        for (uint32_t i = 0; i < renderer->renderTargets.count; ++i)
        {
            if (renderer->renderTargets[i] == this)
            {
                renderer->renderTargets.RemoveAt(i);
                break;
            }
        }
    }
    if (!mName.IsNone())
    {
        if (VTextureMgr* textures = VTextureMgr::GetExisting())
        {
            textures->ReleaseTexture(mName);
        }
    }
    ReleaseDeviceObjects();
}

void VRenderTarget::CreateDeviceObjects(platform::GraphicsDevice* device)
{
    ReleaseDeviceObjects();
    if (device == nullptr || mWidth < 1 || mHeight < 1)
    {
        return;
    }
    mTexture = device->CreateTexture(mWidth, mHeight, 1, platform::kUsageRenderTarget, mFormat,
                                     platform::Pool::Default);
    mDepth = device->CreateDepthStencilSurface(mWidth, mHeight, platform::PixelFormat::D24S8);
}

void VRenderTarget::ReleaseDeviceObjects()
{
    mDepth.reset();
    mTexture.reset();
}

platform::GraphicsSurface* VRenderTarget::GetSurface() const
{
    return mTexture != nullptr ? mTexture->GetSurface(0) : nullptr;
}
