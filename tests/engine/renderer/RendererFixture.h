// A renderer on the null device with an application object that logs and
// counts the renderer's calls of its hooks.
#pragma once

#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "platform/Backend.h"
#include "platform/DebugOutput.h"
#include "platform/Window.h"
#include "platform/null/NullGraphicsDevice.h"
#include "platform/null/NullSystem.h"
#include "renderer/VRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Puts a real VRenderer on the null backend so that tests can drive it without a GPU. SetUp
// selects that backend, installs the fixture's own app object as the VCoreApp instance, opens a
// small window and starts capturing debug output. A test then calls Init, which hands a null
// graphics system to the renderer and exposes its device, and judges the outcome from the device's
// recorded calls, the app's counters and the lines of TakeLog. TearDown destroys the renderer
// while the app and the window are still alive.
class RecordingApp : public VCoreApp
{
public:
    bool DoLogging() const override { return true; }
    int32_t GetScreenWidth() const override { return screenWidth; }
    int32_t GetScreenHeight() const override { return screenHeight; }
    float GetScreenOffsetX() const override { return offsetX; }
    float GetScreenOffsetY() const override { return offsetY; }
    platform::Window* GetAppWindow() const override { return window; }
    void OnPreResetRenderer() override { ++preResets; }
    void OnPostResetRenderer() override { ++postResets; }
    void OnLostDevice() override { ++losses; }
    float GetMenuSlideOffset() const override { return slide; }
    bool IsMenuOpen() const override { return menuOpen; }
    float AdjustTopMenuXOffset(float offset) const override { return offset + menuXAdjust; }
    float GetTopMenuYOffset() const override { return menuY; }

    int preResets = 0;
    int postResets = 0;
    int losses = 0;
    int32_t screenWidth = 1280;
    int32_t screenHeight = 720;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float slide = 0.0f;
    bool menuOpen = false;
    float menuXAdjust = 0.0f;
    float menuY = 0.0f;
    platform::Window* window = nullptr;
};

class RendererFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::SetBackendKind(platform::BackendKind::Null);
        platform::NullSystem::GetNull()->Reset();
        VCoreApp::DestroyInstance(); // a bare one an earlier test's log lines made
        // The instance is a member of the fixture, not a heap object, so TearDown has to take it
        // out again before the fixture is destroyed.
        VCoreApp::SetStored(&app);
        platform::WindowDesc desc;
        desc.width = 64;
        desc.height = 32;
        window = platform::CreateWindow(desc);
        app.window = window.get();
        platform::StartDebugCapture();
    }

    void TearDown() override
    {
        VRenderer::DestroyInstance();
        platform::StopDebugCapture();
        VCoreApp::SetStored(nullptr);
        VLog::DestroyInstance();
    }

    // A fresh null system for the next init; the test may configure it first.
    platform::NullGraphicsSystem& NextSystem()
    {
        auto system = std::make_unique<platform::NullGraphicsSystem>();
        // The raw pointer is taken before the move, since the unique_ptr is empty once ownership
        // has passed on.
        nextSystem = system.get();
        VRenderer::SetGraphicsSystemForInit(std::move(system));
        return *nextSystem;
    }

    bool Init(int32_t width = 64, int32_t height = 32)
    {
        // A system the test queued and configured itself is kept. The pointer is not cleared
        // afterwards, so a second Init in one test needs its own NextSystem call to get a fresh
        // system.
        if (nextSystem == nullptr)
        {
            NextSystem();
        }
        bool vsync = true;
        renderer = VRenderer::GetInstance();
        const bool ok = renderer->init(window.get(), width, height, vsync, warnings);
        // Null when the renderer has no device or one of another kind, so check Init's result
        // before using it.
        device = dynamic_cast<platform::NullGraphicsDevice*>(renderer->GetDevice());
        return ok;
    }

    // Log lines written since the last call, without their time stamps.
    std::vector<std::string> TakeLog()
    {
        std::istringstream in(platform::StopDebugCapture());
        platform::StartDebugCapture();
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line))
        {
            // getline strips the line feed alone, so a CRLF ending leaves its carriage return
            // behind.
            if (!line.empty() && line.back() == '\r')
            {
                line.pop_back();
            }
            // The first colon followed by a space ends the stamp: "12:30: ready" gives "ready". A
            // line without one is kept whole.
            const size_t colon = line.find(": ");
            lines.push_back(colon == std::string::npos ? line : line.substr(colon + 2));
        }
        return lines;
    }

    static bool Contains(const std::vector<std::string>& lines, const std::string& line)
    {
        for (const std::string& l : lines)
        {
            if (l == line)
            {
                return true;
            }
        }
        return false;
    }

    RecordingApp app;
    std::unique_ptr<platform::Window> window;
    platform::NullGraphicsSystem* nextSystem = nullptr;
    VRenderer* renderer = nullptr;
    platform::NullGraphicsDevice* device = nullptr;
    VArray<HashedString> warnings;
};
