// Screen-relative render targets.
#include "renderer/VScreenRelativeRenderTarget.h"

#include "foundation/VCoreApp.h"

// Sizes a render target as a fraction of the application's screen, at construction and again at
// each OnResize.
VScreenRelativeRenderTarget::VScreenRelativeRenderTarget(float scaleX, float scaleY, HashedString name,
                                                         int32_t format, bool mips, bool depthStencil)
    : mScaleX(scaleX), mScaleY(scaleY)
{
    int32_t width = 0;
    int32_t height = 0;
    // Without an application the target is set up as 0 x 0.
    if (VCoreApp* app = VCoreApp::GetStored())
    {
        width = static_cast<int32_t>(static_cast<float>(app->GetScreenWidth()) * scaleX);
        height = static_cast<int32_t>(static_cast<float>(app->GetScreenHeight()) * scaleY);
    }
    Init(width, height, name, format, mips, depthStencil);
}

void VScreenRelativeRenderTarget::OnResize(int32_t width, int32_t height)
{
    // The casts cut the fraction off: 1366 x 768 at 0.25 gives 341 x 192.
    SetSize(static_cast<int32_t>(static_cast<float>(width) * mScaleX),
            static_cast<int32_t>(static_cast<float>(height) * mScaleY));
}
