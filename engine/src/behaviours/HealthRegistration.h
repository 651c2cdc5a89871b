// Registers the health and AI component classes with the component
// registry ("Health", "AI") and installs their entries of the script words'
// hook table and of the companion, physics and collision tables
// (BehaviourHookEntries.h). Called once at start-up, after the entity
// framework's and physics' registration; repeated calls do nothing more.
#pragma once

void RegisterHealthComponents();
