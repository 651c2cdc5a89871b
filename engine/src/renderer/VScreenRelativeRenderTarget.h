// VScreenRelativeRenderTarget: a render target sized as a fraction of the
// window (the integer part of width x scale X by height x scale Y). A resize
// only stores the new size; the device objects follow at the reset that comes
// after every resize.
#pragma once

#include "renderer/VRenderTarget.h"

class VScreenRelativeRenderTarget : public VRenderTarget
{
public:
    // Sized from the application's screen size (VCoreApp).
    VScreenRelativeRenderTarget(float scaleX, float scaleY, HashedString name, int32_t format, bool mips,
                                bool depthStencil);
    void OnResize(int32_t width, int32_t height) override;

    float GetScaleX() const { return mScaleX; }
    float GetScaleY() const { return mScaleY; }

private:
    float mScaleX;
    float mScaleY;
};
