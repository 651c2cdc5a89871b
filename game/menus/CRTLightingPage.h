// CRTLightingPage: the tuner page of the light on the glass: its place, diffuse,
// specular and rim light, the border, dimming and the reflection with its blur.
#pragma once

#include "game/menus/CRTTunerPage.h"

class CRTLightingPage : public CRTTunerPage
{
public:
    void Build() override;
};
