// Registration of the components that place an entity in the world beside
// its collision: facing, basing, attachment, shadow and melee. Installs the
// basing and facing answers of the motion, physics, collision and script
// hooks and the kill step that makes a dead entity leave its base and drop
// what it carries.
// Called by RegisterPhysicsComponents; repeated calls change nothing.
#pragma once

void RegisterWorldComponents();
