// VDialogBackdropMaterial: the boxes behind dialog text. Its effect cuts
// the box out of a small texture whose corners stay 8 pixels at any pane
// size; the texture's magenta is the mask outside the rounded corners. The
// opacity follows the variable OpaqueDialogBoxes, read at every draw.
#pragma once

#include "renderer/VBuiltInMaterial.h"

class VDialogBackdropMaterial : public VBuiltInMaterial
{
    VOST_RTTI(VDialogBackdropMaterial, VBuiltInMaterial)
public:
    static constexpr const char* kEffectName = "__Default_HUD_Backdrop Shader";
    static constexpr const char* kEffectFile = "__VOST_Default_HUD_Backdrop.fxo";
    static constexpr const char* kTextureName = "__Default_HUD_Backdrop Texture";
    static constexpr const char* kTextureFile = "murl_textbox.bmp";

    VDialogBackdropMaterial();
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;
};
