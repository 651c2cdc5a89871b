// An effect of two techniques for picture tests, Solid (the Tint colour)
// and Copy (the Source texture over the quad), and the material answering
// both parameters; and the material of the batch and font pictures, whose
// effects sample one sheet.
#pragma once

#include "RenderPathTree.h"

#include "renderer/VEffectParam.h"
#include "renderer/VMaterialInterface.h"

namespace picture
{
const char* const kEffect = R"(
float4 Tint;
texture Source;
technique Solid
{
    pass P
    {
        CullMode = None;
        ZEnable = false;
        vertex """
in vec4 inPosition;
void main() { gl_Position = inPosition; }
"""
        fragment """
out vec4 outColor;
void main() { outColor = Tint; }
"""
    }
}
technique Copy
{
    pass P
    {
        CullMode = None;
        ZEnable = false;
        sampler S(Source) { MinFilter = Point; MagFilter = Point; }
        vertex """
in vec4 inPosition;
in vec2 inTexCoord0;
out vec2 uv;
void main() { gl_Position = inPosition; uv = inTexCoord0; }
"""
        fragment """
in vec2 uv;
out vec4 outColor;
void main() { outColor = texture(S, uv); }
"""
    }
}
)";

// Answers Tint with its colour and Source with its texture name.
class PictureMaterial : public VMaterialInterface
{
public:
    PictureMaterial(VEffectTechnique* binding, platform::Vector4 tint, HashedString source)
        : mTint(tint), mSource(source)
    {
        defaultBinding = binding;
    }
    bool Provide(VEffectParam* param, HashedString, VParamProvider*) override
    {
        if (param->name == pathtree::Id("Tint"))
        {
            param->SetVector(mTint);
            return true;
        }
        if (param->name == pathtree::Id("Source"))
        {
            param->SetTexture(mSource);
            return true;
        }
        return false;
    }

private:
    platform::Vector4 mTint;
    HashedString mSource;
};
// Answers Sheet with its texture name.
class SheetMaterial : public VMaterialInterface
{
public:
    SheetMaterial(VEffectTechnique* binding, HashedString sheet) : mSheet(sheet) { defaultBinding = binding; }
    bool Provide(VEffectParam* param, HashedString, VParamProvider*) override
    {
        if (param->name == pathtree::Id("Sheet"))
        {
            param->SetTexture(mSheet);
            return true;
        }
        return false;
    }

private:
    HashedString mSheet;
};
} // namespace picture
