// VMenuQuadMaterial: the material of the quad behind every menu element: the
// menu GUI material with the element quad effect, answering "OpacityColor"
// with the menu manager's tint.
#pragma once

#include "renderer/VGuiMaterial.h"

class VMenuQuadMaterial : public VMenuGuiMaterial
{
    VOST_RTTI(VMenuQuadMaterial, VMenuGuiMaterial)
public:
    VMenuQuadMaterial();
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    // The manager's tint as red, green, blue, alpha in 0-1; opaque white
    // without a manager.
    static void TintColour(float out[4]);
};
