// Shared parts of the game's option menus.
#include "game/menus/OptionsMenuSupport.h"

#include "foundation/VArray.h"
#include "game/application/HolmakGame.h"
#include "menus/VMenu.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuMgr.h"
#include "menus/VMenuUnderlay.h"

#include <cmath>

namespace optionsmenus
{
// Small helpers for the option menus: they look texts up, make buttons and switches, hand a menu
// to the manager and put underlays behind the elements. NewSwitch builds on NewButton, and HasId
// hashes its text as NewButton does, so an element can be found again by the same id text. They
// keep no state of their own and reach the menus and the game through their singletons.
VString GameText(const char* section, const char* key)
{
    return VMenu::GetString(HashedString::FromText("HolmakMenus"), HashedString::FromText(section),
                            HashedString::FromText(key));
}

VString EngineText(const char* section, const char* key)
{
    return VMenu::GetString(HashedString::FromText("Menus"), HashedString::FromText(section),
                            HashedString::FromText(key));
}

VString SwitchText(const VString& title, const VString& value)
{
    return VString("< ") + title + ": " + value + " >";
}

VMenuElement* NewButton(float x, float y, const VString& text, const char* id)
{
    auto* button = new VMenuElement();
    button->anchorX = x;
    button->anchorY = y;
    button->anchorMode = 0;
    button->font = VMenu::GetFont();
    button->scale = VMenu::TextScale(1.0f);
    if (id != nullptr)
    {
        button->id = HashedString::FromText(id);
    }
    button->SetText(text);
    return button;
}

VMenuElement* NewSwitch(float x, float y, const VString& text, const char* id)
{
    VMenuElement* element = NewButton(x, y, text, id);
    element->kind = VMenuElement::kSpinner;
    return element;
}

bool HasId(const VMenuElement* element, const char* id)
{
    return element != nullptr && element->GetId() == HashedString::FromText(id);
}

// Takes the menu over from the caller. After false the pointer must not be used or deleted again,
// because a refused menu is already gone.
bool Open(VMenu* menu)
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

void CloseTop()
{
    if (VMenuMgr* menus = VMenuMgr::GetExisting())
    {
        menus->CloseMenu();
    }
}

void SetTunerVisible(bool visible)
{
    if (HolmakGame* game = HolmakGame::GetExisting())
    {
        game->SetTunerVisible(visible);
    }
}

void AddSplitUnderlays(VMenu& menu, float minWidth)
{
    VArray<VMenuElement*> rest;
    VArray<VMenuElement*> back;
    for (uint32_t i = 0; i < menu.elements.count; ++i)
    {
        (i == 0 ? back : rest).Add(menu.elements[i]);
    }
    VMenuUnderlay* panel = menu.BuildUnderlay(rest, 80.0f, 64.0f);
    // Widens the panel but does not shrink it: with minWidth 600 a width of 500 becomes 600, while
    // 700 stays.
    panel->width = std::fmax(panel->width, minWidth);
    // The width was changed after BuildUnderlay made the panel, so it is laid out again.
    panel->Layout();
    menu.BuildUnderlay(back, 80.0f, 64.0f);
}
} // namespace optionsmenus
