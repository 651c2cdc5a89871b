// VPopupBackdropMaterial: the framed backdrop behind popups; the popup code
// sets its width and height.
#pragma once

#include "renderer/VBuiltInMaterial.h"

class VPopupBackdropMaterial : public VBuiltInMaterial
{
    VOST_RTTI(VPopupBackdropMaterial, VBuiltInMaterial)
public:
    VPopupBackdropMaterial();
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    float width = 0.0f;
    float height = 0.0f;
};
