// A fresh action manager over a handler whose state blocks the tests write,
// and an application object that counts what the input layer asks of it.
#pragma once

#include "engine/platform/TempFolder.h"
#include "foundation/VCoreApp.h"
#include "input/VDeviceTranslations.h"
#include "input/VInputActionMgr.h"
#include "input/VInputHandler.h"
#include "input/VInputRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace inputtest
{

inline HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

inline std::string EngineForm(std::string path)
{
    for (char& c : path)
    {
        if (c == '/')
        {
            c = '\\';
        }
    }
    return path;
}

class CountingApp : public VCoreApp
{
public:
    void UpdateCursorClip(bool) override { ++cursorClips; }
    bool IsInputBlocked() const override { return blocked; }
    bool IsModalUIActive() const override { return modal; }
    void SetUpDefaultControlBindings() override
    {
        ++defaultsCalls;
        if (defaults)
        {
            defaults();
        }
    }

    int32_t cursorClips = 0;
    int32_t defaultsCalls = 0;
    bool blocked = false;
    bool modal = false;
    std::function<void()> defaults;
};

class ActionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Destroy();
        VCoreApp::DestroyInstance(); // a bare one an earlier test made
        VCoreApp::SetStored(&app);
        handler = VInputHandler::GetInstance();
        mgr = VInputActionMgr::GetInstance();
    }
    void TearDown() override
    {
        Destroy();
        VCoreApp::SetStored(nullptr);
    }
    static void Destroy()
    {
        VInputRecorder::DestroyInstance();
        VInputActionMgr::DestroyInstance();
        VDeviceTranslations::DestroyInstance();
        VInputHandler::DestroyInstance();
    }
    // One device frame: the current block becomes the previous one.
    void Frame()
    {
        handler->previous = handler->current;
    }
    void SetKey(int32_t key, bool down)
    {
        handler->current.keys[key] = down ? 1 : 0;
    }

    CountingApp app;
    VInputHandler* handler = nullptr;
    VInputActionMgr* mgr = nullptr;
};

} // namespace inputtest
