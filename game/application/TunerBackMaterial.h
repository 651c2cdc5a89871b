// TunerBackMaterial: the tuner's panel, 64 x 128 pixels at (160, 64).
#pragma once

#include "game/application/TunerMaterial.h"

class TunerBackMaterial : public TunerMaterial
{
    VOST_RTTI(TunerBackMaterial, TunerMaterial)
public:
    TunerBackMaterial();
};
