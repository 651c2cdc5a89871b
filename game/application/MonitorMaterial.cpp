// The monitor frame's material.
#include "game/application/MonitorMaterial.h"

#include "game/application/ScreenSimValues.h"
#include "renderer/VEffectParam.h"

// Answers the frame's colour itself, then tries the camera parameters, and hands what is left to
// ScanlinesMaterial.
MonitorMaterial::MonitorMaterial()
{
    LoadEffect("Monitor Shader", "monitor.fxo", "MonitorTech");
}

bool MonitorMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString colour = HashedString::FromText("MonitorColor");
    if (binding->name == colour)
    {
        // One brightness fills all three channels, which keeps the frame grey: the default gives
        // (0.06, 0.06, 0.06, 0).
        const float b = screensim::Float("Lighting", "BorderBrightness", 0.06f);
        screensim::SetVector(binding, b, b, b, 0.0f);
        return true;
    }
    if (ProvideCamera(binding))
    {
        return true;
    }
    return ScanlinesMaterial::Provide(binding, passName, origin);
}
