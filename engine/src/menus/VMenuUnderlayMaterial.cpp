// The menu underlays' material.
#include "menus/VMenuUnderlayMaterial.h"

#include "menus/VMenuQuadMaterial.h"
#include "renderer/VEffectParam.h"

// Names the panels' effect, technique and textures, loads them, and answers the effect's colour
// and slicing parameters. The caller's picture goes under MENU_UNDERLAY_TEXTURE, the name
// VMenuUnderlay hands out for elemTex, so the two must stay the same. The colour comes from
// VMenuQuadMaterial, which keeps panels and elements fading in step.
VMenuUnderlayMaterial::VMenuUnderlayMaterial(const char* textureFile)
{
    effectFile = "__VOST_Default_Menu_Underlay.fxo";
    effectName = HashedString::FromText("__Default_Menu_Underlay Shader");
    techniqueName = HashedString::FromText("HUD");
    texture1File = textureFile;
    texture1Name = HashedString::FromText("MENU_UNDERLAY_TEXTURE");
    texture2File = "mod_white.dds";
    texture2Name = HashedString::FromText("__Default_Mod");
    Load();
}

bool VMenuUnderlayMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString opacity = HashedString::FromText("OpacityColor");
    static const HashedString texSize = HashedString::FromText("TexSize");
    static const HashedString texSplit = HashedString::FromText("TexSplit");
    static const HashedString centerScale = HashedString::FromText("CenterScale");
    const HashedString name = binding->name;
    if (name == opacity)
    {
        float c[4];
        VMenuQuadMaterial::TintColour(c);
        binding->SetVector({c[0], c[1], c[2], c[3]});
    }
    else if (name == texSize)
    {
        binding->SetFloat(64.0f);
    }
    else if (name == texSplit)
    {
        // A share of the picture's side: 0.25 of the 64 texels above is 16.
        binding->SetFloat(0.25f);
    }
    else if (name == centerScale)
    {
        // Sizes and splits are constants here, while the values that depend on a panel's rectangle
        // come from VMenuUnderlay.
        binding->SetFloat(3.0f);
    }
    else
    {
        return VMenuGuiMaterial::Provide(binding, passName, origin);
    }
    return true;
}
