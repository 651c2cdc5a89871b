// VBackdropQuad: the half-screen quad with vertex colours behind the menus
// and the console; the menu manager slides it with SetOffset.
//
// It answers "wvpMat" with its offset matrix and leaves other names to the
// next provider. It neither owns nor releases its geometry's owner's
// material; its own geometry is released with it.
#pragma once

#include "foundation/VMatrix.h"
#include "renderer/VRenderableInterface.h"

#include <cstdint>

class VBackdropQuad : public VRenderableInterface
{
    VOST_RTTI(VBackdropQuad, VRenderableInterface)

public:
    VBackdropQuad();
    ~VBackdropQuad() override;

    // The shaded kind: the same quad, darker at the top.
    static VBackdropQuad* VBackdropQuad_Shaded();

    // offset := Scaling(1, -x, 0).
    void SetOffset(float x);
    const VMatrix& GetOffset() const { return offset; }

    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;
    void Release() override {}
    void Renew() override {}

    // The vertex data as built (x, y, z per vertex; ARGB per vertex).
    float positions[12] = {};
    uint32_t colors[4] = {};

private:
    void Build();

    VMatrix offset;
};
