// CRTShapePage: the tuner page of the picture's shape: field of view, overscan, screen
// curve, pixel shape and sharpness. Outside the full simulation the first
// three stay still and the pixel shape is the plain picture's; with the
// high-performance picture the sharpness stays still too.
#pragma once

#include "game/menus/CRTTunerPage.h"

class CRTShapePage : public CRTTunerPage
{
public:
    void Build() override;
};
