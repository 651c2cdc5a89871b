// The final pass material.
#include "renderer/VFinalPass.h"

#include "foundation/VCoreApp.h"
#include "renderer/ColorMatrices.h"
#include "renderer/RendererSettings.h"
#include "renderer/VEffectParam.h"

namespace
{
// Supplies the final pass effect with its source picture, rotation, brightness and colour filters.
// The constructor loads the effect and fills four rotation matrices. Provide compares a binding's
// name with the hashes in Names, sets the matching value and returns true; other names go to
// VParamProvider. SetFastTechnique switches between two techniques of the same effect.
struct Names
{
    HashedString backbuffer = HashedString::FromText("FinalPassBackbuffer");
    HashedString tateMat = HashedString::FromText("tateMat");
    HashedString brightness = HashedString::FromText("Brightness");
    HashedString correction = HashedString::FromText("CorrectionMatrix");
    HashedString correctionIntensity = HashedString::FromText("CorrectionIntensity");
    HashedString simulation = HashedString::FromText("SimulationMatrix");
    HashedString simulationIntensity = HashedString::FromText("SimulationIntensity");
    HashedString target = HashedString::FromText("__VOST_Final_Pass_Texture");
    HashedString technique = HashedString::FromText("FinalPassTechnique");
    HashedString fastTechnique = HashedString::FromText("FinalPassTechnique_Fast");
};

const Names& N()
{
    static const Names names;
    return names;
}
} // namespace

VFinalPass::VFinalPass()
{
    LoadEffect("__Final_Pass Shader", "__VOST_Final_Pass.fxo", "FinalPassTechnique");
    // This has to follow LoadEffect, which is what gives GetLoadedEffect something to return.
    effect = GetLoadedEffect();
    // The array position is the tate index. Matrix 1 takes the row vector (1, 0) to (0, -1),
    // matrix 2 is matrix 1 applied twice, and matrix 3 is the transpose of matrix 1, so those two
    // cancel out.
    VMatrix::Identity(tateMatrices[0]);
    VMatrix::FromRows(tateMatrices[1], VVec4(0, -1, 0, 0), VVec4(1, 0, 0, 0), VVec4(0, 0, 1, 0), VVec4(0, 0, 0, 1));
    VMatrix::FromRows(tateMatrices[2], VVec4(-1, 0, 0, 0), VVec4(0, -1, 0, 0), VVec4(0, 0, 1, 0), VVec4(0, 0, 0, 1));
    VMatrix::FromRows(tateMatrices[3], VVec4(0, 1, 0, 0), VVec4(-1, 0, 0, 0), VVec4(0, 0, 1, 0), VVec4(0, 0, 0, 1));
}

void VFinalPass::SetFastTechnique(bool fast)
{
    const Names& n = N();
    SelectTechnique(fast ? n.fastTechnique : n.technique);
}

bool VFinalPass::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    const Names& n = N();
    const HashedString id = binding->name;
    if (id == n.backbuffer)
    {
        binding->SetTexture(n.target);
    }
    else if (id == n.tateMat)
    {
        // The index is not checked here, so ReadTateIndex has to stay within 0 to 3.
        SetMatrix(binding, tateMatrices[ReadTateIndex()]);
    }
    else if (id == n.brightness)
    {
        const VCoreApp* app = VCoreApp::GetStored();
        // Without a stored application the picture keeps a neutral brightness of 1.
        binding->SetFloat(app != nullptr ? app->GetScreenBrightness() : 1.0f);
    }
    else if (id == n.correction)
    {
        SetMatrix(binding, GetCorrectionMatrix(ReadColorBlindTypeIndex()));
    }
    else if (id == n.correctionIntensity)
    {
        // Matrix and strength are separate parameters; the fallback strength is 0.
        binding->SetFloat(ReadRendererFloat("Accessibility", "ColorBlindCorrection", 0.0f));
    }
    else if (id == n.simulation)
    {
        SetMatrix(binding, GetSimulationMatrix(ReadColorBlindTypeIndex()));
    }
    else if (id == n.simulationIntensity)
    {
        binding->SetFloat(ReadRendererFloat("Accessibility", "ColorBlindSimulation", 0.0f));
    }
    else
    {
        return VParamProvider::Provide(binding, passName, origin);
    }
    return true;
}
