// VConsoleBackdropQuad: the darkened band behind the developer console. Its quad
// spans the screen's width from the top edge down one unit; the owner's
// offset matrix (answered as "wvpMat") stretches that unit to the band's
// height in pixels, and the backdrop material turns pixels into the screen.
// The geometry lives in the managed pool; the owner releases it.
#pragma once

#include "foundation/VMatrix.h"
#include "renderer/VRenderableInterface.h"

class VConsoleBackdropQuad : public VRenderableInterface
{
    VOST_RTTI(VConsoleBackdropQuad, VRenderableInterface)
public:
    // The band's colour (ARGB, with its alpha).
    static constexpr uint32_t kColor = 0xC8080C14u;

    VConsoleBackdropQuad();
    ~VConsoleBackdropQuad() override;

    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    // Set by the console every frame it draws.
    VMatrix offset;
};
