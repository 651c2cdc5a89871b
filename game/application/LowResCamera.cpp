// The low-resolution screen's camera.
#include "game/application/LowResCamera.h"

#include "game/application/HolmakGame.h"

// Builds a camera whose aspect comes from the game's low-resolution width over a fixed height,
// both at construction and on each resize, so the window's shape never enters it.
LowResCamera::LowResCamera() : VCamera(90.0f, ScreenAspect(), 0.1f, 100.0f)
{
}

LowResCamera::~LowResCamera() = default;

float LowResCamera::ScreenAspect()
{
    const HolmakGame* game = HolmakGame::GetExisting();
    // No game, or a width not yet above 0, falls back to the starting width: 256 / 208 is about
    // 1.23.
    const int32_t width = game != nullptr && game->GetLowResWidth() > 0 ? game->GetLowResWidth()
                                                                        : HolmakGame::kLowResWidth;
    return static_cast<float>(width) / static_cast<float>(HolmakGame::kLowResHeight);
}

void LowResCamera::OnResize(int32_t, int32_t)
{
    aspect = ScreenAspect();
    dirty = true;
}
