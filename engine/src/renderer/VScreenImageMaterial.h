// VScreenImageMaterial: a built-in wrapper that places a picture on the
// screen by the picture's shape; its class says what that shape is.
#pragma once

#include "renderer/VBuiltInMaterial.h"

class VScreenImageMaterial : public VBuiltInMaterial
{
    VOST_RTTI(VScreenImageMaterial, VBuiltInMaterial)
public:
    // Width / height of the picture, 0 without one.
    virtual float GetTextureAspect() const = 0;

protected:
    VScreenImageMaterial() = default;
};
