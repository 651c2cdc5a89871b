// Parameter bindings: typed setters on the current effect object.
#include "renderer/VEffectParam.h"

#include "renderer/VRenderer.h"
#include "renderer/VTexture.h"
#include "renderer/VTextureMgr.h"

namespace
{
// Writes parameter values to whichever effect object the renderer has current, using the handle
// stored in the binding. Each setter fetches that object through Current and reports success
// through Result, which stores it as the renderer's lastResult. Texture bindings are also tracked
// by name in the texture manager, and the destructor takes them out again. The owner effect must
// be current before a setter is called, as the handle belongs to it.
platform::Effect* Current()
{
    VRenderer* renderer = VRenderer::GetExisting();
    return renderer != nullptr ? renderer->currentEffect : nullptr;
}

void Result(bool ok)
{
    if (VRenderer* renderer = VRenderer::GetExisting())
    {
        renderer->lastResult = ok ? VRenderer::kOk : VRenderer::kInvalidCall;
    }
}
} // namespace

VEffectParam::VEffectParam(platform::EffectHandle h, HashedString n, int32_t k, int32_t elements, VEffect* o)
    : handle(h), name(n), kind(k), elementCount(elements), owner(o)
{
}

VEffectParam::~VEffectParam()
{
    if (VTextureMgr* textures = VTextureMgr::GetExisting())
    {
        textures->UntrackParam(this);
    }
}

// With no current effect the call is not made and lastResult keeps its earlier value, so an old
// result does not show that this setter ran.
#define VOST_EFFECT_SET(call)                                                                                \
    if (platform::Effect* effect = Current())                                                                \
    {                                                                                                        \
        Result(effect->call);                                                                                \
    }

// The binding's kind is not checked here or in the other value setters; the caller has to pick the
// setter that fits.
void VEffectParam::SetBool(bool value)
{
    VOST_EFFECT_SET(SetBool(handle, value));
}

// The array setters pass count straight on without comparing it with elementCount.
void VEffectParam::SetBoolArray(const bool* values, int32_t count)
{
    VOST_EFFECT_SET(SetBoolArray(handle, values, count));
}

void VEffectParam::SetInt(int32_t value)
{
    VOST_EFFECT_SET(SetInt(handle, value));
}

void VEffectParam::SetIntArray(const int32_t* values, int32_t count)
{
    VOST_EFFECT_SET(SetIntArray(handle, values, count));
}

void VEffectParam::SetFloat(float value)
{
    VOST_EFFECT_SET(SetFloat(handle, value));
}

void VEffectParam::SetFloatArray(const float* values, int32_t count)
{
    VOST_EFFECT_SET(SetFloatArray(handle, values, count));
}

void VEffectParam::SetVector(const platform::Vector4& value)
{
    VOST_EFFECT_SET(SetVector(handle, value));
}

void VEffectParam::SetVectorArray(const platform::Vector4* values, int32_t count)
{
    VOST_EFFECT_SET(SetVectorArray(handle, values, count));
}

void VEffectParam::SetMatrix(const platform::Matrix4& value)
{
    VOST_EFFECT_SET(SetMatrix(handle, value));
}

void VEffectParam::SetMatrixArray(const platform::Matrix4* values, int32_t count)
{
    VOST_EFFECT_SET(SetMatrixArray(handle, values, count));
}

#undef VOST_EFFECT_SET

// Tracking comes before the early returns, so the name is recorded even when no effect is current
// or no such texture is registered. In the latter case the effect keeps the texture it had.
void VEffectParam::SetTexture(HashedString textureName)
{
    VTextureMgr* textures = VTextureMgr::GetInstance();
    if (textures != nullptr)
    {
        textures->TrackParam(this, textureName);
    }
    platform::Effect* effect = Current();
    if (effect == nullptr)
    {
        return;
    }
    if (textureName.IsNone())
    {
        Result(effect->SetTexture(handle, nullptr));
        return;
    }
    if (VTexture* texture = textures != nullptr ? textures->FindTexture(textureName) : nullptr)
    {
        Result(effect->SetTexture(handle, texture->GetDeviceTexture()));
    }
}

void VEffectParam::ClearTexture()
{
    if (VTextureMgr* textures = VTextureMgr::GetExisting())
    {
        textures->UntrackParam(this);
    }
    platform::Effect* effect = Current();
    // Bindings of other kinds share the scope tables, so the kind is tested before a texture is
    // unset.
    if (kind == kTexture && effect != nullptr)
    {
        Result(effect->SetTexture(handle, nullptr));
    }
}

// The copy shares handle and owner but is not tracked in the texture manager until its own
// SetTexture is called.
VEffectParam* VEffectParam::Clone() const
{
    return new VEffectParam(handle, name, kind, elementCount, owner);
}
