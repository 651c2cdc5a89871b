// VBackdropMaterial: the console's and the menus' darkened backdrop. With
// menu opacity it fades with the menu manager's pause opacity, else it is
// fully opaque.
#pragma once

#include "renderer/VBuiltInMaterial.h"

class VBackdropMaterial : public VBuiltInMaterial
{
    VOST_RTTI(VBackdropMaterial, VBuiltInMaterial)
public:
    explicit VBackdropMaterial(bool useMenuOpacity);
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    bool useMenuOpacity = false;
};
