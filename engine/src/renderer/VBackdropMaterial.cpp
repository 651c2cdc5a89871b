// The console and menu backdrop material.
#include "renderer/VBackdropMaterial.h"

#include "foundation/VCoreApp.h"
#include "renderer/VEffectParam.h"

namespace
{
// Answers two shader parameters by hashed name, the pixel-to-clip scale and the opacity, and
// passes other names to the base provider. The hashes are made once, on the first call of N().
struct Names
{
    HashedString invHalfHeight = HashedString::FromText("invHalfScreenHeight");
    HashedString opacity = HashedString::FromText("BackdropOpacity");
};

const Names& N()
{
    static const Names names;
    return names;
}
} // namespace

VBackdropMaterial::VBackdropMaterial(bool menuOpacity) : useMenuOpacity(menuOpacity)
{
    LoadEffect("__Console_Backdrop Shader", "__VOST_Console_Backdrop.fxo", "Backdrop");
}

bool VBackdropMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    const Names& n = N();
    if (binding->name == n.invHalfHeight)
    {
        // Clip space is two units high, so a back buffer of 1080 lines gives 2 / 1080, about
        // 0.00185 per pixel.
        binding->SetFloat(2.0f / static_cast<float>(BackBufferHeight()));
        return true;
    }
    if (binding->name == n.opacity)
    {
        const VCoreApp* app = VCoreApp::GetStored();
        binding->SetFloat(useMenuOpacity ? (app != nullptr ? app->GetMenuPauseOpacity() : 0.0f) : 1.0f);
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}
