// The world's up direction.
#include "foundation/WorldUp.h"

VVec3 gWorldUp(0.0f, 0.0f, 1.0f);
