// VMenuUnderlayMaterial: the engine's material of the panels behind groups
// of menu elements: a nine-slice of a 64-texel picture, faded with the menus.
// A game may supply its own picture through the application.
#pragma once

#include "renderer/VGuiMaterial.h"

class VMenuUnderlayMaterial : public VMenuGuiMaterial
{
    VOST_RTTI(VMenuUnderlayMaterial, VMenuGuiMaterial)
public:
    explicit VMenuUnderlayMaterial(const char* textureFile = "menu_underlay.dds");
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;
};
