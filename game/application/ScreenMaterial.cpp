// The curved screen's material.
#include "game/application/ScreenMaterial.h"

// Supplies the curved glass's parameters. Provide asks ProvideCamera first, because
// ScanlinesMaterial's own chain does not include the camera values.
ScreenMaterial::ScreenMaterial()
{
    LoadEffect("Screen Shader", "screen.fxo", "Screen");
}

bool ScreenMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    if (ProvideCamera(binding))
    {
        return true;
    }
    return ScanlinesMaterial::Provide(binding, passName, origin);
}
