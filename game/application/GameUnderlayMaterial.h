// GameUnderlayMaterial: the panel behind the game's menus
// ("__Default_Menu_Underlay Shader", texture "MENU_UNDERLAY_TEXTURE" from
// "hol_underlay.dds"). "OpacityColor" is the menus' packed tint (alpha in
// the top byte, then red, green, blue) as four 0-1 floats; "TexSize" 256,
// "TexSplit" 0.25 and "CenterScale" 3; the rest follows the menu's place.
#pragma once

#include "renderer/VGuiMaterial.h"

class GameUnderlayMaterial : public VMenuGuiMaterial
{
    VOST_RTTI(GameUnderlayMaterial, VMenuGuiMaterial)
public:
    static GameUnderlayMaterial* Create();
    GameUnderlayMaterial();
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;
    // The tint as red, green, blue, alpha in 0-1.
    static void UnpackTint(uint32_t tint, float out[4]);
};
