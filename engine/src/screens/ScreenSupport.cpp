// Shared parts of the engine's screens.
#include "screens/ScreenSupport.h"

#include "menus/VMenu.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuLabel.h"
#include "menus/VMenuMgr.h"
#include "menus/VMenuUnderlay.h"

#include <cmath>

namespace screens
{
// Makes the buttons and labels that the engine's screens are built from, and opens the finished
// screens. A screen adds the elements to itself and is then given to OpenScreen, which hands it to
// the menu manager or deletes it, so the caller gives up the pointer either way. The makers set
// anchor, font and scale before the text.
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

namespace
{
template <typename T>
T* Place(T* element, float x, float y, int32_t anchorMode, const VString& text, float factor)
{
    element->anchorX = x;
    element->anchorY = y;
    element->anchorMode = anchorMode;
    element->font = VMenu::GetFont();
    element->scale = VMenu::TextScale(factor);
    element->SetText(text);
    return element;
}
} // namespace

VMenuElement* NewButtonAt(float x, float y, int32_t anchorMode, const VString& text, float factor)
{
    return Place(new VMenuElement(), x, y, anchorMode, text, factor);
}

VMenuLabel* NewLabel(float x, float y, int32_t anchorMode, const VString& text, float factor)
{
    return Place(new VMenuLabel(), x, y, anchorMode, text, factor);
}
void WidenPanel(VMenuUnderlay* panel)
{
    if (panel == nullptr)
    {
        return;
    }
    // Kept before the anchor moves, because the widening below needs the distance between old and
    // new.
    const float oldX = panel->anchorX;
    panel->anchorX = 512.0f;
    panel->anchorMode = 0;
    panel->Layout();
    // With an old anchor of 200 the panel moves by 312: a width of 700 becomes 1012 and stays,
    // while 600 becomes 912 and is raised to 960.
    panel->width = std::fmax(panel->width + std::fabs(512.0f - oldX), 960.0f);
    panel->Layout();
}
} // namespace screens
