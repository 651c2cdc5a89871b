// VCalibrationMaterial: the brightness-calibration picture of the
// brightness and accessibility menus, placed by the game's calibration
// scale and offset and slid with the menus; tinted by the menus' colour.
#pragma once

#include "renderer/VScreenImageMaterial.h"

class VCalibrationMaterial : public VScreenImageMaterial
{
    VOST_RTTI(VCalibrationMaterial, VScreenImageMaterial)
public:
    VCalibrationMaterial();
    float GetTextureAspect() const override;
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    VMatrix& GetWorldMatrix(VMatrix& out) const;

    VTexture* texture = nullptr;
};
