// VRenderTarget: a texture the frame walk draws into, with its own depth
// surface. The renderer keeps every live target in its list and drops and
// re-creates their device objects around a reset; a named target registers
// its texture with the texture manager.
#pragma once

#include "foundation/HashedString.h"
#include "platform/GraphicsTypes.h"

#include <cstdint>
#include <memory>

namespace platform
{
class GraphicsDevice;
class GraphicsSurface;
class GraphicsTexture;
} // namespace platform

class VRenderTarget
{
public:
    // Appends itself to the renderer's list and, when named, registers its
    // texture under the name.
    VRenderTarget(HashedString name, int32_t width, int32_t height,
                  platform::PixelFormat format = platform::PixelFormat::A8R8G8B8);
    // Leaves the list and releases its name.
    ~VRenderTarget();
    VRenderTarget(const VRenderTarget&) = delete;
    VRenderTarget& operator=(const VRenderTarget&) = delete;

    // Creates the texture and depth surface on the device (nothing without one).
    void CreateDeviceObjects(platform::GraphicsDevice* device);
    void ReleaseDeviceObjects();

    HashedString GetName() const { return mName; }
    platform::GraphicsTexture* GetTexture() const { return mTexture.get(); }
    platform::GraphicsSurface* GetSurface() const;
    platform::GraphicsSurface* GetDepthSurface() const { return mDepth.get(); }
    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }

private:
    HashedString mName;
    int32_t mWidth;
    int32_t mHeight;
    platform::PixelFormat mFormat;
    std::unique_ptr<platform::GraphicsTexture> mTexture;
    std::unique_ptr<platform::GraphicsSurface> mDepth;
};
