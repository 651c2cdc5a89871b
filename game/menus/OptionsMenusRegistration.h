// The game's option menus in the game object's menu slots: the options list,
// the audio menu and the game options menu (HolmakGameHooks). Called once
// from the program's start, before the run loop.
#pragma once

void InstallOptionsMenus();
