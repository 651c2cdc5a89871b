// The screen wipes' material.
#include "game/application/WipeMaterial.h"

#include "renderer/VEffectParam.h"

// Loads the wipe effect once, then answers its "Offset" parameter from the public field whenever
// asked, so a new value shows at the next request. Other parameters go to the base provider.
WipeMaterial::WipeMaterial()
{
    LoadEffect(kEffectName, kEffectFile, kTechnique);
}

WipeMaterial::~WipeMaterial() = default;

bool WipeMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString offset = HashedString::FromText("Offset");
    if (binding->name == offset)
    {
        binding->SetVector({Offset.x, Offset.y, Offset.z, Offset.w});
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}
