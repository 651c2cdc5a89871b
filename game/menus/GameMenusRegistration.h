// The menus library's entries in the game object's hook table: the title
// menu, the demo idle prompt and the first character of the tuning list
// for a quick start. The program's start calls it once, before the run loop.
#pragma once

void InstallGameMenus();
