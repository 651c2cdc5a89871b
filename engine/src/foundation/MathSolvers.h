// Root finding and the aiming solvers of enemy and projectile code.
#pragma once

#include "foundation/VVec2.h"

// Real roots of a*x^2 + b*x + c = 0. Both roots start at 0; false when the
// discriminant is negative or NaN, or a is not above 0 in size.
bool SolveQuadratic(float a, float b, float c, float& x1, float& x2);

// Velocity of the given speed from the shooter that meets a target moving in a
// straight line (no gravity); aims at the target's present position when no
// meeting time ahead exists.
VVec2& SolveLaunchAngle(VVec2& out, const VVec2& shooter, const VVec2& target, const VVec2& targetVelocity,
                        float speed, const VVec2& fallback);

// Launch velocity with the given vertical speed that lands on the target under
// gravity, riding a carrier; the horizontal speed is limited to |limit.x|, and
// limit.x is the answer when the target is never reached.
VVec2& SolveLaunchSpeed(VVec2& out, const VVec2& launch, const VVec2& target, const VVec2& carrierVelocity,
                        float gravity, float verticalSpeed, const VVec2& limit);
