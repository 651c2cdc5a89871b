// VMaterialInterface: how to draw, a wrapper of effect technique bindings
// (one default, others by pass name) and a provider of effect parameters
// (the default scope, and "MatInst" through GetInstance).
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VMap.h"
#include "renderer/VParamProvider.h"
#include "renderer/VRenderPathAsset.h"

struct VEffectTechnique;

class VMaterialInterface : public VRenderPathAsset, public VParamProvider
{
    VOST_RTTI(VMaterialInterface, VRenderPathAsset)
public:
    VMaterialInterface() = default;
    // Empties the binding map (the records belong to their effects).
    ~VMaterialInterface() override;

    // The binding registered for the pass, else the default binding.
    virtual VEffectTechnique* GetEffect(HashedString passName) const;
    virtual void UnbindTextures();
    virtual VMaterialInterface* GetInstance() { return nullptr; }
    virtual VMaterialInterface* GetMaterial() { return this; }

    VParamProvider* GetProvider() { return this; }

    VEffectTechnique* defaultBinding = nullptr;
    VMap<HashedString, VEffectTechnique*> bindingsByPass;
};
