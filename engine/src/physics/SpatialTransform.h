// SpatialTransform: where an entity is and how it moves at one moment.
// Positions are world units (one unit is one pixel of the world, y grows
// downwards); velocity is units per second, acceleration units per second
// squared.
#pragma once

#include "foundation/VQuat.h"
#include "foundation/VVec3.h"

struct SpatialTransform
{
    VVec3 position;
    VQuat rotation;
    VVec3 scale{1.0f, 1.0f, 1.0f};
    VVec3 velocity;
    VVec3 acceleration;
};
