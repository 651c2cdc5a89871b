// TunerBallMaterial: the tuner's 16-pixel ball. It ticks at every frame
// start, visible or not, so that its Lissajous figure over the panel
// (14 pixels either side of x 184 at 6 rad/s, 46 either side of y 120 at
// 3 rad/s) keeps in phase with the engine's running time.
#pragma once

#include "foundation/VTickable.h"
#include "game/application/TunerMaterial.h"

class TunerBallMaterial : public TunerMaterial, public VTickable
{
    VOST_RTTI(TunerBallMaterial, TunerMaterial)
public:
    TunerBallMaterial();
    ~TunerBallMaterial() override;

    // Moves the ball when bit 0 (the frame start) is in the mask.
    void Tick(float dt, uint8_t passMask) override;
    void PostTick(float, uint8_t) override {}

    // The ball's lower-left corner at running time t.
    static VVec3 PositionAt(float t);
};
