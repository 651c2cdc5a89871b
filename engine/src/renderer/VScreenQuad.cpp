// Screen quads.
#include "renderer/VScreenQuad.h"

#include "foundation/VCoreApp.h"
#include "platform/GraphicsDevice.h"
#include "renderer/MeshBuilders.h"
#include "renderer/VRenderer.h"

// Keeps a screen quad whose geometry is rebuilt whenever its resources are renewed. Both
// constructors register with the renderer and build at once through Renew, which hands the screen
// size to Resize, where the scale is applied. The destructor leaves the renderer's list before it
// frees the geometry.
VScreenQuad::VScreenQuad()
{
    if (VRenderer* renderer = VRenderer::GetInstance())
    {
        renderer->AddDynamicResource(this);
    }
    Renew();
}

VScreenQuad::VScreenQuad(float scaleX, float scaleY)
    : mScaleX(scaleX), mScaleY(scaleY), mFollowBackBuffer(true)
{
    if (VRenderer* renderer = VRenderer::GetInstance())
    {
        renderer->AddDynamicResource(this);
    }
    Renew();
}

VScreenQuad::~VScreenQuad()
{
    if (VRenderer* renderer = VRenderer::GetExisting())
    {
        renderer->RemoveDynamicResource(this);
    }
    ReleaseGeometry();
}

void VScreenQuad::Renew()
{
    const VCoreApp* app = VCoreApp::GetStored();
    Resize(app != nullptr ? app->GetScreenWidth() : 0, app != nullptr ? app->GetScreenHeight() : 0);
}

void VScreenQuad::Resize(int32_t width, int32_t height)
{
    // The old geometry goes first because BuildScreenQuad fills this same object again.
    ReleaseGeometry();
    if (mFollowBackBuffer)
    {
        const VRenderer* renderer = VRenderer::GetExisting();
        const platform::GraphicsDevice* device = renderer != nullptr ? renderer->GetDevice() : nullptr;
        // During a reset the device already has the new size; the renderer's
        // copy follows at its end.
        width = device != nullptr ? device->GetPresentParams().backBufferWidth
                                  : (renderer != nullptr ? renderer->GetBackBufferWidth() : 0);
        height = device != nullptr ? device->GetPresentParams().backBufferHeight
                                   : (renderer != nullptr ? renderer->GetBackBufferHeight() : 0);
    }
    // The cast drops the fraction: 1366 at scale 0.25 is 341.5 and gives 341. Without a source for
    // the size the quad is built for 0 x 0.
    mBuiltWidth = static_cast<int32_t>(static_cast<float>(width) * mScaleX);
    mBuiltHeight = static_cast<int32_t>(static_cast<float>(height) * mScaleY);
    BuildScreenQuad(this, mBuiltWidth, mBuiltHeight);
}
