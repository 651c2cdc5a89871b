// Shared set-up of the menu framework tests: an application that counts the
// pause requests and places the pointer, a menu that records its events, and
// elements placed by hand (no font, so rectangles are set directly).
#pragma once

#include "foundation/VConfigVarMgr.h"
#include "foundation/VCoreApp.h"
#include "menus/VMenu.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuMgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace menutest
{
class FakeApp : public VCoreApp
{
public:
    void SetPaused(bool paused) override { ++(paused ? pauseOn : pauseOff); }
    void GetMenuPointer(float& x, float& y) const override
    {
        x = pointerX;
        y = pointerY;
    }
    bool DoLogging() const override { return true; }

    int32_t pauseOn = 0;
    int32_t pauseOff = 0;
    float pointerX = 0.0f;
    float pointerY = 0.0f;
};

inline const char* EventName(MenuCommand code)
{
    switch (code)
    {
    case MenuCommand::Opened: return "Opened";
    case MenuCommand::Closed: return "Closed";
    case MenuCommand::Uncovered: return "Uncovered";
    case MenuCommand::OutDone: return "OutDone";
    case MenuCommand::InDone: return "InDone";
    case MenuCommand::Covered: return "Covered";
    case MenuCommand::Activated: return "Activated";
    case MenuCommand::Released: return "Released";
    case MenuCommand::Accept: return "Accept";
    case MenuCommand::Cancel: return "Cancel";
    case MenuCommand::NavUp: return "NavUp";
    case MenuCommand::NavDown: return "NavDown";
    case MenuCommand::NavLeft: return "NavLeft";
    case MenuCommand::NavRight: return "NavRight";
    case MenuCommand::NavNext: return "NavNext";
    case MenuCommand::InputBegin: return "InputBegin";
    case MenuCommand::InputEnd: return "InputEnd";
    case MenuCommand::Pointer: return "Pointer";
    default: return "?";
    }
}

// Writes "<name>:<event>" for every command but Frame into the shared log;
// onFrame and onEvent let a test act from inside a handler.
class RecordingMenu : public VMenu
{
public:
    RecordingMenu(std::string menuName, std::vector<std::string>& sharedLog, bool fadesDimOut = false)
        : name(std::move(menuName)), log(sharedLog), dimOut(fadesDimOut)
    {
    }
    ~RecordingMenu() override { log.push_back(name + ":deleted"); }

    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override
    {
        if (command.code == MenuCommand::Frame)
        {
            ++frames;
            if (onFrame)
            {
                onFrame();
            }
        }
        else
        {
            log.push_back(name + ":" + EventName(command.code));
            if (onEvent)
            {
                onEvent(command.code);
            }
        }
        VMenu::HandleCommand(command, pointer);
    }
    bool FadesDimOut() const override { return dimOut; }

    std::string name;
    std::vector<std::string>& log;
    bool dimOut = false;
    int32_t frames = 0;
    std::function<void()> onFrame;
    std::function<void(MenuCommand)> onEvent;
};

// An element placed by its rectangle, its anchor at the centre.
inline VMenuElement* PlacedElement(float cx, float cy, float w = 100.0f, float h = 40.0f)
{
    auto* element = new VMenuElement();
    element->anchorX = cx;
    element->anchorY = cy;
    element->width = w;
    element->height = h;
    element->left = cx - w / 2.0f;
    element->top = cy - h / 2.0f;
    return element;
}

class MenuFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = VCoreApp::GetStored();
        VCoreApp::SetStored(&app);
        mgr = VMenuMgr::GetInstance();
        ASSERT_NE(mgr, nullptr);
    }
    void TearDown() override
    {
        VMenuMgr::DestroyInstance();
        VConfigVarMgr::DestroyInstance();
        VCoreApp::SetStored(previous);
    }

    // Opens and runs updates until the menu has come in.
    void OpenAndSettle(VMenu* menu)
    {
        ASSERT_TRUE(mgr->OpenMenu(menu));
        Step(0.0f);
        Step(1.0f);
    }
    void Step(float advance)
    {
        now += advance;
        mgr->Update(now);
    }

    FakeApp app;
    VCoreApp* previous = nullptr;
    VMenuMgr* mgr = nullptr;
    float now = 10.0f;
    std::vector<std::string> log;
};
} // namespace menutest
