// The entries of the hook tables that this library fills: what health and AI
// ask of the sprite, renderable, facing, basing, attachment, handler, physics
// and camera (HealthCompanionHooks, except the anim entries), and what
// physics and collision ask of health and AI (PhysicsEntityHooks'
// health entries, CollisionEntityHooks' hint rules). Each entry answers
// through the real component of the entity. Main thread only.
#pragma once

// RegisterHealthComponents calls it; repeated calls change nothing.
void InstallBehaviourHookEntries();
