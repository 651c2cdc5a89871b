// The player library's part of the game's start-up: its entity classes in
// the game's object factory and its components by name ("Cam2D") in the
// component factory list. The program's start calls both, after the
// engine's registrations.
#pragma once

// A start-up registration (AddStartupRegistration): the component factory.
void RegisterGamePlayerComponents();
// Fills the player library's slots of the game's object factory.
void InstallPlayerClasses();
