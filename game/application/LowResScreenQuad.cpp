// The low-resolution picture's screen quad.
#include "game/application/LowResScreenQuad.h"

#include "game/application/HolmakRenderTarget.h"
#include "game/application/ScreenSimValues.h"

// Sizes the quad from the game's width and the render target's line count, again on each resize,
// ignoring the window size passed in.
LowResScreenQuad::LowResScreenQuad()
{
    BuildForTarget(screensim::GameWidth(), HolmakRenderTarget::kLines);
}

void LowResScreenQuad::OnResize(int32_t, int32_t)
{
    BuildForTarget(screensim::GameWidth(), HolmakRenderTarget::kLines);
}
