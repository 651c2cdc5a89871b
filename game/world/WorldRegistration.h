// The world library's part of the game's start-up: its components by name
// ("World", "DynEntRec") in the component factory list, and its entries of
// HolmakGameHooks (the world's creation and teardown, the world entity's
// room and records, the quick start). The program's start calls both, the
// game's entries after the engine's.
#pragma once


// A start-up registration (AddStartupRegistration): the component factory.
void RegisterGameWorldComponents();
// Fills the world's entries of HolmakGameHooks.
void InstallWorldHooks();
