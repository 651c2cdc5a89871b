// CRTPostPage: the tuner page of the bloom: amount, power, buffer size and the
// down- and upsampling spread.
#pragma once

#include "game/menus/CRTTunerPage.h"

class CRTPostPage : public CRTTunerPage
{
public:
    void Build() override;
};
