// Registrations that libraries above the shell make at every start-up.
//
// Their factories, components, script words and save hooks go into lists
// that those libraries declare. The program's start adds each library's
// registration here, the engine's before the game's; the base game's
// preinit runs them in the order added, at the point where the engine's own
// lists are filled, so every start-up fills the lists the same way.
#pragma once

#include <cstddef>

using StartupRegistrationFn = void (*)();

// Adds a registration; one added before keeps its place and runs once.
void AddStartupRegistration(StartupRegistrationFn registration);
// Runs every registration in the order added.
void RunStartupRegistrations();
size_t GetStartupRegistrationCount();
// Forgets every registration (tests).
void ClearStartupRegistrations();
