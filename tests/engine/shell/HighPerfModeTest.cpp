// HighPerfMode on the render path: the pre-HUD pass is skipped, the scene
// goes straight into the final pass's texture and the final pass takes its
// fast technique; turning it off restores all three.
#include "engine/platform/TempFolder.h"
#include "ShellTestSupport.h"

#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VStreamMgr.h"
#include "platform/Backend.h"
#include "platform/Window.h"
#include "platform/null/NullGraphicsDevice.h"
#include "renderer/VEffect.h"
#include "renderer/VFinalPass.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderPass_SetTarget.h"
#include "renderer/VRenderTarget.h"
#include "renderer/VRenderableInterface.h"
#include "renderer/VRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace shelltest;

namespace
{
// Builds just enough of the render path by hand for the mode change to act on: named passes and
// targets, a final material, and an effect file written to a temporary folder. The configuration
// variable is then set on and off, with the base game's method called after each change, and the
// passes and the material are inspected.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Returns one complete technique block with a single pass and minimal shaders. Blocks end in a
// line break, so two calls can be joined into one file.
std::string Technique(const char* name)
{
    return std::string("technique ") + name +
           "\n{\n    pass P0\n    {\n        vertex \"\"\"\nin vec4 inPosition;\nvoid main() { gl_Position = "
           "inPosition; }\n\"\"\"\n        fragment \"\"\"\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n\"\"\"\n    "
           "}\n}\n";
}
} // namespace

TEST(HighPerfMode, SwitchesThePathAndTheFinalPassTechnique)
{
    ShellEnvironment env;
    platform::SetBackendKind(platform::BackendKind::Null);
    std::unique_ptr<platform::Window> window = platform::CreateWindow(platform::WindowDesc{});
    // Must come before init, which is to use this null graphics system.
    VRenderer::SetGraphicsSystemForInit(std::make_unique<platform::NullGraphicsSystem>());
    VRenderer* renderer = VRenderer::GetInstance();
    int32_t w = 64, h = 32;
    bool vsync = false;
    VArray<HashedString> warnings;
    ASSERT_TRUE(renderer->init(window.get(), w, h, vsync, warnings));
    const platformtest::TempFolder temp;
    const std::filesystem::path folder = temp.Path();
    // The plus binds tighter than the stream operator, so both techniques are written as one text.
    // The temporary stream closes at the end of the statement, and the file is complete before the
    // folder becomes a source.
    std::ofstream(folder / "__VOST_Final_Pass.fxo")
        << Technique("FinalPassTechnique") + Technique("FinalPassTechnique_Fast");
    VStreamMgr::GetInstance()->AddFolderSource(folder.string().c_str());

    auto* finalTarget = new VRenderTarget(Id("__VOST_Final_Pass_Texture"), 16, 16);
    auto* preHudTarget = new VRenderTarget(Id("__VOST_PreHUD_Pass_Texture"), 16, 16);
    VRenderPass_Subpasses* preHud = renderer->GetOrCreatePass(Id("__VOST_PreHUD_Pass"));
    VRenderPass_SetTarget* setter = renderer->GetOrCreateSetTargetPass(Id("__VOST_PreHUD_RT_Setter"));
    VRenderPass_SetTarget* actual = renderer->GetOrCreateSetTargetPass(Id("__VOST_Actual_RT_Setter"));
    // Given a target up front, so that the null expected after the mode is switched on is a real
    // change.
    actual->target = finalTarget;
    // The qualified name calls the base game's version directly and bypasses any override in the
    // test game.
    VFinalPass* material = static_cast<VFinalPass*>(env.game->VBaseGame::CreateFinalPassMaterial());
    VRenderableInterface quad;
    quad.material = material;
    renderer->GetOrCreateRenderGroup(Id("__VOST_Final_Group"))->Add(&quad);

    VConfigVarMgr::GetInstance()->RegisterBool(HashedString::None(), Id("HighPerfMode"), true);
    env.game->VBaseGame::ApplyHighPerfMode();
    EXPECT_FALSE(preHud->visible);
    EXPECT_EQ(setter->target, finalTarget);
    EXPECT_EQ(actual->target, nullptr);
    EXPECT_EQ(material->defaultBinding->name, Id("FinalPassTechnique_Fast"));

    // Changing the value does nothing to the passes checked here until the method is called again.
    VConfigVarMgr::GetInstance()->GetVar(HashedString::None(), Id("HighPerfMode"))->value.b = false;
    env.game->VBaseGame::ApplyHighPerfMode();
    EXPECT_TRUE(preHud->visible);
    EXPECT_EQ(setter->target, preHudTarget);
    EXPECT_EQ(material->defaultBinding->name, Id("FinalPassTechnique"));

    // The quad lives on the stack and points at the material, so it leaves the groups before the
    // material is deleted and before the renderer goes.
    renderer->RemoveFromAllRenderGroups(&quad);
    delete material;
    VRenderer::DestroyInstance();
    VStreamMgr::DestroyInstance();
    std::filesystem::remove_all(folder);
}
