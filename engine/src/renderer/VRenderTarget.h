// VRenderTarget: a texture the frame walk draws into, with an optional own
// depth-stencil surface. The renderer keeps every live target in its list and
// drops and re-creates their device objects around a reset; a named target
// registers its texture with the texture manager under its name.
//
// Formats: 1 XRGB8, 2 ARGB8, 3 ARGB16F, 4 ARGB32F, 5 R16F; anything else is
// unknown and the texture is not created (the target then binds nothing).
#pragma once

#include "foundation/HashedString.h"
#include "platform/GraphicsTypes.h"
#include "renderer/VRenderPathAsset.h"

#include <cstdint>
#include <memory>

namespace platform
{
class GraphicsDevice;
class GraphicsSurface;
class GraphicsTexture;
} // namespace platform

class VRenderTarget : public VRenderPathAsset
{
    VOST_RTTI(VRenderTarget, VRenderPathAsset)
public:
    static constexpr int32_t kFormatXRGB8 = 1;
    static constexpr int32_t kFormatARGB8 = 2;
    static constexpr int32_t kFormatARGB16F = 3;
    static constexpr int32_t kFormatARGB32F = 4;
    static constexpr int32_t kFormatR16F = 5;

    // Appends itself to the renderer's list, creates its device objects and,
    // when named, registers its texture under the name.
    VRenderTarget(HashedString name, int32_t width, int32_t height, int32_t format = kFormatARGB8,
                  bool mips = false, bool depthStencil = true);
    // Leaves the list and releases its name and device objects.
    ~VRenderTarget() override;
    VRenderTarget(const VRenderTarget&) = delete;
    VRenderTarget& operator=(const VRenderTarget&) = delete;

    // The constructor's work on an existing object (subclasses size first).
    void Init(int32_t width, int32_t height, HashedString name, int32_t format, bool mips, bool depthStencil);
    // Releases the name and the device objects; stays in the renderer's list
    // when keepInList.
    void Release(bool keepInList);
    // The window's new size; screen-relative kinds take their new size from
    // it, which the next reset gives to the device objects.
    virtual void OnResize(int32_t width, int32_t height);

    // Creates the texture and depth surface on the device (nothing without one).
    void CreateDeviceObjects(platform::GraphicsDevice* device);
    void ReleaseDeviceObjects();

    HashedString GetName() const { return mName; }
    platform::GraphicsTexture* GetTexture() const { return mTexture.get(); }
    platform::GraphicsSurface* GetSurface() const;
    platform::GraphicsSurface* GetDepthSurface() const { return mDepth.get(); }
    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    int32_t GetFormat() const { return mFormat; }
    bool HasMips() const { return mMips; }
    bool HasDepthStencil() const { return mDepthStencil; }
    // The usage the texture was created with (render target, auto mips).
    uint32_t GetUsage() const { return mUsage; }

    // The platform format of a format number (Unknown for anything else).
    static platform::PixelFormat ToPixelFormat(int32_t format);

protected:
    // For subclasses that size themselves before Init.
    VRenderTarget();
    void SetSize(int32_t width, int32_t height)
    {
        mWidth = width;
        mHeight = height;
    }

private:
    HashedString mName;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mFormat = kFormatARGB8;
    bool mMips = false;
    bool mDepthStencil = true;
    uint32_t mUsage = 0;
    std::unique_ptr<platform::GraphicsTexture> mTexture;
    std::unique_ptr<platform::GraphicsSurface> mDepth;
};
