// The screen simulation's test fixture: the game started with the build's
// packages on the null platform, and a recorder of what a material answers.
#pragma once

#include "engine/foundation/UserFolder.h"
#include "game/application/CameraEffectsMaterial.h"
#include "game/application/CompositeMaterial.h"
#include "game/application/CrtScreenBaseMaterial.h"
#include "game/application/FadeMaterial.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakPreHudPassMaterial.h"
#include "game/application/HolmakRenderObjects.h"
#include "game/application/NoCrtMaterial.h"
#include "game/application/ScanlinesMaterial.h"
#include "game/application/ScreenMaterial.h"
#include "game/application/ScreenSimQuad.h"
#include "game/application/TunerBackMaterial.h"
#include "game/application/TunerBallMaterial.h"

#include "audio/VAudioMgr.h"
#include "behaviours/EngineRegistration.h"
#include "foundation/EZNode.h"
#include "foundation/TempStringPool.h"
#include "foundation/Timer.h"
#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VStreamMgr.h"
#include "foundation/VTickMgr.h"
#include "input/VInputActionMgr.h"
#include "input/VInputHandler.h"
#include "input/VInputRecorder.h"
#include "menus/VMenuMgr.h"
#include "platform/Clock.h"
#include "platform/null/NullSystem.h"
#include "renderer/RenderPath.h"
#include "renderer/VEffectParam.h"
#include "renderer/VFont.h"
#include "renderer/VGlyphSetMgr.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderPass_SetTarget.h"
#include "renderer/VRenderPass_SetViewport.h"
#include "renderer/VRenderTarget.h"
#include "renderer/VRenderer.h"
#include "renderer/VScreenQuad.h"
#include "renderer/VShaderMgr.h"
#include "renderer/VSpriteBatch.h"
#include "renderer/VTexture.h"
#include "renderer/VTextureMgr.h"
#include "shell/ConfigLookup.h"
#include "shell/StartupRegistrations.h"
#include "shell/VLocMgr.h"
#include "shell/VSequenceMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// A test deriving from ScreenSimGameTest gets a PackagedGame stored as the running app in SetUp,
// may change its fields, then calls Start to bring it up. From there SetFloat and SetBool change
// settings, Ask puts one parameter question to a material through a Recorded setter, and
// PassVisible and GroupVisible look into the live renderer. The singletons behind all this are
// shared by the whole process, so TearDown takes them down again before the next test.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// What a provider set for one parameter.
struct Answer
{
    bool b = false;
    float f = 0.0f;
    platform::Vector4 v;
    platform::Matrix4 m;
    HashedString texture;
    // Tells a provider that set zero or false from one that set nothing, since both leave the
    // values at their defaults.
    int sets = 0;
};

// A setter that keeps what the provider set.
class Recorded : public VEffectParam
{
public:
    explicit Recorded(const char* name) : VEffectParam(0, Id(name), 0, 1, nullptr) {}
    void SetBool(bool value) override
    {
        a.b = value;
        ++a.sets;
    }
    void SetFloat(float value) override
    {
        a.f = value;
        ++a.sets;
    }
    void SetVector(const platform::Vector4& value) override
    {
        a.v = value;
        ++a.sets;
    }
    void SetMatrix(const platform::Matrix4& value) override
    {
        a.m = value;
        ++a.sets;
    }
    void SetTexture(HashedString textureName) override
    {
        a.texture = textureName;
        ++a.sets;
    }
    Answer a;
};

// Returns the answer by value, so it outlives the local setter. A provider that refuses the name
// fails the expectation, but the call still returns, with a default answer unless something was
// set before the refusal.
Answer Ask(VParamProvider& provider, const char* name)
{
    Recorded binding(name);
    EXPECT_TRUE(provider.Provide(&binding, HashedString::None(), &provider)) << name;
    return binding.a;
}

// A null section means the settings outside any section. The assertion leaves just this helper
// when the setting is missing, so the calling test runs on with the failure recorded.
void SetFloat(const char* section, const char* key, float value)
{
    VConfigVar* var = FindConfigVar(section != nullptr ? Id(section) : HashedString::None(), Id(key));
    ASSERT_NE(var, nullptr) << key;
    var->value.f = value;
}

void SetBool(const char* section, const char* key, bool value)
{
    VConfigVar* var = FindConfigVar(section != nullptr ? Id(section) : HashedString::None(), Id(key));
    ASSERT_NE(var, nullptr) << key;
    var->value.b = value;
}

// The game with the build's packages, started to the end of init on the
// null platform. A test may hand it its own render-path document instead of
// the game's.
class PackagedGame : public HolmakGame
{
public:
    void addStreamSources() override
    {
        if (VStreamMgr* streams = VStreamMgr::GetInstance())
        {
            streams->AddPackageSource(VOST_GAME_DIR "/Engine.vpk");
            streams->AddPackageSource(VOST_GAME_DIR "/HolFore.vpk");
        }
    }
    bool DoLogging() const override { return true; }
    // The game's document without the children of the named element's
    // kind "word" (e.g. the groups of one draw pass).
    void CreateRenderPasses() override
    {
        // With no element named, the game's own path is built unchanged.
        if (dropFrom.empty())
        {
            HolmakGame::CreateRenderPasses();
            return;
        }
        // Calls the base class directly, bypassing HolmakGame's version, because the edited
        // document is loaded below in place of the game's.
        VBaseGame::CreateRenderPasses();
        char* bytes = nullptr;
        int64_t size = 0;
        ASSERT_TRUE(VStreamMgr::GetInstance()->ReadFile("RenderPath_Holmak.vdd", &bytes, &size));
        EZNode root;
        const bool read =
            EZNode::ReadDocument(reinterpret_cast<const uint8_t*>(bytes), static_cast<size_t>(size), root);
        // The buffer belongs to this function once read. It is freed before the parse result is
        // asserted, because a failing assertion returns at once and would leak it.
        delete[] bytes;
        ASSERT_TRUE(read);
        // Fails the test when nothing was removed, so a mistyped name cannot pass as the edited
        // document.
        ASSERT_TRUE(Drop(root));
        LoadRenderPathFromNode(root);
    }
    // Searches depth first, ignoring case in names, and stops at the first match that loses a
    // child. A match with no child of that kind returns false without looking below itself, and
    // the search goes on with its siblings.
    bool Drop(EZNode& node)
    {
        if (node.GetValue(Id("Name")).EqualsNoCase(dropFrom.c_str()))
        {
            return node.RemoveChildren(Id(dropWord.c_str())) > 0;
        }
        for (uint32_t i = 0; i < node.GetChildCount(); ++i)
        {
            if (Drop(node.GetChild(i)))
            {
                return true;
            }
        }
        return false;
    }
    // Set both before the render passes are created; later changes do not touch a path already
    // loaded.
    std::string dropFrom;
    std::string dropWord;
};

// A log that cannot be opened reads as empty text, so a test expecting a line fails on its
// content.
std::string ReadLog(const foundationtest::UserFolder& user)
{
    std::FILE* file = std::fopen(user.Path("My Games/Tamberly Solvane Zero/Logs/Log.txt").c_str(), "rb");
    std::string text;
    if (file != nullptr)
    {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        {
            text.append(buffer, n);
        }
        std::fclose(file);
    }
    return text;
}

// Moves on by one character after each hit, so overlapping matches count: "aa" is found twice in
// "aaa".
size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    {
        ++n;
    }
    return n;
}

class ScreenSimGameTest : public ::testing::Test
{
protected:
    // Clears what an earlier test may have left before the new game is stored. The clock is frozen
    // before the timer starts, so the timer begins on stopped time.
    void SetUp() override
    {
        platform::NullSystem::GetNull()->Reset();
        VCoreApp::SetExiting(false);
        VCoreApp::DestroyInstance();
        platform::FreezeClock();
        gTimer.Start();
        HolmakGameHooks::Reset();
        AddStartupRegistration(&RegisterEngineComponents);
        game = new PackagedGame();
        VCoreApp::SetStored(game);
    }

    // Kept apart from SetUp so that a test can first set dropFrom and dropWord or write settings
    // files.
    void Start()
    {
        game->preinit();
        game->init();
        ASSERT_FALSE(game->IsStartupFailed());
        ASSERT_NE(game->GetRenderObjects(), nullptr);
    }

    void TearDown() override
    {
        // The game shuts down while the managers it uses still exist; they are destroyed after it,
        // and the app instance last.
        if (game != nullptr && started)
        {
            game->Exiting();
            game->Shutdown();
        }
        VSequenceMgr::DestroyInstance();
        VLocMgr::DestroyInstance();
        VMenuMgr::DestroyInstance();
        VRenderer::DestroyInstance();
        VInputActionMgr::DestroyInstance();
        VInputHandler::DestroyInstance();
        VInputRecorder::DestroyInstance();
        VAudioMgr::DestroyInstance();
        VTickMgr::DestroyInstance();
        VConfigVarMgr::DestroyInstance();
        TempStringPool::DestroyInstance();
        VCoreApp::DestroyInstance();
        VCoreApp::SetExiting(false);
        platform::ThawClock();
        HolmakGameHooks::Reset();
    }

    // An unknown name fails the expectation as well as returning false, so a test expecting a
    // hidden pass cannot succeed on a misspelling.
    static bool PassVisible(const char* name)
    {
        const VRenderPass_Subpasses* pass = VRenderer::GetExisting()->FindPass(Id(name));
        EXPECT_NE(pass, nullptr) << name;
        return pass != nullptr && pass->visible;
    }
    static bool GroupVisible(const char* name)
    {
        const VRenderGroup* group = VRenderer::GetExisting()->FindRenderGroup(Id(name));
        EXPECT_NE(group, nullptr) << name;
        return group != nullptr && group->visible;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it spans the game's
    // whole run, shutdown included.
    foundationtest::UserFolder user;
    PackagedGame* game = nullptr;
    // Clearing this makes TearDown skip Exiting and Shutdown, for a test whose game was not
    // brought up.
    bool started = true;
};
} // namespace
