// HolmakCRTMenu: the CRT settings menu, the player's entry to the screen
// simulation. A spinner switches between the full simulation, none and the
// high-performance picture; a second applies a preset the moment it is shown
// (index -1 the values from before the menu opened, 0 the values being
// edited, 1-5 the packaged presets, 6-8 the user presets); Edit opens the
// tuner. Opening it snapshots the live values and refreshes every preset
// from its file; the tuner pictures show while it exists. It leaves the view
// behind it undarkened while it stands still.
#pragma once

#include "menus/VMenu.h"

#include <cstdint>

class HolmakCRTMenu : public VMenu
{
public:
    static constexpr int32_t kFirstPreset = -1;
    static constexpr int32_t kLastPreset = 8;

    HolmakCRTMenu();
    ~HolmakCRTMenu() override;

    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;
    // Steps the selected spinner by -1 or +1, wrapping; nothing elsewhere.
    void StepSpinner(int32_t direction);
    void ModifyPauseOpacity(float& opacity, bool flag) const override;

    int32_t GetMode() const { return mode; }
    int32_t GetPresetIndex() const { return presetIndex; }
    // The configuration set an index applies (-1 "TempPrev", 0 "Temp", ...).
    static HashedString PresetSet(int32_t index);
    // The loc key an index shows.
    static const char* PresetKey(int32_t index);
    static const char* ModeKey(int32_t mode);

    VMenuElement* editButton = nullptr;
    VMenuElement* simSpinner = nullptr;
    VMenuElement* presetSpinner = nullptr;

private:
    void ShowMode();
    void ShowPreset();

    int32_t mode = 0;
    int32_t presetIndex = 0;
};
