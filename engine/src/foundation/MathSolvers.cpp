// Root finding and aiming solvers.
#include "foundation/MathSolvers.h"

#include "foundation/FloatMath.h"

#include <cmath>

// Solves a quadratic for its two real roots, which both aiming solvers use as candidate times:
// each builds its equation from relative motion, takes the later root and uses it only when it
// lies ahead.
bool SolveQuadratic(float a, float b, float c, float& x1, float& x2)
{
    x1 = 0.0f;
    x2 = 0.0f;
    const float d = b * b - 4.0f * a * c;
    // Written as negated comparisons so that NaN also fails; the second test keeps the divisions
    // below from dividing by zero.
    if (!(d >= 0.0f) || !(FloatAbs(a) > 0.0f))
    {
        return false;
    }
    const float root = std::sqrt(d);
    x1 = (root - b) / (2.0f * a);
    x2 = (-b - root) / (2.0f * a);
    return true;
}

VVec2& SolveLaunchAngle(VVec2& out, const VVec2& shooter, const VVec2& target, const VVec2& targetVelocity,
                        float speed, const VVec2& fallback)
{
    out = fallback;
    const VVec2 offset(target.x - shooter.x, target.y - shooter.y);
    float t1;
    float t2;
    // Solves |offset + velocity * t| = speed * t. A still target at offset (10, 0) with speed 5
    // gives -25t² + 100 = 0, so t is 2.
    const bool solved =
        SolveQuadratic(VVec2::Dot(targetVelocity, targetVelocity) - speed * speed,
                       2.0f * VVec2::Dot(offset, targetVelocity), VVec2::Dot(offset, offset), t1, t2);
    const float t = FloatMax(t1, t2);
    VVec2 aim = offset;
    if (solved && t > 0.0f)
    {
        aim = VVec2(target.x + targetVelocity.x * t - shooter.x, target.y + targetVelocity.y * t - shooter.y);
    }
    VVec2::Normalize(aim, aim);
    out = VVec2(aim.x * speed, aim.y * speed);
    return out;
}

VVec2& SolveLaunchSpeed(VVec2& out, const VVec2& launch, const VVec2& target, const VVec2& carrierVelocity,
                        float gravity, float verticalSpeed, const VVec2& limit)
{
    VVec2 result(limit.x, verticalSpeed);
    const float maxX = FloatAbs(limit.x);
    float t1;
    float t2;
    const bool solved =
        SolveQuadratic(gravity * 0.5f, verticalSpeed - carrierVelocity.y, launch.y - target.y, t1, t2);
    // With gravity -10, vertical speed 10 and equal heights the roots are 0 and 2; the larger is
    // the landing, not the launch.
    const float t = FloatMax(t1, t2);
    if (solved && t > 0.0f)
    {
        const float vx = (target.x - launch.x) / t + carrierVelocity.x;
        result.x = Clamp(vx, -maxX, maxX);
    }
    out = result;
    return out;
}
