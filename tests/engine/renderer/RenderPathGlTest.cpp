// A small render path drawn on the OpenGL device (Mesa's software renderer
// on SDL's offscreen driver): two targets, a viewport, clears, two groups
// and a full-screen pass that copies the targets to the back buffer.
#include "foundation/EZNode.h"
#include "foundation/VCoreApp.h"
#include "platform/Backend.h"
#include "platform/GraphicsDevice.h"
#include "platform/Window.h"
#include "renderer/MeshBuilders.h"
#include "renderer/RenderPath.h"
#include "renderer/VEffect.h"
#include "renderer/VEffectParam.h"
#include "renderer/VImage.h"
#include "renderer/VMaterialInterface.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderableInterface.h"
#include "renderer/VRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#if defined(VOST_TEST_HAVE_SDL)

namespace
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

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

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
        if (param->name == Id("Tint"))
        {
            param->SetVector(mTint);
            return true;
        }
        if (param->name == Id("Source"))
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

EZNode& Add(EZNode& parent, const char* word, std::initializer_list<std::pair<const char*, const char*>> keys)
{
    EZNode node;
    node.SetName(Id(word));
    for (const auto& [key, value] : keys)
    {
        node.SetText(Id(key), value);
    }
    return parent.AddChild(node);
}

constexpr int32_t kWidth = 32;
constexpr int32_t kHeight = 16;

class RenderPathGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        platform::SetBackendKind(platform::BackendKind::Real);
        platform::WindowDesc desc;
        desc.width = kWidth;
        desc.height = kHeight;
        window = platform::CreateWindow(desc);
        if (window == nullptr)
        {
            GTEST_SKIP() << "no SDL window on this machine";
        }
        renderer = VRenderer::GetInstance();
        int32_t w = kWidth, h = kHeight;
        bool vsync = false;
        VArray<HashedString> warnings;
        if (!renderer->init(window.get(), w, h, vsync, warnings))
        {
            GTEST_SKIP() << "no OpenGL 3.3 core context";
        }
        effect = std::make_unique<VEffect>(Id("PathPicture"), kEffect, std::strlen(kEffect), "p");
        ASSERT_NE(effect->GetEffectObject(), nullptr);
        ClearRenderPathHooks();
        AddRenderPathHook(&EngineRenderPathHook);
    }

    void TearDown() override
    {
        for (VRenderableInterface& quad : quads)
        {
            quad.ReleaseGeometry();
        }
        effect.reset();
        VRenderer::DestroyInstance();
        window.reset();
        platform::SetBackendKind(platform::BackendKind::Null);
    }

    std::unique_ptr<platform::Window> window;
    VRenderer* renderer = nullptr;
    std::unique_ptr<VEffect> effect;
    VRenderableInterface quads[3];
};

uint32_t Pixel(const std::vector<uint8_t>& pixels, int x, int y)
{
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
    return 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}
} // namespace

TEST_F(RenderPathGlTest, TwoTargetsAViewportAndAFinalPassGiveTheExpectedPicture)
{
    EZNode root;
    Add(root, "rendertarget", {{"Name", "PicScene"}, {"Format", "ARGB8"}, {"Width", "32"}, {"Height", "16"}});
    Add(root, "rendertarget", {{"Name", "PicSmall"}, {"Format", "XRGB8"}, {"Width", "8"}, {"Height", "4"}});
    EZNode& toScene = Add(root, "settarget", {{"Name", "PicToScene"}, {"Target", "PicScene"}});
    Add(toScene, "clear", {{"Name", "PicClearScene"}, {"Color", "#0000ff"}, {"Depth", "1"}});
    EZNode& corner = Add(toScene, "setviewport", {{"Name", "PicCorner"}, {"X", "50%"}, {"W", "50%"}, {"H", "50%"}});
    EZNode& sceneDraw = Add(corner, "draw", {{"Name", "PicSceneDraw"}});
    Add(sceneDraw, "group", {{"Name", "PicSceneGroup"}});
    EZNode& toSmall = Add(root, "settarget", {{"Name", "PicToSmall"}, {"Target", "PicSmall"}});
    Add(toSmall, "clear", {{"Name", "PicClearSmall"}, {"Color", "#808080"}});
    EZNode& back = Add(root, "settarget", {{"Name", "PicToBack"}});
    Add(back, "clear", {{"Name", "PicClearBack"}, {"Color", "#00ff00"}});
    EZNode& finalDraw = Add(back, "draw", {{"Name", "PicFinal"}});
    Add(finalDraw, "group", {{"Name", "PicFinalGroup"}});
    EZNode& inset = Add(back, "setviewport", {{"Name", "PicInset"}, {"Y", "50%"}, {"W", "25%"}, {"H", "50%"}});
    EZNode& insetDraw = Add(inset, "draw", {{"Name", "PicInsetDraw"}});
    Add(insetDraw, "group", {{"Name", "PicInsetGroup"}});
    LoadRenderPathFromNode(root);

    PictureMaterial red(effect->FindTechnique(Id("Solid")), {1.0f, 0.0f, 0.0f, 1.0f}, HashedString());
    PictureMaterial copyScene(effect->FindTechnique(Id("Copy")), {}, Id("PicScene"));
    PictureMaterial copySmall(effect->FindTechnique(Id("Copy")), {}, Id("PicSmall"));
    PictureMaterial* materials[3] = {&red, &copyScene, &copySmall};
    const char* groups[3] = {"PicSceneGroup", "PicFinalGroup", "PicInsetGroup"};
    for (int i = 0; i < 3; ++i)
    {
        BuildScreenQuad(&quads[i], kWidth, kHeight);
        quads[i].material = materials[i];
        renderer->FindRenderGroup(Id(groups[i]))->Add(&quads[i]);
    }

    ASSERT_TRUE(renderer->BeginScene());
    renderer->RenderFrame();
    renderer->EndScene();
    platform::GraphicsDevice* device = renderer->GetDevice();
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(device->ReadPixels(device->GetBackBuffer(), pixels));
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight * 4));
    if (const char* dump = std::getenv("VOST_RENDER_DUMP"))
    {
        VImage image;
        image.Create(kWidth, kHeight, 3, 24);
        for (int y = 0; y < kHeight; ++y)
        {
            for (int x = 0; x < kWidth; ++x)
            {
                image.SetPixel(x, y, Pixel(pixels, x, y));
            }
        }
        image.SaveBMP((std::string(dump) + "/render_path.bmp").c_str());
    }
    renderer->present();

    // The scene target: blue, red in its top-right quarter; copied whole to
    // the back buffer; the small grey target copied into the bottom-left
    // eighth.
    struct Probe
    {
        int x, y;
        uint32_t colour;
    };
    const Probe probes[] = {
        {4, 2, 0xFF0000FFu},   {12, 6, 0xFF0000FFu},  {20, 2, 0xFFFF0000u}, {30, 6, 0xFFFF0000u},
        {20, 10, 0xFF0000FFu}, {30, 14, 0xFF0000FFu}, {2, 10, 0xFF808080u}, {6, 14, 0xFF808080u},
        {10, 12, 0xFF0000FFu},
    };
    for (const Probe& probe : probes)
    {
        EXPECT_EQ(Pixel(pixels, probe.x, probe.y), probe.colour) << probe.x << "," << probe.y;
    }
}

#endif
