// Effects, the shader manager, provider chains and the GUI materials.
#include "InternedNames.h"
#include "RendererFixture.h"

#include "foundation/VStreamMgr.h"
#include "renderer/VEffect.h"
#include "renderer/VEffectParam.h"
#include "renderer/VGuiMaterial.h"
#include "renderer/VParamProvider.h"
#include "renderer/VShaderMgr.h"
#include "renderer/VTextureMgr.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
const char* const kEffect = R"(
struct Light { float3 pos; float4 color; };
float4x4 wvpMat < string Scope = "Renderable"; >;
float Brightness < string Scope = "MatInst"; bool AutoGen = false; float DefVal = 1.0; > = 0.5;
float4 Tint < string Scope = "Instance"; >;
float4 Shade < string scope = "rendinst"; >;
float4 Odd < string Scope = "Elsewhere"; >;
float Weights[8];
int Count;
bool Flag;
float xOffset;
float invHalfScreenWidth;
float4 modColor;
texture elemTex;
Light MainLight;

technique Main
{
    pass P0
    {
        sampler S(elemTex) {}
        vertex """
in vec4 inPosition;
void main() { gl_Position = inPosition * wvpMat; }
"""
        fragment """
out vec4 color;
void main() { color = texture(S, vec2(0.5)) * Brightness * Tint * Shade * Odd * modColor * Weights[1] * float(Count) * float(Flag) * xOffset * invHalfScreenWidth * MainLight.color; }
"""
    }
}
technique Other
{
    pass P0
    {
        vertex """
in vec4 inPosition;
void main() { gl_Position = inPosition; }
"""
        fragment """
out vec4 color;
void main() { color = vec4(1.0); }
"""
    }
}
)";

class EffectTest : public RendererFixture
{
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        ASSERT_TRUE(Init());
        folder = fs::temp_directory_path() /
                 ("vost_fx_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(folder / "main.fxo") << kEffect;
        VStreamMgr::GetInstance()->AddFolderSource(folder.string().c_str());
    }
    void TearDown() override
    {
        VStreamMgr::DestroyInstance();
        RendererFixture::TearDown();
        fs::remove_all(folder);
    }

    fs::path folder;
};

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

std::vector<std::string> TableNames(const VEffectParamTable& table)
{
    std::vector<std::string> names;
    for (const VEffectParam* p : table.params)
    {
        names.push_back(p->name.GetText());
    }
    return names;
}

// Answers one parameter name with a float, forwards the rest.
struct FloatProvider : VParamProvider
{
    FloatProvider(const char* answered, float v) : name(Id(answered)), value(v) {}
    bool Provide(VEffectParam* binding, HashedString pass, VParamProvider* origin) override
    {
        ++asked;
        if (binding->name == name)
        {
            binding->SetFloat(value);
            return true;
        }
        return VParamProvider::Provide(binding, pass, origin);
    }
    HashedString name;
    float value;
    int asked = 0;
};

float Read(platform::Effect* fx, const char* name)
{
    float v = -1;
    fx->GetFloatArray(fx->GetParameterByName(name), &v, 1);
    return v;
}
} // namespace

TEST_F(EffectTest, ParametersLandInTheirScopeTablesWithKinds)
{
    VEffect* effect = VShaderMgr::GetInstance()->GetEffect(Id("Main"), "main.fxo");
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->GetEffectObject(), nullptr);
    EXPECT_EQ(TableNames(effect->GetTable(VEffectScopeSet::kDefault)),
              testnames::InternedList({"Odd", "Weights", "Count", "Flag", "xOffset", "invHalfScreenWidth",
                                       "modColor", "elemTex", "pos", "color"}));
    EXPECT_TRUE(effect->GetTable(VEffectScopeSet::kMatInst).params.count == 0); // AutoGen false
    EXPECT_EQ(TableNames(effect->GetTable(VEffectScopeSet::kRenderable)),
              testnames::InternedList({"wvpMat"}));
    EXPECT_EQ(TableNames(effect->GetTable(VEffectScopeSet::kRendInst)),
              testnames::InternedList({"Tint", "Shade"}));
    struct Kind
    {
        const char* name;
        int32_t kind;
        int32_t elements;
    };
    const Kind kinds[] = {{"Weights", VEffectParam::kFloat, 8},   {"Count", VEffectParam::kInt, 0},
                          {"Flag", VEffectParam::kBool, 0},       {"modColor", VEffectParam::kVector, 0},
                          {"elemTex", VEffectParam::kTexture, 0}, {"pos", VEffectParam::kVector, 0}};
    for (const Kind& k : kinds)
    {
        bool found = false;
        for (const VEffectParam* p : effect->GetTable(0).params)
        {
            if (p->name == Id(k.name))
            {
                found = true;
                EXPECT_EQ(p->kind, k.kind) << k.name;
                EXPECT_EQ(p->elementCount, k.elements) << k.name;
                EXPECT_EQ(p->owner, effect);
            }
        }
        EXPECT_TRUE(found) << k.name;
    }
    EXPECT_EQ(effect->GetTable(2).params[0]->kind, VEffectParam::kMatrix);
    ASSERT_NE(effect->FindTechnique(Id("Main")), nullptr);
    EXPECT_EQ(effect->FindTechnique(Id("Other"))->owner, effect);
    EXPECT_EQ(effect->FindTechnique(Id("Missing")), nullptr);
    EXPECT_NE(effect->FindParam(Id("Tint")), platform::kNoEffectHandle);
    EXPECT_EQ(effect->FindParam(Id("Other")), effect->FindTechnique(Id("Other"))->handle);
    EXPECT_EQ(effect->FindParam(Id("Nothing")), platform::kNoEffectHandle);
    VShaderMgr::GetInstance()->ReleaseEffect(Id("Main"));
}

TEST_F(EffectTest, SettersActOnTheCurrentEffectOnly)
{
    VEffect* effect = VShaderMgr::GetInstance()->GetEffect(Id("Main"), "main.fxo");
    platform::Effect* fx = effect->GetEffectObject();
    VEffectParam* xOffset = nullptr;
    for (VEffectParam* p : effect->GetTable(0).params)
    {
        if (p->name == Id("xOffset"))
        {
            xOffset = p;
        }
    }
    ASSERT_NE(xOffset, nullptr);
    renderer->currentEffect = nullptr;
    xOffset->SetFloat(3.0f);
    EXPECT_EQ(Read(fx, "xOffset"), 0.0f);
    renderer->currentEffect = fx;
    xOffset->SetFloat(3.0f);
    EXPECT_EQ(Read(fx, "xOffset"), 3.0f);
    renderer->currentEffect = nullptr;
    VShaderMgr::GetInstance()->ReleaseEffect(Id("Main"));
}

TEST_F(EffectTest, EffectsAreSharedByNameAndCounted)
{
    VShaderMgr* shaders = VShaderMgr::GetInstance();
    VEffect* a = shaders->GetEffect(Id("Main"), "main.fxo");
    VEffect* b = GetEffect("other.fxo", Id("Main"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(shaders->GetCount(Id("Main")), 2);
    EXPECT_EQ(shaders->GetEffect(Id("Main"), nullptr), nullptr);
    shaders->ReleaseEffect(Id("Main"));
    EXPECT_EQ(shaders->GetEffectCount(), 1u);
    shaders->ReleaseEffect(Id("Main"));
    EXPECT_EQ(shaders->GetEffectCount(), 0u);
    shaders->ReleaseEffect(Id("Main")); // unknown: nothing
}

TEST_F(EffectTest, AMissingFileGivesTheBoxAndAnEffectThatDrawsNothing)
{
    VEffect* effect = VShaderMgr::GetInstance()->GetEffect(Id("Gone"), "gone.fxo");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetEffectObject(), nullptr);
    EXPECT_EQ(effect->FindTechnique(Id("Main")), nullptr);
    const auto boxes = platform::NullSystem::GetNull()->GetMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Shader Compilation Error");
    EXPECT_EQ(boxes[0].text, "Error loading effect file");
    EXPECT_EQ(boxes[0].icon, platform::MessageIcon::Error);
    VShaderMgr::GetInstance()->ReleaseEffect(Id("Gone"));
}

TEST_F(EffectTest, CompileFaultsShowTheCompilersText)
{
    struct Case
    {
        const char* name;
        std::string text;
        const char* programError;
        const char* expected;
    };
    const Case cases[] = {
        {"GLSL", kEffect, "0:3(12): error: syntax error, unexpected IDENTIFIER",
         "syntax error, unexpected IDENTIFIER"},
        {"effect text", "float4 x < string Scope = ; >;", "", "line 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        platform::NullSystem::GetNull()->Reset();
        device->FailPrograms(c.programError);
        VEffect effect(Id("Broken"), c.text.c_str(), c.text.size(), "broken.fxo");
        EXPECT_EQ(effect.GetEffectObject(), nullptr);
        const auto boxes = platform::NullSystem::GetNull()->GetMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Shader Compilation Error");
        EXPECT_NE(boxes[0].text.find(c.expected), std::string::npos) << boxes[0].text;
    }
    device->FailPrograms("");
}

TEST_F(EffectTest, ProviderChainRules)
{
    struct Case
    {
        const char* name;
        int chainLength; // providers already linked behind the new next
        bool cycle;
        bool accepted;
    };
    const Case cases[] = {
        {"ten links", 10, false, true},
        {"eleven links", 11, false, false},
        {"a cycle", 2, true, false},
        {"one link", 1, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<VParamProvider>> chain;
        for (int i = 0; i < c.chainLength; ++i)
        {
            chain.push_back(std::make_unique<VParamProvider>());
            if (i > 0)
            {
                ASSERT_TRUE(chain[i - 1]->SetNext(chain[i].get()));
            }
        }
        VParamProvider self;
        VParamProvider* old = nullptr;
        if (c.cycle)
        {
            ASSERT_TRUE(chain.back()->SetNext(&self));
        }
        VParamProvider keep;
        self.SetNext(&keep);
        old = self.GetNext();
        EXPECT_EQ(self.SetNext(chain[0].get()), c.accepted);
        EXPECT_EQ(self.GetNext(), c.accepted ? chain[0].get() : old);
        EXPECT_TRUE(self.SetNext(nullptr));
        EXPECT_EQ(self.GetNext(), nullptr);
        if (c.cycle)
        {
            chain.back()->SetNext(nullptr);
        }
    }
}

TEST_F(EffectTest, TheFirstProviderThatAnswersWins)
{
    VEffect* effect = VShaderMgr::GetInstance()->GetEffect(Id("Main"), "main.fxo");
    platform::Effect* fx = effect->GetEffectObject();
    renderer->currentEffect = fx;
    FloatProvider front("xOffset", 1.0f);
    FloatProvider back("xOffset", 2.0f);
    FloatProvider other("invHalfScreenWidth", 5.0f);
    ASSERT_TRUE(front.SetNext(&other));
    ASSERT_TRUE(other.SetNext(&back));
    ApplyScopeTable(effect->GetTable(0), &front, HashedString());
    EXPECT_EQ(Read(fx, "xOffset"), 1.0f);
    EXPECT_EQ(Read(fx, "invHalfScreenWidth"), 5.0f);
    // Parameters nobody answers go down the whole chain and stay as they were.
    EXPECT_EQ(back.asked, static_cast<int>(effect->GetTable(0).params.count) - 2);
    EXPECT_EQ(Read(fx, "Count"), 0.0f);
    renderer->currentEffect = nullptr;
    VShaderMgr::GetInstance()->ReleaseEffect(Id("Main"));
}

TEST_F(EffectTest, GuiMaterialsAnswerTheScreenParameters)
{
    struct Case
    {
        const char* name;
        bool menu;
        int32_t width, height;
        float expectedX;
    };
    // Slide 40, the top menu adds 8, the frame sits 10 pixels in.
    const Case cases[] = {
        {"plain", false, 800, 600, 0.0f},
        {"menu on 4:3", true, 800, 600, 40 + 8 + 10},
        {"menu on 16:9", true, 1600, 900, (40 + 8) * 0.75f + 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        app.slide = 40;
        app.menuOpen = true;
        app.menuXAdjust = 8;
        app.menuY = 6;
        app.offsetX = 10;
        app.offsetY = 3;
        app.screenWidth = 400;
        app.screenHeight = 200;
        window->Resize(c.width, c.height);
        std::unique_ptr<VGuiMaterial> material(c.menu ? new VMenuGuiMaterial() : new VGuiMaterial());
        material->effectFile = "main.fxo";
        material->effectName = Id("Main");
        material->techniqueName = Id("Main");
        material->Load();
        ASSERT_NE(material->GetEffect(Id("AnyPass")), nullptr);
        VEffect* effect = material->GetEffect(HashedString())->owner;
        platform::Effect* fx = effect->GetEffectObject();
        renderer->currentEffect = fx;
        ApplyScopeTable(effect->GetTable(0), material.get(), HashedString());
        EXPECT_FLOAT_EQ(Read(fx, "xOffset"), c.expectedX);
        EXPECT_FLOAT_EQ(Read(fx, "invHalfScreenWidth"), 2.0f / 400);
        float colour[4] = {};
        fx->GetFloatArray(fx->GetParameterByName("modColor"), colour, 4);
        EXPECT_EQ(colour[3], 1.0f);
        renderer->currentEffect = nullptr;
    }
    EXPECT_EQ(VShaderMgr::GetInstance()->GetEffectCount(), 0u);
}

TEST_F(EffectTest, LostAndResetAndApplyReachEveryEffect)
{
    VShaderMgr* shaders = VShaderMgr::GetInstance();
    shaders->GetEffect(Id("Main"), "main.fxo");
    device->ClearCalls();
    shaders->ApplyAll();
    EXPECT_GE(device->CountCalls("SetProgram"), 1); // the current technique's pass ran
    int32_t w = 64, h = 32;
    bool vsync = true;
    EXPECT_TRUE(renderer->reset(window.get(), w, h, vsync));
    EXPECT_NE(shaders->GetEffect(Id("Main"), "main.fxo")->GetEffectObject(), nullptr);
    shaders->UnbindAllTextures();
    shaders->DestroyAll();
    EXPECT_EQ(shaders->GetEffectCount(), 0u);
}
