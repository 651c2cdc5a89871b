// VJoystickWizardMenu: teaches the engine how the selected controller is
// wired. It asks for the 24 controls of a standard pad in a fixed order,
// showing each control's glyphs, and takes the next input of the controller
// as the answer; keyboard and mouse never answer. When every control is
// answered it rewrites the controller's translation record with one pair per
// control whose answer differs from the standard input. Escape cancels and
// leaves the record alone; Backspace keeps the standard input for one
// control. Without a selected controller nothing is written.
//
// While it exists the console key is suppressed and Cancel is left to it.
#pragma once

#include "foundation/VArray.h"
#include "foundation/VString.h"
#include "input/BindingDesc.h"
#include "menus/VMenu.h"

#include <cstdint>

class VMenuLabel;

struct WizardStep
{
    VString name;           // the control's glyph name
    int32_t promptKind = 1; // 1 press a button, 2 move an axis
    BindingDesc defInput;
};

// An axis descriptor of the mouse (axes 1 to 3).
bool IsMouseAxis(const BindingDesc& desc);

class VJoystickWizardMenu : public VMenu
{
public:
    static constexpr int32_t kStepCount = 24;
    static constexpr float kRepeatGuard = 0.2f;

    VJoystickWizardMenu();
    ~VJoystickWizardMenu() override;

    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;
    void UpdateGuideTexts();
    // Writes the translation (when a controller is selected) and closes.
    void Finish();

    // The step table of a pad (true) or a plain joystick (false).
    static void FillSteps(VArray<WizardStep>& out, bool pad);

    VArray<WizardStep> steps;
    VArray<BindingDesc> captured;
    int32_t stepIndex = 0;
    bool done = false;
    float repeatGuard = kRepeatGuard;
    VMenuLabel* guideLabel = nullptr;
    VMenuLabel* glyphLabel = nullptr;
    VString footerText;

private:
    bool IsValidStep() const { return stepIndex >= 0 && static_cast<uint32_t>(stepIndex) < steps.count; }
    void Answer(const BindingDesc& input);
    void OnFrame();
};
