// The flow library's scenes reach the players and the game object through
// their hook tables; the program's start fills them once. The game's start-up
// list (publisher logo, studio logo, game intro) is queued through the game hooks.
#pragma once

void RegisterGameFlowScenes();
