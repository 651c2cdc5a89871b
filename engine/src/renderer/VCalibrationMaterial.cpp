// The calibration picture's material.
#include "renderer/VCalibrationMaterial.h"

#include "foundation/VCoreApp.h"
#include "foundation/VMatrix.h"
#include "renderer/VEffectParam.h"

namespace
{
// Places a picture on the screen with its proportions kept and supplies its matrix, tint and
// texture to the shader. The constructor loads the texture, whose size GetWorldMatrix combines
// with the screen's aspect and the application's scale and offsets. Provide works these out anew
// at each request, so changed settings show without a reload.
constexpr float kFourThirds = 1.3333334f;

struct Names
{
    HashedString wvpMat = HashedString::FromText("wvpMat");
    HashedString opacity = HashedString::FromText("OpacityColor");
    HashedString texture = HashedString::FromText("CalibrationTex");
    HashedString textureName = HashedString::FromText("__Default_Calibration Texture");
};

const Names& N()
{
    static const Names names;
    return names;
}

// Reorders ARGB bytes into red, green, blue, alpha from 0 to 1: 0x80FF0000 becomes (1, 0, 0,
// 0.502).
platform::Vector4 TintOf(uint32_t argb)
{
    return {static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f};
}
} // namespace

VCalibrationMaterial::VCalibrationMaterial()
{
    LoadEffect("__Default_Calibration Shader", "__VOST_Default_Calibration.fxo", "CalibrationTech");
    const VCoreApp* app = VCoreApp::GetStored();
    texture = LoadTexture("__Default_Calibration Texture",
                          app != nullptr ? app->GetCalibrationTextureName() : "default_calibration.dds");
}

float VCalibrationMaterial::GetTextureAspect() const
{
    return TextureAspect(texture);
}

VMatrix& VCalibrationMaterial::GetWorldMatrix(VMatrix& out) const
{
    const VCoreApp* app = VCoreApp::GetStored();
    const float s = app != nullptr ? app->GetCalibrationScreenScale() : 0.4f;
    const float a = ScreenAspect();
    // Dividing by the screen's aspect cancels its stretch: a square picture on a 16:9 screen gets
    // xs = 0.5625 and ys = 1.
    float xs = GetTextureAspect() / a;
    float ys = 1.0f;
    float tx = app != nullptr ? app->GetMenuSlideOffset() : 0.0f;
    float ty = app != nullptr ? app->GetCalibrationScreenYOffset() : 0.35f;
    if (a < kFourThirds)
    {
        // Below 4:3 the whole picture shrinks so that its width keeps the share it has at 4:3. At
        // 5:4, g is 0.9375 and xs becomes the texture's aspect x 0.75.
        const float g = a / kFourThirds;
        ys = g;
        xs *= g;
        ty *= g;
    }
    else
    {
        tx = tx * kFourThirds / a;
    }
    VMatrix scaling;
    VMatrix translation;
    VMatrix::Scaling(scaling, VVec3(xs * s, ys * s, s));
    VMatrix::Translation(translation, VVec3(tx, ty, 0.0f));
    // Scaling goes first so that tx and ty stay in screen units and are not multiplied by s.
    return VMatrix::Multiply(out, scaling, translation);
}

bool VCalibrationMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    const Names& n = N();
    const HashedString id = binding->name;
    if (id == n.wvpMat)
    {
        VMatrix m;
        SetMatrix(binding, GetWorldMatrix(m));
    }
    else if (id == n.opacity)
    {
        const VCoreApp* app = VCoreApp::GetStored();
        binding->SetVector(TintOf(app != nullptr ? app->GetMenuTintColor() : 0xFFFFFFFFu));
    }
    else if (id == n.texture)
    {
        binding->SetTexture(n.textureName);
    }
    else
    {
        return VParamProvider::Provide(binding, passName, origin);
    }
    return true;
}
