// A small render path ending in the final pass, shared by the null-device
// and the OpenGL tests: the scene is drawn into the final pass's texture
// (blue, a red top-right quarter through a viewport), a second target is
// cleared green, and the back buffer gets the final pass over the whole
// screen and the green target in its bottom-left eighth.
#pragma once

#include "PictureMaterial.h"
#include "RenderPathTree.h"

#include "foundation/EZNode.h"
#include "foundation/VConfigVarMgr.h"
#include "renderer/MeshBuilders.h"
#include "renderer/RenderPath.h"
#include "renderer/VEffect.h"
#include "renderer/VEffectParam.h"
#include "renderer/VFinalPass.h"
#include "renderer/VMaterialInterface.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderableInterface.h"
#include "renderer/VRenderer.h"

#include <cstring>
#include <memory>
#include <string>

namespace finalscene
{
// The final pass as content would write it: turn, filters, brightness; the
// fast technique only turns and brightens.
const char* const kFinalPassEffect = R"(
texture FinalPassBackbuffer;
float4x4 tateMat;
float Brightness;
float4x4 CorrectionMatrix;
float CorrectionIntensity;
float4x4 SimulationMatrix;
float SimulationIntensity;
technique FinalPassTechnique
{
    pass P0
    {
        CullMode = None;
        ZEnable = false;
        sampler S(FinalPassBackbuffer) { MinFilter = Point; MagFilter = Point; AddressU = Clamp; AddressV = Clamp; }
        vertex """
in vec4 inPosition;
in vec2 inTexCoord0;
out vec2 uv;
void main() { gl_Position = vec4((vec4(inPosition.xy, 0.0, 1.0) * tateMat).xy, inPosition.zw); uv = inTexCoord0; }
"""
        fragment """
in vec2 uv;
out vec4 outColor;
void main()
{
    vec3 c = texture(S, uv).rgb;
    c = mix(c, (vec4(c, 1.0) * SimulationMatrix).rgb, SimulationIntensity);
    c = mix(c, (vec4(c, 1.0) * CorrectionMatrix).rgb, CorrectionIntensity);
    outColor = vec4(c * Brightness, 1.0);
}
"""
    }
}
technique FinalPassTechnique_Fast
{
    pass P0
    {
        CullMode = None;
        ZEnable = false;
        sampler S(FinalPassBackbuffer) { MinFilter = Point; MagFilter = Point; AddressU = Clamp; AddressV = Clamp; }
        vertex """
in vec4 inPosition;
in vec2 inTexCoord0;
out vec2 uv;
void main() { gl_Position = vec4((vec4(inPosition.xy, 0.0, 1.0) * tateMat).xy, inPosition.zw); uv = inTexCoord0; }
"""
        fragment """
in vec2 uv;
out vec4 outColor;
void main() { outColor = vec4(texture(S, uv).rgb * Brightness, 1.0); }
"""
    }
}
)";

constexpr int32_t kSize = 16;

using pathtree::Add;
using pathtree::Id;
// The scene's own pictures: a solid colour and a plain copy.
using SceneMaterial = picture::PictureMaterial;

// The settings the final pass reads.
inline void RegisterSettings(int32_t tate, int32_t colorBlindType, float simulation, float correction)
{
    VConfigVarMgr* mgr = VConfigVarMgr::GetInstance();
    mgr->RegisterInt(Id("Video"), Id("Tate"), tate);
    mgr->RegisterInt(Id("Accessibility"), Id("ColorBlindType"), colorBlindType);
    mgr->RegisterFloat(Id("Accessibility"), Id("ColorBlindSimulation"), simulation);
    mgr->RegisterFloat(Id("Accessibility"), Id("ColorBlindCorrection"), correction);
}

// Builds the path and the three quads; the effects and materials live here.
struct Scene
{
    void Build(VRenderer* renderer)
    {
        EZNode root;
        Add(root, "rendertarget",
            {{"Name", "__VOST_Final_Pass_Texture"}, {"Format", "ARGB8"}, {"Width", "16"}, {"Height", "16"}});
        Add(root, "rendertarget", {{"Name", "FpSmall"}, {"Format", "XRGB8"}, {"Width", "8"}, {"Height", "8"}});
        EZNode& toScene = Add(root, "settarget", {{"Name", "FpToScene"}, {"Target", "__VOST_Final_Pass_Texture"}});
        Add(toScene, "clear", {{"Name", "FpClearScene"}, {"Color", "#0000ff"}, {"Depth", "1"}});
        EZNode& corner = Add(toScene, "setviewport", {{"Name", "FpCorner"}, {"X", "50%"}, {"W", "50%"}, {"H", "50%"}});
        EZNode& sceneDraw = Add(corner, "draw", {{"Name", "FpSceneDraw"}});
        Add(sceneDraw, "group", {{"Name", "FpSceneGroup"}});
        EZNode& toSmall = Add(root, "settarget", {{"Name", "FpToSmall"}, {"Target", "FpSmall"}});
        Add(toSmall, "clear", {{"Name", "FpClearSmall"}, {"Color", "#00ff00"}});
        EZNode& back = Add(root, "settarget", {{"Name", "FpToBack"}});
        Add(back, "clear", {{"Name", "__VOST_Final_Pass_Clear"}, {"Color", "#000000"}});
        EZNode& finalDraw = Add(back, "draw", {{"Name", "__VOST_Final_Pass"}});
        Add(finalDraw, "group", {{"Name", "__VOST_Final_Group"}});
        EZNode& inset = Add(back, "setviewport", {{"Name", "FpInset"}, {"Y", "50%"}, {"W", "25%"}, {"H", "50%"}});
        EZNode& insetDraw = Add(inset, "draw", {{"Name", "FpInsetDraw"}});
        Add(insetDraw, "group", {{"Name", "FpInsetGroup"}});
        LoadRenderPathFromNode(root);

        sceneEffect = std::make_unique<VEffect>(Id("FpScene"), picture::kEffect, std::strlen(picture::kEffect), "scene");
        red = std::make_unique<SceneMaterial>(sceneEffect->FindTechnique(Id("Solid")),
                                              platform::Vector4{1.0f, 0.0f, 0.0f, 1.0f}, HashedString());
        copySmall = std::make_unique<SceneMaterial>(sceneEffect->FindTechnique(Id("Copy")), platform::Vector4{},
                                                    Id("FpSmall"));
        finalPass = std::make_unique<VFinalPass>();
        VMaterialInterface* materials[3] = {red.get(), finalPass.get(), copySmall.get()};
        const char* groups[3] = {"FpSceneGroup", "__VOST_Final_Group", "FpInsetGroup"};
        for (int i = 0; i < 3; ++i)
        {
            BuildScreenQuad(&quads[i], kSize, kSize);
            quads[i].material = materials[i];
            renderer->FindRenderGroup(Id(groups[i]))->Add(&quads[i]);
        }
    }

    void Release()
    {
        for (VRenderableInterface& quad : quads)
        {
            quad.ReleaseGeometry();
        }
        finalPass.reset();
        red.reset();
        copySmall.reset();
        sceneEffect.reset();
    }

    std::unique_ptr<VEffect> sceneEffect;
    std::unique_ptr<SceneMaterial> red;
    std::unique_ptr<SceneMaterial> copySmall;
    std::unique_ptr<VFinalPass> finalPass;
    VRenderableInterface quads[3];
};
} // namespace finalscene
