// Everything the program's start fills before the run loop: the start-up
// registrations of the engine's and the game's components, factories and
// script words, in their order, and every library's hook entries. The
// program calls it once; whole-program tests call it to start as it does.
#pragma once

void InstallTolvent();
