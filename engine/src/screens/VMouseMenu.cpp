// The mouse menu.
#include "screens/VMouseMenu.h"

#include "menus/VMenuConfigSlider.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuMgr.h"
#include "screens/ScreenSupport.h"

// Sets up a Back button and a slider bound to the mouse speed setting; the slider deals with its
// own value, so HandleCommand has just Back to look after.
VMouseMenu::VMouseMenu()
{
    AddElement(screens::NewButton(512.0f, 576.0f, screens::MenuText("MouseMenu", "Back")));
    slider = AddConfigSlider(332.8f, 320.0f, 0.5f, 0.8f, 1.0f, HashedString::FromText("Input"),
                             HashedString::FromText("MouseScalar"), screens::MenuText("MouseMenu", "MouseSpeed"),
                             VString(), nullptr, VString("%+.2f"), VString("%+.2f"));
    // Comes after both elements have been added, so the panel is made with them in place.
    screens::WidenPanel(AddUnderlay(80.0f, 64.0f));
}

VMouseMenu::~VMouseMenu() = default;

void VMouseMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    VMenu::HandleCommand(command, pointer);
    // Back was added first and is therefore element 0.
    if (command.code == MenuCommand::Accept && selected == 0)
    {
        if (VMenuMgr* menus = VMenuMgr::GetExisting())
        {
            menus->CloseMenu();
        }
    }
}
