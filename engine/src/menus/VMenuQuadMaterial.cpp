// The menu element quads' material.
#include "menus/VMenuQuadMaterial.h"

#include "menus/VMenuMgr.h"
#include "renderer/VEffectParam.h"

// Names the element quads' effect, technique and two textures, loads them, and feeds the effect
// the menu colour. Provide works the colour out afresh at each request for OpacityColor, so a
// running fade shows without any change to the material; other names go on to the base class.
VMenuQuadMaterial::VMenuQuadMaterial()
{
    effectFile = "__VOST_Default_Menu_Quad.fxo";
    effectName = HashedString::FromText("__Default_Menu_Quad Shader");
    techniqueName = HashedString::FromText("HUD");
    texture1File = "menu_quad.dds";
    texture1Name = HashedString::FromText("MENU_QUAD_TEXTURE");
    texture2File = "mod_white.dds";
    texture2Name = HashedString::FromText("__Default_Mod");
    Load();
}

void VMenuQuadMaterial::TintColour(float out[4])
{
    // GetExisting, not GetInstance, so that drawing does not create a manager. The tint is ARGB:
    // 0x80FFFFFF gives 1, 1, 1 and 128/255, about 0.502.
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    const uint32_t tint = menus != nullptr ? menus->tint : 0xFFFFFFFFu;
    out[0] = static_cast<float>((tint >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((tint >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(tint & 0xFF) / 255.0f;
    out[3] = static_cast<float>((tint >> 24) & 0xFF) / 255.0f;
}

bool VMenuQuadMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString opacity = HashedString::FromText("OpacityColor");
    if (binding->name == opacity)
    {
        float c[4];
        TintColour(c);
        binding->SetVector({c[0], c[1], c[2], c[3]});
        return true;
    }
    return VMenuGuiMaterial::Provide(binding, passName, origin);
}
