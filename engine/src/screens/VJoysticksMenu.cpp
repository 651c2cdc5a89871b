// The joysticks menu.
#include "screens/VJoysticksMenu.h"

#include "foundation/VConfigVarMgr.h"
#include "input/VInputHandler.h"
#include "menus/VMenuCreators.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuLabel.h"
#include "menus/VMenuMgr.h"
#include "menus/VMenuUnderlay.h"
#include "screens/ScreenSupport.h"
#include "shell/VBaseGame.h"

#include <cmath>

namespace
{
// Shows the known controllers and the glyph set, and applies what the player picks to the input
// handler and the Input settings. Build is where the elements are made: it reads the device list
// and the settings afresh, and both a glyph change and a device choice end by calling it again.
// HandleCommand knows Back and the device rows by position, so the order in which Build adds
// elements has to agree with kBack and kFirstDevice; the spinner and the wizard go by id.
const char* const kSection = "JoysticksMenu";
// Runs parallel to kGlyphKeys: glyphSetIndex picks the stored value here and the text key there,
// so both need the same order.
const char* const kGlyphSets[4] = {"", "xbox", "ps", "gen"};
const char* const kGlyphKeys[4] = {"Glyphs_Def", "Glyphs_Xbox", "Glyphs_PS", "Glyphs_Gen"};

// Gives null when the manager or the variable is missing or the type differs, so a caller that
// gets a pointer may read the value as the type it asked for.
VConfigVar* InputVar(const char* key, VConfigVarType type)
{
    VConfigVarMgr* config = VConfigVarMgr::GetInstance();
    VConfigVar* var =
        config != nullptr ? config->GetVar(HashedString::FromText("Input"), HashedString::FromText(key)) : nullptr;
    return var != nullptr && var->type == type ? var : nullptr;
}

VString IdText(HashedString id)
{
    const char* text = id.GetText();
    return VString(text != nullptr ? text : "");
}

// Sets a least width: a panel 700 wide grows to 960, one of 1100 stays. Layout runs again at the
// end because the anchor and its mode change after the first call.
void Widen(VMenuUnderlay* panel)
{
    if (panel == nullptr)
    {
        return;
    }
    panel->width = std::fmax(panel->width, 960.0f);
    panel->Layout();
    panel->anchorX = 512.0f;
    panel->anchorMode = 0;
    panel->Layout();
}
} // namespace

// The input restart has to come before Build, which copies the handler's device list.
VJoysticksMenu::VJoysticksMenu()
{
    if (VBaseGame* game = VBaseGame::GetInstance())
    {
        // Lists the controllers plugged in now.
        game->ShutdownInput();
        game->InitInput();
    }
    Build(true);
}

VJoysticksMenu::~VJoysticksMenu() = default;

// Replaces the elements, so a pointer to one taken before the call must not be used after it. With
// initial false the new elements are also made visible, as the menu is then already in use.
void VJoysticksMenu::Build(bool initial)
{
    DeleteElements();
    DeleteUnderlays();
    VArray<VInputDevice> devices;
    // Without an input handler this stays -1 and the list stays empty, so the loop below makes
    // just the None row and marks it.
    int32_t selectedDevice = -1;
    const VInputHandler* input = VInputHandler::GetExisting();
    if (input != nullptr)
    {
        input->CopyDeviceList(devices);
        selectedDevice = input->selectedDevice;
    }

    AddElement(screens::NewButtonAt(512.0f, 672.0f, 7, screens::MenuText(kSection, "Back"), 1.0f));

    // Index 0 stands when the variable is missing or holds a name that the loop does not match.
    glyphSetIndex = 0;
    if (const VConfigVar* glyphs = InputVar("GlyphSet", VConfigVarType::String))
    {
        const HashedString chosen = glyphs->GetString();
        for (int32_t i = 1; i < 4; ++i)
        {
            if (chosen == HashedString::FromText(kGlyphSets[i]))
            {
                glyphSetIndex = i;
            }
        }
    }
    const VString spinText = (VString("< ") + screens::MenuText(kSection, "GlyphSet") + ": " +
                              screens::MenuText(kSection, kGlyphKeys[glyphSetIndex]) + " >")
                                 .ExpandImageTokens();
    VMenuElement* spinner = screens::NewButtonAt(512.0f, 532.0f, 7, spinText, 1.0f);
    spinner->kind = VMenuElement::kSpinner;
    spinner->id = HashedString::FromText("Spinner_Override");
    AddElement(spinner);

    VMenuElement* wizard = screens::NewButtonAt(512.0f, 602.0f, 7, screens::MenuText(kSection, "Wizard"), 1.0f);
    wizard->id = HashedString::FromText("Wizard");
    AddElement(wizard);

    const VConfigVar* showIds = InputVar("ShowDeviceGUIDs", VConfigVarType::Bool);
    const VString selectedMark = screens::MenuText(kSection, "Selected") + " ";
    // Runs one round past the devices; that round makes the None row. With two devices the rows
    // are elements 3, 4 and 5.
    for (uint32_t i = 0; i <= devices.count; ++i)
    {
        // The row's element number, which also gives its height: the first device has e = 3 and
        // sits at 96 + 2 * 36.4 = 168.8, the next at 205.2.
        const auto e = static_cast<float>(kFirstDevice + static_cast<int32_t>(i));
        VString text;
        bool isSelected = false;
        if (i < devices.count)
        {
            const VInputDevice& device = devices[i];
            text = input->GetDeviceDisplayName(device);
            if (showIds != nullptr && showIds->value.b)
            {
                text += VString(" (") + IdText(device.glyphSet) + ", " + IdText(device.deviceId) + ")";
            }
            isSelected = static_cast<int32_t>(i) == selectedDevice;
        }
        else
        {
            text = screens::MenuText(kSection, "None");
            // An index beyond the list counts as none too, so exactly one row carries the mark.
            isSelected = selectedDevice < 0 || selectedDevice >= static_cast<int32_t>(devices.count);
        }
        if (isSelected)
        {
            text = selectedMark + text;
        }
        AddElement(screens::NewButtonAt(96.0f, 96.0f + (e - 1.0f) * kRowSpacing, 1, text, 0.65f));
    }
    // Added after the rows so that it does not shift their element numbers, yet it still falls
    // into their panel below.
    AddElement(screens::NewLabel(96.0f, 96.0f, 1, screens::MenuText(kSection, "Devices"), 1.0f));

    VArray<VMenuElement*> rows;
    VArray<VMenuElement*> controls;
    for (uint32_t i = 0; i < elements.count; ++i)
    {
        (i < static_cast<uint32_t>(kFirstDevice) ? controls : rows).Add(elements[i]);
    }
    Widen(BuildUnderlay(rows, 80.0f, 64.0f));
    Widen(BuildUnderlay(controls, 80.0f, 64.0f));
    if (!initial)
    {
        SetVisible(true);
    }
}

// Steps past either end wrap to the other: 3 and +1 give 0, 0 and -1 give 3. Larger steps are not
// carried round.
void VJoysticksMenu::CycleGlyphSet(int32_t delta)
{
    glyphSetIndex += delta;
    if (glyphSetIndex < 0)
    {
        glyphSetIndex = 3;
    }
    else if (glyphSetIndex > 3)
    {
        glyphSetIndex = 0;
    }
    // Stored before the rebuild, because Build works out glyphSetIndex again from this variable.
    if (VConfigVar* glyphs = InputVar("GlyphSet", VConfigVarType::String))
    {
        glyphs->SetString(HashedString::FromText(kGlyphSets[glyphSetIndex]));
    }
    Build(false);
}

void VJoysticksMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    VMenu::HandleCommand(command, pointer);
    // Read after the base class has handled the command, which may move the selection, and before
    // a rebuild replaces the element.
    const VMenuElement* current = GetSelected();
    const bool onSpinner = current != nullptr && current->GetId() == HashedString::FromText("Spinner_Override");
    // Put back after a rebuild, so the cursor stays on the row the player was using.
    const int32_t keep = selected;
    switch (command.code)
    {
    case MenuCommand::NavLeft:
    case MenuCommand::NavRight:
        if (onSpinner)
        {
            CycleGlyphSet(command.code == MenuCommand::NavLeft ? -1 : 1);
            selected = keep;
        }
        break;
    case MenuCommand::Accept:
    {
        if (current != nullptr && current->GetId() == HashedString::FromText("Wizard"))
        {
            screens::OpenScreen(VMenuCreators::Create(EngineMenu::JoystickWizard));
            break;
        }
        if (selected == kBack)
        {
            if (VMenuMgr* menus = VMenuMgr::GetExisting())
            {
                menus->CloseMenu();
            }
            break;
        }
        if (selected >= kFirstDevice)
        {
            VInputHandler* input = VInputHandler::GetExisting();
            VBaseGame* game = VBaseGame::GetInstance();
            if (input != nullptr)
            {
                // The None row passes an index one past the last device: with two devices, row 5
                // gives 2.
                input->SelectController(selected - kFirstDevice, game != nullptr ? game->GetWindow() : nullptr);
                if (VConfigVar* controller = InputVar("Controller", VConfigVarType::String))
                {
                    controller->SetString(input->GetCurrentDeviceId());
                }
                // Tests what the handler ended up with, not which row was picked.
                if (input->selectedDevice < 0)
                {
                    if (VConfigVar* preferred = InputVar("UsePreferredController", VConfigVarType::Bool))
                    {
                        preferred->SetBool(false);
                    }
                }
            }
            Build(false);
            selected = keep;
            break;
        }
        if (onSpinner)
        {
            CycleGlyphSet(1);
            selected = keep;
        }
        break;
    }
    default:
        break;
    }
}
