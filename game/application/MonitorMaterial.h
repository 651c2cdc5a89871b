// MonitorMaterial: the monitor frame of "Monitor4.m3d" ("Monitor Shader" of
// "monitor.fxo", technique "MonitorTech"), grey at
// Lighting.BorderBrightness and lit by the glowing screen.
#pragma once

#include "game/application/ScanlinesMaterial.h"

class MonitorMaterial : public ScanlinesMaterial
{
    VOST_RTTI(MonitorMaterial, ScanlinesMaterial)
public:
    MonitorMaterial();
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;
};
