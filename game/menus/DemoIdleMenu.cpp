// The demo idle prompt.
#include "game/menus/DemoIdleMenu.h"

#include "foundation/VTickMgr.h"
#include "game/application/HolmakGame.h"
#include "game/menus/FrontEndSupport.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuLabel.h"
#include "menus/VMenuMgr.h"

#include <cmath>
#include <string>

// Counts down on the tick manager's passes instead of on menu frames: Tick subtracts the time,
// PostTick acts once when none is left, and the Frame command just refreshes the number. The
// constructor and destructor register and unregister with the same mask, which Tick and PostTick
// test as well. Resume and Cancel close the menus; running out also resets the game world and
// opens the title.
DemoIdleMenu::DemoIdleMenu(float seconds, bool noResume)
{
    groupMask = kTickMask;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, kTickMask);
    }
    // Zero, a negative value and NaN all fail the comparison and take the default.
    remaining = seconds > 0.0f ? seconds : kDefaultSeconds;
    const float scale = frontend::PromptScale();
    if (!noResume)
    {
        auto* resume = new VMenuElement();
        resume->id = frontend::Id("Resume");
        resume->anchorX = 512.0f;
        resume->anchorY = 480.0f;
        resume->anchorMode = 0;
        resume->font = frontend::PromptFont();
        resume->scale = scale;
        resume->SetText(frontend::MenuText("DemoIdleMenu", "Prompt"));
        AddElement(resume);
    }
    else
    {
        // With no Resume to accept and Cancel locked, neither branch of HandleCommand can close
        // the menus.
        cancelLocked = true;
    }
    countdownLabel = new VMenuLabel();
    countdownLabel->id = frontend::Id("Countdown");
    countdownLabel->anchorX = 512.0f;
    countdownLabel->anchorY = 400.0f;
    countdownLabel->anchorMode = 0;
    countdownLabel->font = frontend::PromptFont();
    countdownLabel->scale = scale;
    AddElement(countdownLabel);
    RefreshCountdown();
    AddUnderlay(80.0f, 64.0f);
}

DemoIdleMenu::~DemoIdleMenu()
{
    // The manager was given a pointer to this object, so the registration has to end before the
    // object does.
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, kTickMask);
    }
    groupMask = 0;
}

// Truncates instead of rounding: 15.99 shows 15 and 0.4 shows 0, so the prompt can show 0 for
// nearly a second before it times out. NaN and infinity also count as 0.
VString DemoIdleMenu::CountdownText(const VString& pattern, float remaining)
{
    // The table's text is data: its "%d" is filled in, it is never used as a format.
    const float whole = std::isfinite(remaining) ? std::trunc(remaining) : 0.0f;
    const int64_t seconds = static_cast<int64_t>(std::fmax(std::fmin(whole, 1.0e9f), -1.0e9f));
    return pattern.Replace(VString("%d"), VString(std::to_string(seconds).c_str()));
}

void DemoIdleMenu::RefreshCountdown()
{
    if (countdownLabel != nullptr)
    {
        countdownLabel->SetText(CountdownText(frontend::MenuText("DemoIdleMenu", "Countdown"), remaining));
    }
}

void DemoIdleMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    VMenu::HandleCommand(command, pointer);
    VMenuMgr* menus = VMenuMgr::GetInstance();
    switch (command.code)
    {
    case MenuCommand::Accept:
    {
        const VMenuElement* current = GetSelected();
        if (current != nullptr && current->GetId() == frontend::Id("Resume") && menus != nullptr)
        {
            menus->CloseAll(VMenuMgr::kBackward);
        }
        break;
    }
    case MenuCommand::Cancel:
        if (!cancelLocked && menus != nullptr)
        {
            menus->CloseAll(VMenuMgr::kBackward);
        }
        break;
    case MenuCommand::Frame:
        RefreshCountdown();
        break;
    default:
        break;
    }
}

void DemoIdleMenu::Tick(float dt, uint8_t passMask)
{
    if ((passMask & kTickMask) != 0)
    {
        // Not stopped at zero: after the time-out the value goes negative, and CountdownText turns
        // -1.2 into -1.
        remaining -= dt;
    }
}

void DemoIdleMenu::PostTick(float, uint8_t passMask)
{
    if ((passMask & kTickMask) == 0 || timedOut || remaining > 0.0f)
    {
        return;
    }
    // Once: the count-down keeps running through the out-transition.
    timedOut = true;
    HolmakGame* game = frontend::Game();
    // timedOut is already set, so without a game the attempt is not repeated on later ticks.
    if (game == nullptr)
    {
        return;
    }
    game->ResetGameWorld(true);
    if (VMenuMgr* menus = VMenuMgr::GetInstance())
    {
        menus->CloseAll(VMenuMgr::kBackward);
    }
    // Opened after CloseAll, which would otherwise take the title menu down with the rest.
    frontend::Open(game->CreateTitleMenu());
}
