// The items library's part of the game's start-up: its component classes
// in the game's component factory. The program's start adds it after the
// engine's registrations and the lower game libraries'.
#pragma once

// A start-up registration (AddStartupRegistration).
void RegisterGameItemsComponents();
