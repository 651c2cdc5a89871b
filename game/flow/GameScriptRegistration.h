// The game's scripting entries: the component factory, the command and
// condition words and the damage hook, put into the game object's hook
// table, which HolmakGame::preinit registers behind the engine's entries in
// that order. The program's start calls it once, after adding the engine's
// registrations and before the run loop; tests call it the same way.
#pragma once

void RegisterGameScripting();
