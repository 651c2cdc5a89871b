// The game's options list.
#include "game/menus/HolmakOptionsMenu.h"

#include "game/flow/CreditsMenu.h"
#include "game/menus/HolmakCRTMenu.h"
#include "game/menus/OptionsMenuSupport.h"

// Builds the options list from a fixed table and turns a chosen id into a menu. The base class
// sees the choice first, and only one it declines is compared with "CRT" and "Credits", so those
// strings must match the ids in the table.
void HolmakOptionsMenu::GetItems(VArray<VMenuItem>& items)
{
    struct Entry
    {
        const char* id;
        const char* file;
    };
    static const Entry kEntries[] = {
        {"Game", "Menus"},     {"CRT", "HolmakMenus"},   {"Video", "Menus"},       {"Audio", "Menus"},
        {"Controls", "Menus"}, {"Language", "Menus"},    {"Credits", "HolmakMenus"},
    };
    for (const Entry& entry : kEntries)
    {
        VMenuItem item;
        item.id = HashedString::FromText(entry.id);
        item.file = HashedString::FromText(entry.file);
        item.section = HashedString::FromText("OptionsMenu");
        // The id doubles as the text key, so renaming an item also changes which string is looked
        // up.
        item.key = item.id;
        items.Add(item);
    }
}

bool HolmakOptionsMenu::OnItemChosen(HashedString chosen)
{
    if (VOptionsMenu::OnItemChosen(chosen))
    {
        return true;
    }
    if (chosen == HashedString::FromText("CRT"))
    {
        optionsmenus::Open(new HolmakCRTMenu());
    }
    else if (chosen == HashedString::FromText("Credits"))
    {
        optionsmenus::Open(new CreditsMenu(false));
    }
    return false;
}
