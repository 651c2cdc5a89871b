// WipeMaterial: the screen wipes ("Wipe Shader" of "wipe.fxo", technique
// "WipeTech"). "Offset" answers the four floats the code showing a wipe
// sets; (0, 0, 0, 0) until then.
#pragma once

#include "foundation/VVec4.h"
#include "renderer/VBuiltInMaterial.h"

class WipeMaterial : public VBuiltInMaterial
{
    VOST_RTTI(WipeMaterial, VBuiltInMaterial)
public:
    static constexpr const char* kEffectName = "Wipe Shader";
    static constexpr const char* kEffectFile = "wipe.fxo";
    static constexpr const char* kTechnique = "WipeTech";

    WipeMaterial();
    ~WipeMaterial() override;
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    VVec4 Offset{0.0f, 0.0f, 0.0f, 0.0f};
};
