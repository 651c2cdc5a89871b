// VBuiltInMaterial: the shape every engine-owned effect wrapper shares. It
// gets one effect and its textures by resource name while it is built,
// makes the named technique its default binding (left empty when the effect
// has no such technique) and gives every effect and texture back by the
// same names when it is destroyed: each wrapper holds one reference on each.
#pragma once

#include "foundation/HashedString.h"
#include "renderer/VMaterialInterface.h"

#include <cstdint>
#include <vector>

class VEffect;
class VImage;
class VTexture;
struct VMatrix;

class VBuiltInMaterial : public VMaterialInterface
{
    VOST_RTTI(VBuiltInMaterial, VMaterialInterface)
public:
    ~VBuiltInMaterial() override;

    HashedString GetEffectResourceName() const { return mEffectName; }
    // The effect got at construction (null before or without a shader manager).
    VEffect* GetLoadedEffect() const { return mEffect; }

protected:
    VBuiltInMaterial() = default;

    // Gets the effect and makes the technique the default binding.
    void LoadEffect(const char* resourceName, const char* fileName, const char* techniqueName);
    // Gets a texture (released again by the destructor); null without a file.
    // A picture file's image passes through the filter, when one is given,
    // before the texture is made from it.
    VTexture* LoadTexture(const char* resourceName, const char* fileName, void (*filter)(VImage&) = nullptr);
    // The same, read only when the texture is first looked up (a draw that
    // binds it): for textures the material does not read while it is built.
    void LoadTextureOnFirstUse(const char* resourceName, const char* fileName, void (*filter)(VImage&) = nullptr);
    // The technique of the effect as default binding; false (binding
    // unchanged) when the effect has none of that name.
    bool SelectTechnique(HashedString techniqueName);

    // The values the parameter formulas read: the back-buffer size in
    // pixels and the screen's width / height (0 without a screen).
    static int32_t BackBufferWidth();
    static int32_t BackBufferHeight();
    static float ScreenAspect();
    // Width / height of a loaded texture, 0 without one.
    static float TextureAspect(const VTexture* texture);
    // Sets a matrix parameter from the renderer's row-major matrix.
    static void SetMatrix(VEffectParam* binding, const VMatrix& m);

private:
    HashedString mEffectName;
    VEffect* mEffect = nullptr;
    bool mEffectHeld = false;
    std::vector<HashedString> mTextures;
};
