// The controls menu.
#include "screens/VControlsMenu.h"

#include "menus/VMenuElement.h"
#include "menus/VMenuMgr.h"
#include "screens/ScreenSupport.h"
#include "shell/VBaseGame.h"

// Stacks four buttons and, when one is accepted, opens the screen behind it or closes the menu.
// The order of the keys in the constructor and the case numbers in HandleCommand are one
// numbering, so a button added or moved in one must be matched in the other.
VControlsMenu::VControlsMenu()
{
    float y = 300.0f;
    // The buttons land at y 300, 356, 412 and 468.
    for (const char* key : {"Bindings", "Mouse", "Joysticks", "Back"})
    {
        AddElement(screens::NewButton(512.0f, y, screens::MenuText("ControlsMenu", key)));
        y += 56.0f;
    }
    AddUnderlay(80.0f, 64.0f);
}

VControlsMenu::~VControlsMenu() = default;

void VControlsMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    VMenu::HandleCommand(command, pointer);
    if (command.code != MenuCommand::Accept)
    {
        return;
    }
    VBaseGame* game = VBaseGame::GetInstance();
    switch (selected)
    {
    case 0:
        // With no game, OpenScreen is handed null.
        screens::OpenScreen(game != nullptr ? game->CreateControlGroupsMenu() : nullptr);
        break;
    case 1:
        screens::OpenScreen(game != nullptr ? game->CreateMouseMenu() : nullptr);
        break;
    case 2:
        screens::OpenScreen(game != nullptr ? game->CreateJoysticksMenu() : nullptr);
        break;
    case 3:
        if (VMenuMgr* menus = VMenuMgr::GetExisting())
        {
            menus->CloseMenu();
        }
        break;
    default:
        break;
    }
}
