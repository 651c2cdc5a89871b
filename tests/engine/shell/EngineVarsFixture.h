// Test helper: a base game stored as the application object over a fresh
// configuration store, and the teardown of every singleton the engine's
// variables reach.
#pragma once

#include "audio/VAudioMgr.h"
#include "engine/foundation/UserFolder.h"
#include "foundation/TempStringPool.h"
#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VLog.h"
#include "input/VInputHandler.h"
#include "input/VInputRecorder.h"
#include "platform/null/NullWindow.h"
#include "renderer/VRenderer.h"
#include "shell/VBaseGame.h"
#include "shell/VLocMgr.h"

#include <gtest/gtest.h>

namespace shelltest
{

// Exposes the timing block and counts the hooks the variables drive.
class ProbeGame : public VBaseGame
{
public:
    void ApplyHighPerfMode() override { ++highPerfApplied; }
    void OnStartupThrottleReached() override { ++throttleReached; }
    VFrameTiming& Timing() { return mTiming; }

    int highPerfApplied = 0;
    int throttleReached = 0;
};

inline void DestroyEngineSingletons()
{
    VLocMgr::DestroyInstance();
    VRenderer::DestroyInstance();
    VInputHandler::DestroyInstance();
    VInputRecorder::DestroyInstance();
    VAudioMgr::DestroyInstance();
    VConfigVarMgr::DestroyInstance();
    TempStringPool::DestroyInstance();
    VLog::DestroyInstance();
}

template <class Game>
class GameFixture : public ::testing::Test
{
protected:
    GameFixture() : mDisplays(platform::GetNullDisplays())
    {
        VCoreApp::DestroyInstance();
        VCoreApp::SetExiting(false);
        DestroyEngineSingletons();
        game = new Game();
        VCoreApp::SetStored(game);
        game->SetForceLogging(false);
    }
    ~GameFixture() override
    {
        VCoreApp::DestroyInstance();
        VCoreApp::SetExiting(false);
        DestroyEngineSingletons();
        platform::SetNullDisplays(mDisplays);
    }

    // One display of the size, cached as the game's monitor.
    void SetMonitor(int width, int height)
    {
        platform::NullDisplay display;
        display.bounds.right = width;
        display.bounds.bottom = height;
        platform::SetNullDisplays({display});
        game->CachePrimaryMonitor();
    }

    VConfigVarMgr& Mgr() { return *VConfigVarMgr::GetInstance(); }
    VConfigVar* Var(const char* section, const char* key)
    {
        const HashedString s = section != nullptr ? HashedString::FromText(section) : HashedString::None();
        return Mgr().GetVar(s, HashedString::FromText(key));
    }
    // Sets a value as a line of "Config.ini" or a console command would.
    void Parse(const char* section, const char* key, const char* text)
    {
        const HashedString s = section != nullptr ? HashedString::FromText(section) : HashedString::None();
        ASSERT_TRUE(Mgr().ParseValue(s, HashedString::FromText(key), text)) << key;
    }

    // Logs and user folders go below a temporary documents folder.
    foundationtest::UserFolder user;
    Game* game = nullptr;

private:
    std::vector<platform::NullDisplay> mDisplays;
};

} // namespace shelltest
