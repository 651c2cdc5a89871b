// The engine screens' makers, registered with the menu framework so that the
// base game's menu creators make them. The program calls this once at its
// start, before the game registers anything of its own.
#pragma once

void RegisterEngineScreens();
