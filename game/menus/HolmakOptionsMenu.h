// HolmakOptionsMenu: the engine's options list with the game's items: Game,
// CRT, Video, Audio, Controls, Language and Credits (then Back). CRT opens
// the CRT settings menu and Credits the credits over the list.
#pragma once

#include "screens/VOptionsMenu.h"

class HolmakOptionsMenu : public VOptionsMenu
{
public:
    void GetItems(VArray<VMenuItem>& items) override;
    bool OnItemChosen(HashedString chosen) override;
};
