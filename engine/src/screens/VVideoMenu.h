// VVideoMenu: resolution, windowed or full-screen mode and vertical sync,
// with ways on to the brightness and colour-blindness menus.
//
// The choices live in the menu while it is open; nothing touches the display
// while the player browses. Leaving after any left or right step asks for
// confirmation: "Yes" applies every video option at once (the anti-aliasing
// level and the rotation as they were when the menu opened), "No" drops the
// choices, "Cancel" returns to the menu.
#pragma once

#include "menus/VMenu.h"

#include <cstdint>

// Closes the top menu; the argument is ignored. A confirmation's or notice's
// callback that leaves the menu below it too.
void CloseTopMenu(void* userData);
// Euclid's algorithm.
uint32_t GreatestCommonDivisor(uint32_t a, uint32_t b);

class VVideoMenu : public VMenu
{
public:
    VVideoMenu();
    ~VVideoMenu() override;

    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;
    void Adjust(int32_t direction);
    // The listed mode equal to the current one, else the largest below it,
    // else the first.
    void SelectCurrentMode();
    VString GetModeText() const;
    void Close();
    // The confirmation's "Yes"; userData is the video menu.
    static void OnConfirmApply(void* userData);

    // "< Resolution: WxH (ratio) >" with the ratio reduced, 8:5 shown as
    // 16:10 and the 1366/1360 by 768 modes as "~16:9".
    static VString FormatModeText(const VString& title, uint32_t width, uint32_t height);

    bool changed = false;
    int32_t modeIndex = 0;
    int32_t windowing = 0;
    int32_t antialias = 0;
    bool vsync = false;
    int32_t tate = 0;

private:
    VString WindowingText() const;
    VString VSyncText() const;
    void Rebuild(int32_t index, const VString& text);
};
