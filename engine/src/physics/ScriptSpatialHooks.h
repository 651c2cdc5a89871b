// The script words' access to the spatial, collision and physics components:
// the positions of the proximity values, "zeromovement", "collision", the
// forward sweeps of "disttowall" and "playeraware", and the physics words
// and values ("initphysics", "setphysconsts", "suppressphysics", "rejump",
// "rest", "canmove", "grounded", footspeed). The entity framework
// reaches them through GetScriptWorldHooks; RegisterPhysicsComponents
// installs them. Main thread only.
#pragma once

// Sets the spatial, collision, physics and shadow entries of the script world
// hooks; the facing and basing entries are the world components'
// (WorldComponents.h).
void InstallScriptSpatialHooks();
