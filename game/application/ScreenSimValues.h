// The values the screen simulation's materials read each time they answer a
// parameter: settings by section and key (the registered default when a
// variable is missing), the game's low-resolution size, the camera-effects
// amount, the menus' pause dimming, and a 15-bit random draw.
#pragma once

#include "foundation/VColor.h"

#include <cstdint>

class HolmakGame;
class VCamera;
class VEffectParam;

namespace screensim
{

// The game object when it is the stored application; null otherwise.
HolmakGame* Game();
float Float(const char* section, const char* key, float def);
bool Bool(const char* section, const char* key, bool def);
// A colour variable's four channels; def when missing or not a colour.
VColor Colour(const char* section, const char* key, const VColor& def);
// The low-resolution picture's width (256 until the game says otherwise).
int32_t GameWidth();
// The back buffer's size in pixels and its width / height.
float BackBufferWidth();
float BackBufferHeight();
float ScreenAspect();
// The game's camera-effects amount; 0 without a game.
float CameraEffectsAmount();
// The menus' dimming of the game view, 0 without menus.
float PauseOpacity();
// The game's main camera, null without one.
VCamera* MainCamera();
// CRT.Sim on and HighPerfMode off.
bool CrtSimulationOn();
// One draw of the C library's generator cut to 0..32767 (glibc reaches
// 2^31 - 1; the formulas divide by 32768 or 32767).
int32_t Rand15();
// Setter helpers: a 2- or 4-component vector, the rest 0.
void SetVector(VEffectParam* binding, float x, float y, float z = 0.0f, float w = 0.0f);
// "nearPlaneDepth" and "invNearFarPlaneDepth" of the main camera; false for
// other names. Answered with nothing when there is no camera.
bool ProvideDepthPlanes(VEffectParam* binding);
// The bloom passes' shared names: the downsample buffer, its region, the
// reciprocal screen size and offset (left to the engine), "BloomScale" and
// "PauseOpacity"; false for other names.
bool ProvideBloomAndPause(VEffectParam* binding);

} // namespace screensim
