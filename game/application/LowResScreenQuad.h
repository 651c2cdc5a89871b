// LowResScreenQuad: a full-screen quad built for the low-resolution
// picture (the game width by 240 lines), so that its half-texel offsets
// match a "holtarget" target. A window resize rebuilds it for the same
// size.
#pragma once

#include "game/application/ScreenSimQuad.h"
#include "shell/VListener.h"

class LowResScreenQuad : public ScreenSimQuad, public VListener
{
    VOST_RTTI(LowResScreenQuad, ScreenSimQuad)
public:
    LowResScreenQuad();
    void OnResize(int32_t width, int32_t height) override;
};
