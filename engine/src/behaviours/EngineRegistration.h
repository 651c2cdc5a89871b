// Registers the engine's own object factories, component classes, script
// words and save hook, each through the library that owns it, in one fixed
// order: the entity framework's object factory, physics' object factory, the
// entity framework's component factory, then the components of physics,
// health, dialogs, popups and animation, then the loaded-record hook and the
// script's command and condition words. The engine's handlers therefore
// come first in every list.
//
// The program's start adds it to the base game's start-up registrations
// (AddStartupRegistration) before the game's own, and every start-up runs it.
#pragma once

void RegisterEngineComponents();
