// CRTTunerPage: one page of the CRT tuner, a column of labelled sliders each
// bound to a screen-simulation variable, with Back at the bottom left and a
// help line at the bottom right that shows the selected row's description.
// Every page is its own class that only builds its rows; Back and Cancel
// close it. Moving a slider writes the live variable at once.
#pragma once

#include "menus/VMenu.h"

#include <cstdint>

class VMenuConfigSlider;
class VMenuLabel;

class CRTTunerPage : public VMenu
{
public:
    // One slider row: its label key (the description key is it + "Desc"),
    // the variable, the curve and the display and store formats.
    struct Row
    {
        const char* label;
        const char* section;
        const char* key;
        float curve;
        const char* display;
        const char* store;
    };

    CRTTunerPage();
    // Adds the page's elements; called once, before the page is opened.
    virtual void Build() = 0;
    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;
    void ModifyPauseOpacity(float& opacity, bool /*flag*/) const override { opacity = 0.0f; }

    // The slider bound to the key, or null.
    VMenuConfigSlider* FindSlider(const char* section, const char* key) const;

    VMenuLabel* helpLabel = nullptr;

protected:
    // Back and the help label.
    void BeginPage();
    // The rows from the page's first row number on, in order; the sliders
    // go to out when given (one per row).
    void AddRows(const Row* rows, int32_t count, VMenuConfigSlider** out = nullptr);
    // The underlay around Back and the help label.
    void EndPage();

private:
    int32_t mRowCount = 0;
};
