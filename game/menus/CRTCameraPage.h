// CRTCameraPage: the developer's tuner page of the filmic camera: its field of
// view, colour fringes, the shaky camera, grain and the camera effects' amount.
#pragma once

#include "game/menus/CRTTunerPage.h"

class CRTCameraPage : public CRTTunerPage
{
public:
    void Build() override;
};
