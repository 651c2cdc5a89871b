// The depth-backdrop material.
#include "renderer/VDepthBackdropMaterial.h"

#include "renderer/VEffectParam.h"

// Loads the depth-backdrop effect and answers its BackdropColor parameter with a constant grey,
// 0.5 in all four components; other names go on to VParamProvider with the origin unchanged.
VDepthBackdropMaterial::VDepthBackdropMaterial()
{
    LoadEffect("__Depth_Backdrop Shader", "__VOST_Depth_Backdrop.fxo", "BackdropTech");
}

bool VDepthBackdropMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString colour = HashedString::FromText("BackdropColor");
    if (binding->name == colour)
    {
        binding->SetVector({0.5f, 0.5f, 0.5f, 0.5f});
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}
