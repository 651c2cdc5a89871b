// The world's up direction, shared by the camera and the collision code:
// (0, 0, 1) until the side-view player makes it (0, -1, 0).
#pragma once

#include "foundation/VVec3.h"

extern VVec3 gWorldUp;
