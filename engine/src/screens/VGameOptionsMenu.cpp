// The engine's game options menu.
#include "screens/VGameOptionsMenu.h"

#include "menus/VMenuElement.h"
#include "menus/VMenuMgr.h"
#include "screens/ScreenSupport.h"

// Shows a single Back button and closes itself through the menu manager when that button is
// accepted or Cancel arrives, doing nothing if no manager exists.
VGameOptionsMenu::VGameOptionsMenu()
{
    // Cancel is left to this menu, so HandleCommand has to close it.
    cancelLocked = true;
    AddElement(screens::NewButton(512.0f, 576.0f, screens::MenuText("GameOptionsMenu", "Back")));
    AddUnderlay(80.0f, 64.0f);
}

void VGameOptionsMenu::Close()
{
    if (VMenuMgr* menus = VMenuMgr::GetExisting())
    {
        menus->CloseMenu();
    }
}

void VGameOptionsMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    VMenu::HandleCommand(command, pointer);
    if ((command.code == MenuCommand::Accept && selected == 0) || command.code == MenuCommand::Cancel)
    {
        Close();
    }
}
