// Named textures.
#include "renderer/VTexture.h"

#include "platform/GraphicsResources.h"

// Keeps a device texture behind two pointers, the owning mOwned and the plain texture used for
// access, so that a borrowed one can be used without being freed.
VTexture::VTexture() = default;

VTexture::~VTexture()
{
    name = HashedString();
}

// Frees the texture owned before; null empties both pointers.
void VTexture::Own(std::unique_ptr<platform::GraphicsTexture> deviceTexture)
{
    mOwned = std::move(deviceTexture);
    texture = mOwned.get();
}

uint8_t* VTexture::LockPixels(int32_t* pitch)
{
    platform::LockedRect rect;
    if (texture == nullptr || !texture->Lock(0, rect))
    {
        return nullptr;
    }
    if (pitch != nullptr)
    {
        *pitch = rect.pitch;
    }
    return rect.bits;
}

void VTexture::UnlockPixels()
{
    if (texture != nullptr)
    {
        texture->Unlock(0);
    }
}
