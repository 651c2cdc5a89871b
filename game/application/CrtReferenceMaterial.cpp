// The CRT reference picture's material.
#include "game/application/CrtReferenceMaterial.h"

#include "foundation/VStreamMgr.h"
#include "renderer/VEffectParam.h"
#include "renderer/VImage.h"

#include <utility>

void CrtReferenceMaterial::ReadNtscPicture(VImage& image)
{
    // A file the reader refuses must leave the loaded picture whole, so it
    // is read beside it and taken only when accepted.
    // The game ships none: a modder's file, looked for without counting its
    // absence as a missing asset.
    const VStreamMgr* streams = VStreamMgr::GetInstance();
    if (streams == nullptr || !streams->Holds("ntsc.pal"))
    {
        return;
    }
    VImage replacement;
    if (replacement.LoadBMP("ntsc.pal"))
    {
        image = std::move(replacement);
    }
}

CrtReferenceMaterial::CrtReferenceMaterial()
{
    LoadEffect("CRT Reference Shader", "crtref.fxo", "CRTRefTech");
    LoadTextureOnFirstUse("CRT Reference Texture", "crtref.bmp", &ReadNtscPicture);
}

bool CrtReferenceMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString texture = HashedString::FromText("CRTRefTex");
    static const HashedString scroll = HashedString::FromText("Scroll");
    if (binding->name == texture)
    {
        binding->SetTexture(HashedString::FromText("CRT Reference Texture"));
        return true;
    }
    if (binding->name == scroll)
    {
        binding->SetFloat(0.0f);
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}
