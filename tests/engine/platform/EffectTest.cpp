/*
 * Runs one effect text through the parser and through a null graphics device that records calls
 * for the tests to count. The parser tests inspect the EffectSource that ParseEffectText fills, or
 * the error text it gives. The effect tests find handles by name, set and read values, then begin
 * a pass and compare the device's states and calls. Begin, BeginPass, CommitChanges, EndPass and
 * End follow one another in that order, and SetTechnique belongs outside them.
 */
#include "platform/EffectParser.h"
#include "platform/null/NullGraphicsDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>

using namespace platform;

namespace
{
// Holds nine top-level parameters, from wvpMat at index 0 to Sky at index 8; the struct Light is a
// type and takes no index. The tests use these indices, the counts and the line numbers directly,
// so adding or moving a line here changes what they must expect.
const char* const kEffect = R"(
// a comment
struct Light { float3 pos; float4 color; };
float4x4 wvpMat < string Scope = "Renderable"; >;
float Brightness < string Scope = "MatInst"; bool AutoGen = false; float DefVal = 1.0; > = 0.5;
float Weights[8];
int Mode;
bool UseFxaa = true;
float2 rcpFrame;
Light MainLight;
texture DiffuseMap < string Scope = "Instance"; >;
textureCube Sky;

technique Main
{
    pass P0
    {
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        CullMode = None;
        ZEnable = false;
        sampler Diffuse(DiffuseMap) { MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; }
        vertex """
in vec4 inPosition;
void main() { gl_Position = inPosition * wvpMat; }
"""
        fragment """
out vec4 color;
void main() { color = texture(Diffuse, vec2(0.5)) * Brightness; }
"""
    }
}
technique Fast { pass A { vertex """void main() {}""" fragment """void main() {}""" } }
)";

// Every test makes its own device, so recorded calls, states and forced compile failures do not
// carry over from one test to the next.
std::unique_ptr<NullGraphicsDevice> MakeDevice()
{
    PresentParams p;
    p.backBufferWidth = 4;
    p.backBufferHeight = 4;
    return std::make_unique<NullGraphicsDevice>(GraphicsCaps{}, p, VertexProcessing::Hardware);
}
} // namespace

TEST(EffectParser, ReadsParametersAnnotationsAndPasses)
{
    EffectSource s;
    std::string error;
    ASSERT_TRUE(ParseEffectText(kEffect, std::strlen(kEffect), s, error)) << error;
    ASSERT_EQ(s.params.size(), 9u);
    EXPECT_EQ(s.params[0].paramClass, EffectParamClass::MatrixRows);
    EXPECT_EQ(s.params[0].rows, 4);
    // The three annotations are Scope, AutoGen and DefVal. The initial value is the 0.5 after the
    // equals sign; DefVal's 1.0 is only an annotation and does not set it.
    EXPECT_EQ(s.params[1].annotations.size(), 3u);
    EXPECT_EQ(s.params[1].initial, std::vector<float>{0.5f});
    EXPECT_EQ(s.params[2].elements, 8);
    EXPECT_EQ(s.params[6].paramClass, EffectParamClass::Struct);
    EXPECT_EQ(s.params[6].members.size(), 2u);
    EXPECT_TRUE(s.params[8].cube);
    ASSERT_EQ(s.techniques.size(), 2u);
    const EffectPassSource& pass = s.techniques[0].passes[0];
    // Five render states, from AlphaBlendEnable to ZEnable; the sampler block is kept in a list of
    // its own.
    EXPECT_EQ(pass.states.size(), 5u);
    ASSERT_EQ(pass.samplers.size(), 1u);
    EXPECT_EQ(pass.samplers[0].texture, "DiffuseMap");
    EXPECT_EQ(pass.vertexLine, 25); // the text opens with a line break
}

TEST(EffectParser, BadTextGivesLineAndReason)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"float x", "line 1: expected ';' after a parameter"},
        {"float x;\nfloat x;", "line 2: parameter 'x' declared twice"},
        {"half x;", "line 1: unknown type 'half'"},
        {"float x[0];", "line 1: bad element count for 'x'"},
        {"float x < string Scope = 3; >;", "line 1: expected a string for annotation 'Scope'"},
        {"technique T { pass P { ZEnable = maybe; } }", "line 1: bad value 'maybe' for state ZEnable"},
        {"technique T { pass P { vertex \"\"\"void main(){}\"\"\" } }",
         "line 1: pass 'P' needs a vertex and a fragment block"},
        {"technique T { pass P { sampler s(nothing); } }",
         "line 1: sampler 's' reads 'nothing', which is no texture parameter"},
        {"technique T { pass P { vertex \"\"\"never closed", "line 1: code block without closing \"\"\""},
        {"float vost_x;", "line 1: the name 'vost_x' is reserved"},
        {"/* open", "line 1: comment without end"},
        {"float x = {1, 2};", "line 1: too many values"},
        {"int Mode = 233333333333;", "line 1: an initial value of 'Mode' does not fit an int"},
        {"int2 p = {1, -2147483904};", "line 1: an initial value of 'p' does not fit an int"},
        {"float x < int Max = 1e10; >;", "line 1: the value of annotation 'Max' does not fit an int"},
        {"float x[-nan];", "line 1: bad number '-nan'"},
        {"float x = +inf;", "line 1: bad number '+inf'"},
        {"float x = 1e99;", "line 1: bad number '1e99'"},
    };
    for (const Case& c : cases)
    {
        // Fresh for each case, so an error left by the previous text cannot satisfy the
        // comparison.
        EffectSource s;
        std::string error;
        EXPECT_FALSE(ParseEffectText(c.text, std::strlen(c.text), s, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(Effect, ParametersOfferTheirDescriptions)
{
    auto device = MakeDevice();
    std::string errors;
    auto fx = device->CreateEffect(kEffect, std::strlen(kEffect), errors);
    ASSERT_NE(fx, nullptr) << errors;
    // Only top-level parameters count: pos and color inside MainLight have handles but are not
    // among the nine.
    EXPECT_EQ(fx->GetParameterCount(), 9);
    EffectHandle b = fx->GetParameterByName("Brightness");
    const EffectParamDesc* d = fx->GetParameterDesc(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->type, EffectParamType::Float);
    EXPECT_EQ(d->paramClass, EffectParamClass::Scalar);
    // Declared as AutoGen, so this look-up shows that annotation names match without regard to
    // case. The bool false is kept as the number 0.
    const EffectAnnotation* autoGen = fx->FindAnnotation(b, "autogen");
    ASSERT_NE(autoGen, nullptr);
    EXPECT_EQ(autoGen->numbers, std::vector<float>{0.0f});
    EXPECT_EQ(fx->FindAnnotation(b, "Scope")->text, "MatInst");
    float value = 0;
    ASSERT_TRUE(fx->GetFloatArray(b, &value, 1));
    EXPECT_EQ(value, 0.5f);
    EXPECT_EQ(fx->GetParameterDesc(fx->GetParameterByName("Weights"))->elements, 8);
    // A member is found by its own name.
    EffectHandle color = fx->GetParameterByName("color");
    // The handle of a struct member leads back to its owner through the parent field, and the
    // owner lists two members, pos and color.
    ASSERT_NE(color, kNoEffectHandle);
    EXPECT_EQ(fx->GetParameterDesc(color)->parent, fx->GetParameterByName("MainLight"));
    EXPECT_EQ(fx->GetParameterDesc(fx->GetParameterByName("MainLight"))->members.size(), 2u);
    EXPECT_EQ(fx->GetParameterDesc(fx->GetParameterByName("DiffuseMap"))->paramClass,
              EffectParamClass::Object);
    EXPECT_EQ(fx->GetParameterByName("Nothing"), kNoEffectHandle);
    // A technique's handle is its position in the text: Main is 0 and Fast is 1.
    EXPECT_EQ(fx->GetTechniqueByName("Fast"), 1);
    EXPECT_EQ(fx->GetTechniqueByName("Slow"), kNoEffectHandle);
}

TEST(Effect, SettersCheckTypesAndKeepValues)
{
    auto device = MakeDevice();
    std::string errors;
    auto fx = device->CreateEffect(kEffect, std::strlen(kEffect), errors);
    ASSERT_NE(fx, nullptr);
    EffectHandle wvp = fx->GetParameterByName("wvpMat");
    Matrix4 m;
    m.m[3] = 7.0f;
    EXPECT_TRUE(fx->SetMatrix(wvp, m));
    float back[16];
    ASSERT_TRUE(fx->GetFloatArray(wvp, back, 16));
    // The element comes back at the index where it was set, so a matrix is stored without being
    // transposed.
    EXPECT_EQ(back[3], 7.0f);
    // A float2 refuses a whole matrix but accepts a four-component vector.
    EXPECT_FALSE(fx->SetMatrix(fx->GetParameterByName("rcpFrame"), m));
    EXPECT_TRUE(fx->SetVector(fx->GetParameterByName("rcpFrame"), {0.25f, 0.5f, 9.0f, 9.0f}));
    const float weights[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_TRUE(fx->SetFloatArray(fx->GetParameterByName("Weights"), weights, 10)); // extra values dropped
    EXPECT_TRUE(fx->SetInt(fx->GetParameterByName("Mode"), 3));
    // Floats given to an int parameter are held to the int range.
    struct Cut
    {
        float given;
        float kept;
    };
    // Fractions are cut toward zero, values out of range stop at the nearer end and NaN becomes 0.
    // The largest int, 2147483647, has no float of its own and rounds to 2147483648, both in the
    // literal here and when the stored int is read back, so the two compare equal.
    const Cut cuts[] = {{2.75f, 2.0f},
                        {-2.75f, -2.0f},
                        {1e20f, 2147483647.0f},
                        {-1e20f, -2147483648.0f},
                        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                        {std::numeric_limits<float>::infinity(), 2147483647.0f}};
    for (const Cut& c : cuts)
    {
        EXPECT_TRUE(fx->SetFloat(fx->GetParameterByName("Mode"), c.given));
        // No case expects -1, so a read that leaves the variable untouched fails the comparison.
        float kept = -1.0f;
        ASSERT_TRUE(fx->GetFloatArray(fx->GetParameterByName("Mode"), &kept, 1));
        EXPECT_EQ(kept, c.kept) << c.given;
    }
    EXPECT_TRUE(fx->SetBool(fx->GetParameterByName("UseFxaa"), false));
    // Number setters refuse a texture, the missing handle and a struct as a whole.
    EXPECT_FALSE(fx->SetFloat(fx->GetParameterByName("DiffuseMap"), 1.0f));
    EXPECT_FALSE(fx->SetFloat(kNoEffectHandle, 1.0f));
    EXPECT_FALSE(fx->SetFloat(fx->GetParameterByName("MainLight"), 1.0f));
    auto tex = device->CreateTexture(2, 2, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed);
    auto cube = device->CreateCubeTexture(2, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed);
    EffectHandle diffuse = fx->GetParameterByName("DiffuseMap");
    EXPECT_FALSE(fx->SetTexture(diffuse, cube.get())); // a 2D parameter
    EXPECT_TRUE(fx->SetTexture(fx->GetParameterByName("Sky"), cube.get()));
    EXPECT_TRUE(fx->SetTexture(diffuse, tex.get()));
    EXPECT_EQ(fx->GetTexture(diffuse), tex.get());
    // Null is a valid texture value and unbinds the parameter.
    EXPECT_TRUE(fx->SetTexture(diffuse, nullptr));
    EXPECT_EQ(fx->GetTexture(diffuse), nullptr);
}

TEST(Effect, PassesApplyStatesSamplersAndOnlyChangedParameters)
{
    auto device = MakeDevice();
    std::string errors;
    auto fx = device->CreateEffect(kEffect, std::strlen(kEffect), errors);
    ASSERT_NE(fx, nullptr);
    auto tex = device->CreateTexture(2, 2, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed);
    fx->SetTexture(fx->GetParameterByName("DiffuseMap"), tex.get());
    // Drops the calls made while the effect and texture were created, so the counts below cover
    // only the pass.
    device->ClearCalls();
    int passes = 0;
    ASSERT_TRUE(fx->Begin(passes));
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(fx->SetTechnique(1)); // not between Begin and End
    ASSERT_TRUE(fx->BeginPass(0));
    EXPECT_NE(device->GetProgram(), nullptr);
    EXPECT_EQ(device->GetRenderState(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(device->GetRenderState(RenderState::CullMode), static_cast<uint32_t>(CullMode::None));
    EXPECT_EQ(device->GetSamplerState(0, SamplerState::MinFilter),
              static_cast<uint32_t>(TextureFilter::Linear));
    // The sampler block names AddressU but not AddressV, so this reads the default, Wrap.
    EXPECT_EQ(device->GetSamplerState(0, SamplerState::AddressV),
              static_cast<uint32_t>(TextureAddress::Wrap));
    // Diffuse is the pass's first sampler and so takes unit 0.
    EXPECT_EQ(device->GetTexture(0), tex.get());
    // The first BeginPass sends Brightness even though nobody set it, because the program has not
    // yet received its initial value.
    EXPECT_EQ(device->CountCalls("Uniform Brightness"), 1);
    device->ClearCalls();
    fx->CommitChanges();
    EXPECT_EQ(device->CountCalls("Uniform"), 0); // nothing changed
    fx->SetFloat(fx->GetParameterByName("Brightness"), 2.0f);
    fx->CommitChanges();
    // Only the parameter changed since the last commit is sent again, once, with the value written
    // to six decimals.
    EXPECT_EQ(device->CountCalls("Uniform"), 1);
    EXPECT_EQ(device->GetCalls().back(), "Uniform Brightness 2.000000");
    fx->EndPass();
    fx->End();
    EXPECT_TRUE(fx->SetTechnique(1));
    EXPECT_FALSE(fx->BeginPass(0)); // not begun
}

TEST(Effect, CompileFailureGivesTheCompilerText)
{
    auto device = MakeDevice();
    // Makes the null device refuse programs with this text; the effect puts the technique and pass
    // names in front of it.
    device->FailPrograms("0:3(1): error: syntax error");
    std::string errors;
    EXPECT_EQ(device->CreateEffect(kEffect, std::strlen(kEffect), errors), nullptr);
    EXPECT_EQ(errors, "technique 'Main', pass 'P0': 0:3(1): error: syntax error");
    // Five characters are read and parsing stops before any program is built, so the error carries
    // a line number and no technique name.
    EXPECT_EQ(device->CreateEffect("float", 5, errors), nullptr);
    EXPECT_EQ(errors, "line 1: expected a name");
}
