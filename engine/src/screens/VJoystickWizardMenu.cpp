// The joystick set-up wizard.
#include "screens/VJoystickWizardMenu.h"

#include "foundation/VCoreApp.h"
#include "input/VDeviceTranslations.h"
#include "input/VInputActionMgr.h"
#include "input/VInputHandler.h"
#include "menus/MenuQuads.h"
#include "menus/VMenuLabel.h"
#include "menus/VMenuMgr.h"
#include "renderer/VTextDrawArgs.h"
#include "screens/ScreenSupport.h"
#include "shell/VBaseGame.h"

namespace
{
// Walks through a table of controls and records which input the user gives for each. The
// constructor restarts input, fills the steps and sizes the captured list to match. From then on
// each Frame command runs OnFrame, which filters the new input and passes it to Answer; Answer
// stores it, advances stepIndex and calls Finish after the last step. Steps and captured share one
// index, and done stops further input once the wizard has finished or been cancelled.
constexpr uint8_t kScanEscape = 1;
constexpr uint8_t kScanBackspace = 14;

VString WizardText(const char* key)
{
    return screens::MenuText("JoysticksMenu", key);
}

VMenuLabel* NewLabel(float x, float y, float factor, const VString& text)
{
    auto* label = new VMenuLabel();
    label->anchorX = x;
    label->anchorY = y;
    label->anchorMode = 2;
    label->font = VMenu::GetFont();
    label->scale = VMenu::TextScale(factor);
    label->SetText(text);
    return label;
}

// Needs the key up in the previous frame, so holding Backspace answers one step and does not run
// through the rest. Without an input handler it is false.
bool NewlyPressed(uint8_t key)
{
    const VInputHandler* input = VInputHandler::GetExisting();
    return input != nullptr && input->current.keys[key] != 0 && input->previous.keys[key] == 0;
}

// One control with its standard input on both kinds of device; FillSteps keeps the one that
// applies.
struct StepRow
{
    const char* name;
    int32_t promptKind;
    BindingDesc pad;
    BindingDesc joystick;
};
} // namespace

bool IsMouseAxis(const BindingDesc& desc)
{
    return desc.kind == BindingDesc::kAxis && desc.input >= AxisInput::MouseX && desc.input <= AxisInput::MouseZ;
}

void VJoystickWizardMenu::FillSteps(VArray<WizardStep>& out, bool pad)
{
    using namespace DefaultBinding;
    // The row order is the order of asking. The array has a fixed size, so a missing row would
    // still compile and leave an entry with a null name; change kStepCount together with the rows.
    const StepRow rows[kStepCount] = {
        {"a", 1, Pad(0x1000), Joy(1)},
        {"b", 1, Pad(0x2000), Joy(2)},
        {"x", 1, Pad(0x4000), Joy(0)},
        {"y", 1, Pad(0x8000), Joy(3)},
        {"dp_up", 1, Pad(0x0001), Minus(AxisInput::JoyPOVHatY)},
        {"dp_down", 1, Pad(0x0002), Plus(AxisInput::JoyPOVHatY)},
        {"dp_left", 1, Pad(0x0004), Minus(AxisInput::JoyPOVHatX)},
        {"dp_right", 1, Pad(0x0008), Plus(AxisInput::JoyPOVHatX)},
        {"lb", 1, Pad(0x0100), Joy(4)},
        {"rb", 1, Pad(0x0200), Joy(5)},
        {"lt", 1, Plus(AxisInput::XboxLT), Joy(6)},
        {"rt", 1, Plus(AxisInput::XboxRT), Joy(7)},
        {"lsy-", 2, Minus(AxisInput::XboxLSY), Minus(AxisInput::JoyPosX + 1)},
        {"lsy+", 2, Plus(AxisInput::XboxLSY), Plus(AxisInput::JoyPosX + 1)},
        {"lsx-", 2, Minus(AxisInput::XboxLSX), Minus(AxisInput::JoyPosX)},
        {"lsx+", 2, Plus(AxisInput::XboxLSX), Plus(AxisInput::JoyPosX)},
        {"rsy-", 2, Minus(AxisInput::XboxRSY), Minus(9)},
        {"rsy+", 2, Plus(AxisInput::XboxRSY), Plus(9)},
        {"rsx-", 2, Minus(AxisInput::XboxRSX), Minus(6)},
        {"rsx+", 2, Plus(AxisInput::XboxRSX), Plus(6)},
        {"lsb", 1, Pad(0x0040), Joy(10)},
        {"rsb", 1, Pad(0x0080), Joy(11)},
        {"back", 1, Pad(0x0020), Joy(8)},
        {"start", 1, Pad(0x0010), Joy(9)},
    };
    out.RemoveAll();
    for (const StepRow& row : rows)
    {
        WizardStep step;
        step.name = VString(row.name);
        step.promptKind = row.promptKind;
        // For "lt" a pad gets the positive XboxLT axis and a plain joystick gets button 6.
        step.defInput = pad ? row.pad : row.joystick;
        out.Add(step);
    }
}

VJoystickWizardMenu::VJoystickWizardMenu()
{
    VBaseGame* game = VBaseGame::GetInstance();
    if (game != nullptr)
    {
        game->SetConsoleHotkeySuppressed(true);
        // Input restarts before the handler is read below, so the choice of table rests on the
        // slot selected after the restart.
        game->ShutdownInput();
        game->InitInput();
    }
    cancelLocked = true;

    guideLabel = NewLabel(512.0f, 128.0f, 1.0f, VString("[guide]"));
    AddElement(guideLabel);
    AddElement(NewLabel(512.0f, 320.0f, 0.65f, WizardText("WizardGuide3").UnescapeNewlines()));
    glyphLabel = NewLabel(512.0f, 224.0f, 1.0f, VString("[glyph]"));
    AddElement(glyphLabel);
    footerText = WizardText("WizardGuide4").UnescapeNewlines();

    const VInputHandler* input = VInputHandler::GetExisting();
    // A selected XInput slot picks the pad table; a negative slot or no handler picks the joystick
    // one.
    FillSteps(steps, input != nullptr && input->selectedXInputSlot >= 0);
    BindingDesc none;
    for (uint32_t i = 0; i < steps.count; ++i)
    {
        // One empty entry per step, so Answer can store by index.
        captured.Add(none);
    }
    repeatGuard = kRepeatGuard;
    stepIndex = 0;
    done = false;
    // Writes to both labels and reads the current step, so it has to come after they are set up.
    UpdateGuideTexts();
    AddUnderlay(80.0f, 64.0f);
}

VJoystickWizardMenu::~VJoystickWizardMenu()
{
    // Never makes a game object on the way out.
    if (auto* game = dynamic_cast<VBaseGame*>(VCoreApp::GetStored()))
    {
        game->SetConsoleHotkeySuppressed(false);
    }
}

void VJoystickWizardMenu::UpdateGuideTexts()
{
    // True after the last answer, when stepIndex equals the step count; both labels are then
    // emptied.
    if (!IsValidStep())
    {
        guideLabel->SetText(VString());
        glyphLabel->SetText(VString());
        return;
    }
    const WizardStep& step = steps[static_cast<uint32_t>(stepIndex)];
    const VString kind = WizardText(step.promptKind == 2 ? "WizardGuide1_Axis" : "WizardGuide1_Button");
    guideLabel->SetText(WizardText("WizardGuide1").Replace(VString("%s"), kind));
    // ":no" keeps each glyph in its own set whatever the selected controller.
    const VString glyphs = VString("<img>xbox:") + step.name + ":no<img> " + WizardText("WizardGuide2") +
                           " <img>ps:" + step.name + ":no<img>";
    glyphLabel->SetText(glyphs.ExpandImageTokens());
}

// The caller makes sure the step is valid. The answer is stored before the index moves on, so
// OnFrame can compare the next input with the entry at stepIndex - 1. After the 24th answer the
// index is 24 and the wizard finishes.
void VJoystickWizardMenu::Answer(const BindingDesc& input)
{
    captured[static_cast<uint32_t>(stepIndex)] = input;
    ++stepIndex;
    UpdateGuideTexts();
    if (static_cast<uint32_t>(stepIndex) >= steps.count)
    {
        Finish();
    }
}

void VJoystickWizardMenu::Finish()
{
    // Set first, so a frame that still arrives during or after closing takes no more answers.
    done = true;
    const VInputHandler* input = VInputHandler::GetExisting();
    VDeviceTranslations* translations = VDeviceTranslations::GetInstance();
    // Without a controller the record would be the one of vendor and
    // product 0, which belongs to no device.
    if (input != nullptr && input->GetSelectedDevice() != nullptr && translations != nullptr)
    {
        // The old pairs go first, so the record holds nothing but this run's answers.
        translations->ClearCurrent();
        translations->SetCurrentName();
        for (uint32_t i = 0; i < steps.count; ++i)
        {
            // If "a" on a pad is answered with button 0x2000, the pair is 0x1000 with 0x2000. An
            // answer equal to the standard input adds no pair, so a controller wired as expected
            // ends with an empty list.
            if (BindingDesc::Differs(captured[i], steps[i].defInput))
            {
                translations->AddPair(steps[i].defInput, captured[i]);
            }
        }
        if (VInputActionMgr* actions = VInputActionMgr::GetExisting())
        {
            // Runs after the last pair is added, so the refresh comes when the record is complete.
            actions->RefreshBindings();
        }
    }
    if (VMenuMgr* menus = VMenuMgr::GetExisting())
    {
        menus->CloseMenu();
    }
}

void VJoystickWizardMenu::OnFrame()
{
    VTextDrawArgs footer;
    float sx = 1.0f;
    float sy = 1.0f;
    // Turns the two factors into pixels per menu unit, by which the position, text scale and box
    // below are multiplied.
    menuquads::MenuUnitsToPixels(sx, sy);
    footer.text = footerText;
    footer.x = 128.0f * sx;
    footer.y = 576.0f * sy;
    footer.scaleX = 0.5f * sx;
    footer.scaleY = 0.5f * sy;
    footer.boxWidth = 768.0f * sx;
    footer.boxHeight = 2000.0f * sy;
    footer.Draw(GetFont());

    if (const VBaseGame* game = VBaseGame::GetInstance())
    {
        // May run below zero, which is harmless because it is just tested for being above zero.
        repeatGuard -= game->GetTiming().trueFrameDelta;
    }
    if (done)
    {
        return;
    }
    // Checked ahead of every answer, so Escape in the same frame as a controller input cancels.
    if (NewlyPressed(kScanEscape))
    {
        done = true;
        if (VMenuMgr* menus = VMenuMgr::GetExisting())
        {
            menus->CloseMenu();
        }
        return;
    }
    if (!IsValidStep())
    {
        return;
    }
    if (NewlyPressed(kScanBackspace))
    {
        // Storing the standard input means Finish sees no difference and adds no pair for this
        // control.
        Answer(steps[static_cast<uint32_t>(stepIndex)].defInput);
        return;
    }
    BindingDesc input;
    if (!CaptureNewBinding(input))
    {
        return;
    }
    // Dropped before the guard is touched, so a mouse move or key press neither answers nor
    // restarts the wait.
    if (IsMouseAxis(input) ||
        (input.kind == BindingDesc::kButton &&
         (input.input == ButtonInput::Keyboard || input.input == ButtonInput::Mouse)))
    {
        return;
    }
    // Always false on the first step, which has no earlier answer, so any input in the first 0.2 s
    // is ignored there.
    const bool differsFromLast =
        stepIndex > 0 && BindingDesc::Differs(input, captured[static_cast<uint32_t>(stepIndex - 1)]);
    // Keeps one press from answering two steps. The same input 0.1 s after the last answer is
    // dropped, a different one is taken at once, and after 0.2 s the same input counts again.
    if (repeatGuard > 0.0f && !differsFromLast)
    {
        return;
    }
    repeatGuard = kRepeatGuard;
    Answer(input);
}

void VJoystickWizardMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    VMenu::HandleCommand(command, pointer);
    if (command.code == MenuCommand::Opened)
    {
        selected = 0;
        NotifySelected();
    }
    else if (command.code == MenuCommand::Frame)
    {
        OnFrame();
    }
}
