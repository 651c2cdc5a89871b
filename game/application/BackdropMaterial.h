// BackdropMaterial: the colour behind the picture on the engine's depth
// backdrop ("Backdrop Shader" of "backdrop.fxo", technique "BackdropTech"):
// its own colour until the CRT mode is applied, then CRT.BackgroundColor.
#pragma once

#include "foundation/VColor.h"
#include "renderer/VBuiltInMaterial.h"

class BackdropMaterial : public VBuiltInMaterial
{
    VOST_RTTI(BackdropMaterial, VBuiltInMaterial)
public:
    BackdropMaterial();
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    bool useOwnColour = true;
    VColor ownColour{0.0f, 0.0f, 0.0f, 1.0f};
};
