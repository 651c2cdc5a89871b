// Shared parts of the engine's screens.
#include "screens/ScreenSupport.h"

#include "menus/VMenu.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuMgr.h"

namespace screens
{
bool OpenScreen(VMenu* menu)
{
    if (menu == nullptr)
    {
        return false;
    }
    VMenuMgr* menus = VMenuMgr::GetInstance();
    if (menus == nullptr || !menus->OpenMenu(menu))
    {
        delete menu;
        return false;
    }
    return true;
}

VString MenuText(const char* section, const char* key)
{
    return VMenu::GetString(HashedString::FromText("Menus"), HashedString::FromText(section),
                            HashedString::FromText(key));
}

VMenuElement* NewButton(float x, float y, const VString& text, float factor)
{
    auto* button = new VMenuElement();
    button->anchorX = x;
    button->anchorY = y;
    button->anchorMode = 0;
    button->font = VMenu::GetFont();
    button->scale = VMenu::TextScale(factor);
    button->SetText(text);
    return button;
}
} // namespace screens
