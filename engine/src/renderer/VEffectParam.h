// VEffectParam: the typed setter of one effect parameter (a parameter
// binding). The setters act on the renderer's current effect object with
// the binding's handle and do nothing when none is current; the frame walk
// makes the owner effect current before it asks providers.
#pragma once

#include "foundation/HashedString.h"
#include "platform/Effect.h"

#include <cstdint>

class VEffect;

class VEffectParam
{
public:
    static constexpr int32_t kInt = 1;
    static constexpr int32_t kFloat = 2;
    static constexpr int32_t kVector = 3;
    static constexpr int32_t kMatrix = 4;
    static constexpr int32_t kBool = 5;
    static constexpr int32_t kTexture = 6;

    VEffectParam(platform::EffectHandle handle, HashedString name, int32_t kind, int32_t elementCount,
                 VEffect* owner);
    // Untracks the binding from the texture manager.
    virtual ~VEffectParam();
    VEffectParam(const VEffectParam&) = delete;
    VEffectParam& operator=(const VEffectParam&) = delete;

    virtual void SetBool(bool value);
    virtual void SetBoolArray(const bool* values, int32_t count);
    virtual void SetInt(int32_t value);
    virtual void SetIntArray(const int32_t* values, int32_t count);
    virtual void SetFloat(float value);
    virtual void SetFloatArray(const float* values, int32_t count);
    virtual void SetVector(const platform::Vector4& value);
    virtual void SetVectorArray(const platform::Vector4* values, int32_t count);
    virtual void SetMatrix(const platform::Matrix4& value);
    virtual void SetMatrixArray(const platform::Matrix4* values, int32_t count);
    // Tracks the name with the texture manager, then sets its texture (the
    // NULL name: none; an unregistered name: nothing).
    virtual void SetTexture(HashedString textureName);
    // Forgets the binding in the texture manager and unsets the texture.
    virtual void ClearTexture();
    virtual VEffectParam* Clone() const;

    platform::EffectHandle handle;
    HashedString name;
    int32_t kind;
    int32_t elementCount;
    VEffect* owner;
};
