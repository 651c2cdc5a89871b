// The motion step: integration, the swept move with its collision response,
// and the pushes and carrying that follow a move.
//
// Each ResolveSpatialMove keeps its own contact list, so a callback that
// runs another move (contact, move, touch or landing handlers) leaves the
// list of the move that called it intact; the lists are pooled by nesting
// depth and keep their storage, so moves allocate nothing once warm.
// Main thread only.
#pragma once

#include "foundation/VVec3.h"

class VSpatialComponent;

// One motion step of dt seconds (0 runs contacts and carrying without
// motion): integrates Current, sweeps the move, applies the pushes found,
// carries what the entity carries, then consumes CarryOffsets.
void IntegrateSpatial(VSpatialComponent* spatial, float dt);

// Sweeps the entity's active primitive from one position to another and
// applies what it met: touches, basing, the velocity response, landing and
// walls, contact callbacks and pushes. to may be the Current position
// itself. Without a collision component or active primitive the position
// stays as the caller left it and no callback runs.
void ResolveSpatialMove(VSpatialComponent* spatial, const VVec3& from, const VVec3& to);

// The duration of the game's fixed step the pushes are scaled by: the step
// being run, else one step of the fixed game rate; 0 without a game.
float GetSpatialFixedStep();
