// CRTColorPage: the tuner page of the signal and its colours: scanlines, signal
// noise and blend, sharpness, persistence, bleed, the colour table's blend,
// tint, the two colour strengths and saturation.
#pragma once

#include "game/menus/CRTTunerPage.h"

class CRTColorPage : public CRTTunerPage
{
public:
    void Build() override;
};
