// ScreenMaterial: the curved glass of "Screen.m3d" ("Screen Shader" of
// "screen.fxo", technique "Screen"), lit from the camera's side.
#pragma once

#include "game/application/ScanlinesMaterial.h"

class ScreenMaterial : public ScanlinesMaterial
{
    VOST_RTTI(ScreenMaterial, ScanlinesMaterial)
public:
    ScreenMaterial();
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;
};
