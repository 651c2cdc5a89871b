// The flow library's scenes reach the players and the game object through
// their hook tables; the program's start fills them once.
#pragma once

void RegisterGameFlowScenes();
