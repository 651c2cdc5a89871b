// DemoIdleMenu: demo mode's kiosk safeguard. It counts down (the given
// seconds, or 15.99 for none) and, unless the player answers "Resume" or
// cancels, ends the game in progress and opens the title menu with its
// press-start prompt, once. Without "Resume" it cannot be cancelled. The
// count-down ticks at every frame start while the menu exists.
#pragma once

#include "foundation/VString.h"
#include "foundation/VTickable.h"
#include "menus/VMenu.h"

#include <cstdint>

class VMenuLabel;

class DemoIdleMenu : public VMenu, public VTickable
{
public:
    static constexpr float kDefaultSeconds = 15.99f;
    static constexpr uint8_t kTickMask = 1;

    DemoIdleMenu(float seconds, bool noResume);
    ~DemoIdleMenu() override;

    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;
    void Tick(float dt, uint8_t passMask) override;
    void PostTick(float dt, uint8_t passMask) override;

    // The table's "Countdown" text with its "%d" replaced by the whole
    // seconds left (truncated toward zero).
    static VString CountdownText(const VString& pattern, float remaining);
    void RefreshCountdown();

    float GetRemaining() const { return remaining; }
    bool HasTimedOut() const { return timedOut; }
    VMenuLabel* GetCountdownLabel() const { return countdownLabel; }

private:
    float remaining = kDefaultSeconds;
    VMenuLabel* countdownLabel = nullptr;
    bool timedOut = false;
};
