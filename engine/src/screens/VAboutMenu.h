// VAboutMenu: a line about the engine and a button that opens the studio's
// web site in the desktop's browser (through the base game's opener, which
// hands the address to the opener program as one argument).
#pragma once

#include "menus/VMenu.h"

class VAboutMenu : public VMenu
{
public:
    VAboutMenu();
    ~VAboutMenu() override;
    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;

    // The address the site button shows and opens: the game's web address.
    static VString GetSiteAddress();
};
