// CrtReferenceMaterial: the full-screen reference picture "crtref.bmp"
// ("CRT Reference Shader" of "crtref.fxo", technique "CRTRefTech"),
// registered as "CRT Reference Texture". A BMP named "ntsc.pal", when the
// data holds one, stands in for the loaded picture.
#pragma once

#include "renderer/VBuiltInMaterial.h"

class VImage;

class CrtReferenceMaterial : public VBuiltInMaterial
{
    VOST_RTTI(CrtReferenceMaterial, VBuiltInMaterial)
public:
    CrtReferenceMaterial();
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    // The loaded picture's filter: replaced by "ntsc.pal" only when that is a
    // picture the BMP reader accepts.
    static void ReadNtscPicture(VImage& image);
};
