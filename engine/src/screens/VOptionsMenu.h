// VOptionsMenu: the options list that leads to every settings menu; a centred
// column of its items with "Back" last. The game's own options list derives
// from it and replaces GetItems and OnItemChosen.
#pragma once

#include "menus/VMenu.h"

class VOptionsMenu : public VMenu
{
public:
    VOptionsMenu();
    ~VOptionsMenu() override;

    // Builds the column from GetItems (call once, after construction).
    void Build();
    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;
    void GetItems(VArray<VMenuItem>& items) override;
    // Opens the menu of the id, or closes this one for "Back"; false for an
    // id it does not know.
    bool OnItemChosen(HashedString chosen) override;
};
