// The game's menu underlay.
#include "game/application/GameUnderlayMaterial.h"

#include "foundation/VCoreApp.h"
#include "renderer/VEffectParam.h"

namespace
{
// Provide compares a binding's name with these ids, so each text has to match the parameter name
// the effect uses.
struct Names
{
    HashedString opacity = HashedString::FromText("OpacityColor");
    HashedString texSize = HashedString::FromText("TexSize");
    HashedString texSplit = HashedString::FromText("TexSplit");
    HashedString centerScale = HashedString::FromText("CenterScale");
};

// The function-local static is built on the first call, so the four names are hashed once and not
// for each parameter asked for.
const Names& N()
{
    static const Names names;
    return names;
}
} // namespace

GameUnderlayMaterial* GameUnderlayMaterial::Create()
{
    GameUnderlayMaterial* material = new GameUnderlayMaterial();
    material->Load();
    return material;
}

// Only the names are set here. The load itself is Create's second step, so an object made directly
// with this constructor still needs Load.
GameUnderlayMaterial::GameUnderlayMaterial()
{
    effectFile = "__VOST_Default_Menu_Underlay.fxo";
    effectName = HashedString::FromText("__Default_Menu_Underlay Shader");
    techniqueName = HashedString::FromText("HUD");
    texture1File = "hol_underlay.dds";
    texture1Name = HashedString::FromText("MENU_UNDERLAY_TEXTURE");
    texture2File = "mod_white.dds";
    texture2Name = HashedString::FromText("__Default_Mod");
}

// Alpha comes from the top byte but goes last in the output: 0x80FF4000 gives red 1.0, green about
// 0.25, blue 0 and alpha about 0.5.
void GameUnderlayMaterial::UnpackTint(uint32_t tint, float out[4])
{
    out[0] = static_cast<float>((tint >> 16) & 0xFFu) / 255.0f;
    out[1] = static_cast<float>((tint >> 8) & 0xFFu) / 255.0f;
    out[2] = static_cast<float>(tint & 0xFFu) / 255.0f;
    out[3] = static_cast<float>((tint >> 24) & 0xFFu) / 255.0f;
}

// Four names are answered here with true. Any other goes to ProvideScreenParams, whose result is
// passed on.
bool GameUnderlayMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    const Names& n = N();
    const HashedString id = binding->name;
    if (id == n.opacity)
    {
        const VCoreApp* app = VCoreApp::GetStored();
        float colour[4];
        // With no stored application the tint is opaque white, 1.0 in all four floats.
        UnpackTint(app != nullptr ? app->GetMenuTintColor() : 0xFFFFFFFFu, colour);
        binding->SetVector({colour[0], colour[1], colour[2], colour[3]});
    }
    else if (id == n.texSize)
    {
        binding->SetFloat(256.0f);
    }
    else if (id == n.texSplit)
    {
        binding->SetFloat(0.25f);
    }
    else if (id == n.centerScale)
    {
        binding->SetFloat(3.0f);
    }
    else
    {
        return ProvideScreenParams(binding, passName, origin);
    }
    return true;
}
