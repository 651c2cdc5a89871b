// The notice menu.
#include "screens/VNoticeMenu.h"

#include "menus/VMenuElement.h"
#include "menus/VMenuLabel.h"
#include "menus/VMenuMgr.h"
#include "screens/ScreenSupport.h"

// Shows a message with an OK button and reports through a callback when it is dismissed. The owner
// sets the prompt, onClose and userData before opening it.
VNoticeMenu::VNoticeMenu()
{
    AddElement(screens::NewButton(512.0f, 496.0f, screens::MenuText("ConfirmationMenu", "OK"), 0.65f));
    prompt = new VMenuLabel();
    prompt->anchorX = 512.0f;
    prompt->anchorY = 328.0f;
    prompt->font = GetFont();
    prompt->scale = TextScale(0.5f);
    prompt->Layout();
    AddElement(prompt);
    AddUnderlay(80.0f, 64.0f);
}

VNoticeMenu::~VNoticeMenu() = default;

void VNoticeMenu::SetPrompt(const VString& text)
{
    prompt->SetText(text);
    // The panel was made for the old text, so it is made anew after the prompt changes.
    DeleteUnderlays();
    AddUnderlay(80.0f, 64.0f);
}

void VNoticeMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    VMenu::HandleCommand(command, pointer);
    bool closing = false;
    if (command.code == MenuCommand::Opened)
    {
        selected = 0;
        NotifySelected();
    }
    else if (command.code == MenuCommand::Accept && selected == 0)
    {
        if (VMenuMgr* menus = VMenuMgr::GetExisting())
        {
            menus->CloseMenu();
        }
        closing = true;
    }
    else if (command.code == MenuCommand::Cancel && !cancelLocked)
    {
        closing = true;
    }
    // Comes after CloseMenu on the accept path, so a callback that closes the top menu reaches the
    // one beneath. Both pointers must be set, or nothing is called.
    if (closing && onClose != nullptr && userData != nullptr)
    {
        onClose(userData);
    }
}
