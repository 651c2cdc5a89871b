// The text entry menu.
#include "screens/VTextEntryMenu.h"

#include "menus/VMenuConfigSlider.h"
#include "menus/VMenuLabel.h"
#include "menus/VMenuMgr.h"
#include "screens/ScreenSupport.h"
#include "screens/VMenuTextField.h"

namespace
{
// Lays out the buttons, a prompt line, a text field and two sliders, then closes itself on the
// accept or cancel commands that apply. HandleCommand recognises the buttons by their index in the
// element list, not by their ids, so the order of the AddElement calls in the constructor matters.
// SetText changes the prompt and leaves the field as it is.
const char* const kSection = "TextEntryMenu";
} // namespace

VTextEntryMenu::VTextEntryMenu(bool withCancel) : hasCancel(withCancel)
{
    cancelLocked = true;
    // Accept sits in the centre at 512 when alone; with Cancel the pair stands at 256 and 768,
    // each 256 units from the centre. Accept must be added first to get index 0.
    VMenuElement* accept = screens::NewButton(withCancel ? 256.0f : 512.0f, 440.0f,
                                              screens::MenuText(kSection, "Accept"));
    accept->id = HashedString::FromText("Accept");
    AddElement(accept);
    if (withCancel)
    {
        VMenuElement* cancel = screens::NewButton(768.0f, 440.0f, screens::MenuText(kSection, "Cancel"));
        cancel->id = HashedString::FromText("Cancel");
        AddElement(cancel);
    }

    prompt = new VMenuLabel();
    prompt->anchorX = 512.0f;
    prompt->anchorY = 216.0f;
    prompt->anchorMode = 0;
    prompt->font = GetFont();
    prompt->scale = TextScale(0.75f);
    prompt->SetText(VString());
    AddElement(prompt);

    field = new VMenuTextField();
    field->anchorX = 512.0f;
    field->anchorY = 328.0f;
    field->anchorMode = 0;
    field->font = GetFont();
    field->scale = TextScale(1.0f);
    field->SetText(VString("Text Entry"));
    AddElement(field);

    // The slider is handed the prompt label, so the prompt has to be created before this call.
    testSlider = AddConfigSlider(256.0f, 384.0f, 1.0f, 1.0f, 1.0f, HashedString::FromText("NULL"),
                                 HashedString::FromText("FOV"), screens::MenuText("AudioMenu", "VolumeSFX"),
                                 screens::MenuText("AudioMenu", "VolumeSFXDesc"), prompt, VString("%.0f"),
                                 VString("%.0f"));

    auto* loose = new VMenuConfigSlider();
    loose->anchorX = 512.0f;
    loose->anchorY = 664.0f;
    loose->anchorMode = 0;
    loose->font = GetFont();
    loose->scale = TextScale(1.0f);
    loose->minValue = 0.0f;
    loose->maxValue = 1.0f;
    loose->Layout();
    AddElement(loose);

    AddUnderlay(80.0f, 64.0f);
}

VTextEntryMenu::~VTextEntryMenu() = default;

void VTextEntryMenu::SetText(const VString& value)
{
    if (prompt != nullptr)
    {
        prompt->SetText(value);
    }
}

void VTextEntryMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    VMenu::HandleCommand(command, pointer);
    // Index 1 is the Cancel button only when hasCancel is set; otherwise the prompt has that
    // index, hence the extra test. The cancel command is handled here because the constructor sets
    // cancelLocked.
    const bool closeOnAccept = command.code == MenuCommand::Accept && (selected == 0 || (hasCancel && selected == 1));
    const bool closeOnCancel = command.code == MenuCommand::Cancel && hasCancel;
    if (closeOnAccept || closeOnCancel)
    {
        if (VMenuMgr* menus = VMenuMgr::GetExisting())
        {
            menus->CloseMenu();
        }
    }
}
