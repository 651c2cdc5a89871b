// VGuiMaterial: the engine's generic GUI material (text, glyphs, menus): one
// effect and technique and two textures, named by the owner before Load,
// answering the GUI parameters ("elemTex", "modTex", "modColor", "xOffset",
// "yOffset", "invHalfScreenWidth", "invHalfScreenHeight").
#pragma once

#include "foundation/HashedString.h"
#include "renderer/VMaterialInterface.h"

#include <string>

class VGuiMaterial : public VMaterialInterface
{
    VOST_RTTI(VGuiMaterial, VMaterialInterface)
public:
    VGuiMaterial() = default;
    // Releases the effect and both textures by name.
    ~VGuiMaterial() override;

    // Gets the effect and technique and both textures.
    void Load();
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;
    bool ProvideElementParams(VEffectParam* binding, HashedString passName, VParamProvider* origin);

    std::string effectFile;
    HashedString effectName;
    HashedString techniqueName;
    std::string texture1File;
    HashedString texture1Name;
    std::string texture2File;
    HashedString texture2Name;

private:
    bool mLoaded = false;
};

// The menus' GUI material: the offsets follow the menu manager and the
// picture's placement.
class VMenuGuiMaterial : public VGuiMaterial
{
    VOST_RTTI(VMenuGuiMaterial, VGuiMaterial)
public:
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;
    bool ProvideScreenParams(VEffectParam* binding, HashedString passName, VParamProvider* origin);
};
