// The script words' access to the spatial and collision components: the
// positions of the proximity values, "zeromovement", "collision" and the
// forward sweeps of "disttowall" and "playeraware". The entity framework
// reaches them through GetScriptWorldHooks; RegisterPhysicsComponents
// installs them. Main thread only.
#pragma once

// Sets the spatial and collision entries of the script world hooks; the
// facing and basing entries are the world components' (WorldComponents.h).
void InstallScriptSpatialHooks();
