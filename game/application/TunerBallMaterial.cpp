// The tuner ball's material.
#include "game/application/TunerBallMaterial.h"

#include "foundation/VTickMgr.h"
#include "game/application/HolmakGame.h"
#include "game/application/ScreenSimValues.h"

// Registers itself for ticks in group bit 0 and, on each such pass, works out the ball's place
// from the game's unscaled running time. Nothing is added up from tick to tick, so a missed tick
// leaves no drift.
TunerBallMaterial::TunerBallMaterial()
{
    groupMask = 1;
    order = 0;
    paused = false;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, groupMask);
    }
    textureName = HashedString::FromText("Tuner Texture (Ball)");
    size = VVec3{16.0f, 16.0f, 1.0f};
}

// The tickable part leaves the tick manager with its own mask.
TunerBallMaterial::~TunerBallMaterial() = default;

VVec3 TunerBallMaterial::PositionAt(float t)
{
    // The x angle runs at twice the rate of y. Its two offsets add up to about 2 pi, so at t = 0
    // both sines are near 0 and the ball starts at (184, 120).
    float a = t * 3.0f * 2.0f + 4.71238911151886f;
    a = a + 1.5707963705062866f;
    const float x = 14.0f * FastSin(a) + 184.0f;
    const float y = 46.0f * FastSin(t * 3.0f + 0.0f) + 120.0f;
    return VVec3{x, y, 0.0f};
}

void TunerBallMaterial::Tick(float, uint8_t passMask)
{
    if ((passMask & 1u) == 0)
    {
        return;
    }
    const HolmakGame* game = screensim::Game();
    position = PositionAt(game != nullptr ? game->GetTiming().unscaledTotalTime : 0.0f);
}
