// VTexture: one named texture of the texture manager. Loaded textures own
// their device texture; a render target's texture belongs to its target.
#pragma once

#include "foundation/HashedString.h"

#include <cstdint>
#include <memory>

namespace platform
{
class GraphicsTexture;
}

class VRenderTarget;

class VTexture
{
public:
    VTexture();
    // Sets the name to NULL and frees the device texture it owns.
    virtual ~VTexture();
    VTexture(const VTexture&) = delete;
    VTexture& operator=(const VTexture&) = delete;

    // Memory of level 0, rows `pitch` bytes apart; null when it cannot be
    // locked. The caller unlocks.
    uint8_t* LockPixels(int32_t* pitch = nullptr);
    void UnlockPixels();

    platform::GraphicsTexture* GetDeviceTexture() const { return texture; }
    VRenderTarget* GetOwnerRenderTarget() const { return ownerRenderTarget; }
    // Takes ownership of a loaded device texture.
    void Own(std::unique_ptr<platform::GraphicsTexture> deviceTexture);

    HashedString name;
    platform::GraphicsTexture* texture = nullptr; // none when loading failed
    VRenderTarget* ownerRenderTarget = nullptr;
    bool cube = false;
    int32_t width = -1;
    int32_t height = -1;
    int32_t levels = -1;

private:
    std::unique_ptr<platform::GraphicsTexture> mOwned;
};
