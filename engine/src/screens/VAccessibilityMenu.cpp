// The accessibility menu.
#include "screens/VAccessibilityMenu.h"

#include "foundation/VConfigVarMgr.h"
#include "menus/VMenuConfigSlider.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuLabel.h"
#include "menus/VMenuMgr.h"
#include "screens/CalibrationPreview.h"
#include "screens/ScreenSupport.h"
#include "shell/VBaseGame.h"

#include <string>

namespace
{
// Builds a menu of a type spinner and four sliders over a preview picture. The constructor reads
// the type variable into colorBlindType; from then on ChangeType moves that copy, writes it to the
// variable, tells the configuration manager and reads the variable back for the spinner's text.
// HandleCommand lets the base menu act first, then sends left, right and Accept to ChangeType, and
// switches the preview as the menu is opened, covered, uncovered or closed.
const char* const kSection = "AccessibilityMenu";

VConfigVar* TypeVar()
{
    VConfigVarMgr* config = VConfigVarMgr::GetInstance();
    VConfigVar* var = config != nullptr ? config->GetVar(HashedString::FromText("Accessibility"),
                                                         HashedString::FromText("ColorBlindType"))
                                        : nullptr;
    // A variable of another type counts as missing, since the callers read and write value.i.
    return var != nullptr && var->type == VConfigVarType::Int ? var : nullptr;
}

void SetSelectable(VMenuConfigSlider* slider, bool on)
{
    if (slider != nullptr)
    {
        slider->selectable = on;
    }
}
} // namespace

VString VAccessibilityMenu::TypeText(int32_t type)
{
    // Type 2 looks up the key "Mode2", whose text follows the one for "Mode" and a colon.
    const std::string key = "Mode" + std::to_string(type);
    return VString("< ") + screens::MenuText(kSection, "Mode") + ": " + screens::MenuText(kSection, key.c_str()) +
           " >";
}

VAccessibilityMenu::VAccessibilityMenu()
{
    float aspect = 0.0f;
    preview = calibrationpreview::CreatePreview(aspect);

    AddElement(screens::NewButtonAt(80.0f, 680.81f, 4, screens::MenuText("BrightnessMenu", "Back"), 0.65f));
    struct Row
    {
        float y;
        const char* key;
        const char* label;
    };
    // The order matters: the first two rows are picked out below as the correction and simulation
    // sliders.
    static const Row rows[] = {
        {571.6f, "ColorBlindCorrection", "Correction"},
        {608.0f, "ColorBlindSimulation", "Simulation"},
        {644.4f, "ScreenShake", "ScreenShake"},
        {680.8f, "Flashing", "Flashing"},
    };
    VMenuConfigSlider* sliders[4] = {};
    for (int32_t i = 0; i < 4; ++i)
    {
        sliders[i] = AddConfigSlider(624.0f, rows[i].y, 0.5f, 0.5f, 1.0f, HashedString::FromText("Accessibility"),
                                     HashedString::FromText(rows[i].key), screens::MenuText(kSection, rows[i].label),
                                     VString(), nullptr, VString("%+.2f"), VString("%+.2f"));
    }
    correction = sliders[0];
    simulation = sliders[1];

    const VConfigVar* type = TypeVar();
    colorBlindType = type != nullptr ? type->value.i : 0;
    spinner = screens::NewButtonAt(80.0f, 571.59f, 4, TypeText(colorBlindType), 0.65f);
    spinner->kind = VMenuElement::kSpinner;
    spinner->id = HashedString::FromText("Spinner_Mode");
    AddElement(spinner);

    const VBaseGame* game = VBaseGame::GetInstance();
    // Without a game the effects count as allowed, so the rows stay selectable.
    const bool effects = game == nullptr || game->AllowsEffects();
    spinner->selectable = effects;
    SetSelectable(correction, effects);
    SetSelectable(simulation, effects);

    screens::WidenPanel(AddUnderlay(80.0f, 64.0f));
    underlays.Add(calibrationpreview::NewFrame(aspect));
}

VAccessibilityMenu::~VAccessibilityMenu()
{
    // The preview is held by this pointer and not in the element or underlay lists, so it is
    // destroyed here.
    calibrationpreview::DestroyPreview(preview);
}

void VAccessibilityMenu::ChangeType(int32_t delta)
{
    // Left and right arrive here whichever row is selected, and moving a slider must not change
    // the type as well.
    if (spinner == nullptr || GetSelected() != spinner)
    {
        return;
    }
    colorBlindType += delta;
    if (VConfigVar* var = TypeVar())
    {
        if (var->value.i != colorBlindType)
        {
            var->value.i = colorBlindType;
            if (VConfigVarMgr* config = VConfigVarMgr::GetInstance())
            {
                config->NotifyChanged(*var);
            }
        }
        // The step above has no bounds, so 4 + 1 is written as 5. Reading the variable back after
        // the notification takes over the value it holds by then, so the spinner's text and the
        // variable agree.
        colorBlindType = var->value.i;
    }
    spinner->SetText(TypeText(colorBlindType));
}

void VAccessibilityMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    VMenu::HandleCommand(command, pointer);
    switch (command.code)
    {
    case MenuCommand::NavLeft:
        ChangeType(-1);
        break;
    case MenuCommand::NavRight:
        ChangeType(1);
        break;
    case MenuCommand::Accept:
        if (GetSelected() == spinner)
        {
            ChangeType(1);
        }
        else if (selected == 0)
        {
            // Element 0 is the Back button, because the constructor adds it first.
            if (VMenuMgr* menus = VMenuMgr::GetExisting())
            {
                menus->CloseMenu();
            }
        }
        break;
    case MenuCommand::Opened:
    case MenuCommand::Uncovered:
        calibrationpreview::ShowPreview(preview, true);
        break;
    case MenuCommand::Closed:
    case MenuCommand::Covered:
        calibrationpreview::ShowPreview(preview, false);
        break;
    default:
        break;
    }
}
