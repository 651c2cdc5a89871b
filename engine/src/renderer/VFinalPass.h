// VFinalPass: the material of the frame's last full-screen pass. It samples
// the finished picture ("__VOST_Final_Pass_Texture"), turns it for vertical
// play (Video.Tate: 0 none, 1 right, 2 half a turn, 3 left), applies the
// brightness and the colour-vision filters of Accessibility.ColorBlindType
// at their configured strengths. The settings are read on every draw.
// HighPerfMode switches it to the effect's fast technique.
#pragma once

#include "foundation/VMatrix.h"
#include "renderer/VBuiltInMaterial.h"

class VFinalPass : public VBuiltInMaterial
{
    VOST_RTTI(VFinalPass, VBuiltInMaterial)
public:
    VFinalPass();
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    // "FinalPassTechnique_Fast" when fast, else "FinalPassTechnique"; a
    // technique the effect lacks leaves the binding as it is.
    void SetFastTechnique(bool fast);

    VEffect* effect = nullptr;
    VMatrix tateMatrices[4];
};
