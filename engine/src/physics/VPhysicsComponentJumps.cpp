// VPhysicsComponent: jumps (multi, short, moving, buffered, grace and wall
// jumps), wall grip, drop-through and lateral control through the inertia
// taps.
#include "entities/VEntity.h"
#include "physics/CollisionMath.h"
#include "physics/CollisionQueries.h"
#include "physics/PhysicsEntityHooks.h"
#include "physics/SpatialEntityHooks.h"
#include "physics/VCollisionComponent.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"

#include <cmath>

using namespace collisionmath;

namespace
{
// Signed: positive while rising, negative while falling. The speed tests in this file rely on that
// sign.
float AlongUp(const VVec3& v)
{
    return VVec3::Dot(v, gWorldUp);
}

VVec3 Lateral(const VVec3& v)
{
    return Sub(v, Mul(gWorldUp, AlongUp(v)));
}

// Clamped to [0, 1]; NaN gives 0.
float Unit(float value)
{
    // Written as a negated comparison because NaN fails every comparison and so lands in the zero
    // branch.
    if (!(value > 0.0f))
    {
        return 0.0f;
    }
    return value < 1.0f ? value : 1.0f;
}

bool IsZero(const VVec3& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// 2 raised to the datum; 1 without it.
float ControlBonus(VEntity* owner, const char* datum)
{
    // The datum works in octaves: 1 doubles the friction it is applied to, -1 halves it and 0
    // leaves it alone. A missing or non-finite datum gives the same factor as 0.
    float value = 0.0f;
    if (!physicsentity::NumberDatum(owner, HashedString::FromText(datum), value) || !std::isfinite(value))
    {
        return 1.0f;
    }
    return std::exp2(value);
}
} // namespace

void VPhysicsComponent::PrepareJump(int32_t index)
{
    VSpatialComponent* spatial = GetSpatial();
    // An index without a height, or a missing spatial component, leaves the numbers of the
    // previous jump standing, and DoJump launches with those. The release flag and GravityAlpha
    // are reset either way.
    if (index >= 0 && index < NUM_JUMPS && static_cast<uint32_t>(index) < MyConstants.JumpHeights.count &&
        spatial != nullptr)
    {
        float height = MyConstants.JumpHeights[static_cast<uint32_t>(index)];
        float bonus = 0.0f;
        if (physicsentity::NumberDatum(GetOwner(), HashedString::FromText("JumpHeightBonus"), bonus) &&
            std::isfinite(bonus))
        {
            height += bonus;
        }
        THIS_JUMP_HEIGHT = height;
        // Launch speed that just reaches the height under constant gravity, v = sqrt(2gh): height
        // 100 with gravity 800 gives sqrt(160000) = 400.
        THIS_JUMP_UP = std::sqrt(2.0f * THIS_JUMP_HEIGHT * CANON_GRAV_DOWN);
        THIS_JUMP_HEIGHT_SHORT = SHORT_JUMP_SCALAR * THIS_JUMP_HEIGHT;
        THIS_JUMP_START_HEIGHT = spatial->Current.position.y;
        THIS_JUMP_START_TIME = GetPhysicsGameTime();
        // A running start jumps higher, blended by the share of full speed. With a delta of 44 the
        // example above gives sqrt(2 * 144 * 800) = 480 at full speed, and 440 at half speed.
        const float f = Unit(LATERAL_SPEED / MOVEMENT_SPEED);
        const float moving = std::sqrt(2.0f * (CANON_MOVING_JUMP_DELTA + THIS_JUMP_HEIGHT) * CANON_GRAV_DOWN);
        THIS_JUMP_UP = THIS_JUMP_UP + (moving - THIS_JUMP_UP) * f;
        // A negative height under the root would leave NaN in every later step.
        if (!std::isfinite(THIS_JUMP_UP))
        {
            THIS_JUMP_UP = 0.0f;
        }
    }
    bReleasedJump = false;
    GravityAlpha = 1.0f;
}

void VPhysicsComponent::TryJump(const VVec3& move, bool jumpAsked, bool noGravity)
{
    const bool gravityOff = noGravity || bSuppressPhysics;
    // The ground grace lets an entity that just left a ledge jump although Unground has already
    // taken its jump away.
    bool grace = GroundGraceTimer > 0.0f;
    if (jumpAsked || bDoGraceJumpNextTick)
    {
        // A wall jump restores the whole count first, so with no ground grace running DoJump
        // computes index 0 and uses the first height.
        if ((bWallHugging || WallJumpGraceTimer > 0.0f) && bCanWallJump)
        {
            JumpsRemaining = MaxJumps;
            grace = true;
        }
        bool refused = true;
        if (JumpsRemaining > 0 || grace)
        {
            // The repeat window blocks a second jump right after the last one; a jump buffered
            // before landing passes regardless.
            if (!(JumpRepeatTimer > 0.0f) || bDoGraceJumpNextTick)
            {
                // Without air control the flight follows the rate 0 tap, which UpdateInertia does
                // not smooth. Storing the input here fixes the sideways direction at take-off.
                if (!IsAirFrictionNonZero() && InertiaTaps.count > 0)
                {
                    InertiaTaps[0].Velocity = Lateral(move);
                }
                // DoJump runs hooks that may destroy this component, so no member may be touched
                // afterwards until the handle still resolves to it.
                const Handle self = GetHandle();
                DoJump();
                if (self.Resolve() != this)
                {
                    return;
                }
                refused = false;
            }
        }
        if (refused)
        {
            // A refused press stays valid for 0.1; a landing within that time turns it into a jump
            // on the next tick.
            JumpBufferTimer = 0.1f;
        }
    }
    if (VSpatialComponent* spatial = GetSpatial())
    {
        // Set on every call, jump or not, and after DoJump so that the GravityAlpha of a new jump
        // already counts.
        spatial->Current.acceleration = gravityOff ? VVec3() : GetGravity();
    }
}

void VPhysicsComponent::DoJump()
{
    bDoGraceJumpNextTick = false;
    JumpBufferTimer = -1.0f;
    JumpRepeatTimer = 0.1f;
    // Gives back the jump Unground took when the ground was lost. With MaxJumps 2, walking off
    // leaves 1; this makes it 2 again, so the index is 0 and one air jump remains afterwards.
    if (GroundGraceTimer > 0.0f)
    {
        GroundGraceTimer = -1.0f;
        ++JumpsRemaining;
    }
    const int32_t index = MaxJumps - JumpsRemaining;
    PrepareJump(index);
    VEntity* owner = GetOwner();
    VEntity* base = physicsentity::Base(owner);
    if (VSpatialComponent* spatial = GetSpatial())
    {
        // The upward speed replaces the old one instead of adding to it, so a jump made while
        // falling still gets its full launch speed.
        VVec3 v = Add(Lateral(spatial->Current.velocity), Mul(gWorldUp, THIS_JUMP_UP));
        if (base != nullptr)
        {
            const float impart = physicsentity::Impart(base);
            VSpatialComponent* baseSpatial = base->GetComponent<VSpatialComponent>();
            // Only a rising base adds speed: one rising at 100 with an impart of 0.5 adds 50,
            // while a sinking base takes nothing away.
            if (impart > 0.0f && baseSpatial != nullptr && AlongUp(baseSpatial->Current.velocity) > 0.0f)
            {
                v = Add(v, Mul(Projected(baseSpatial->Current.velocity, gWorldUp), impart));
            }
        }
        if ((bWallHugging || WallJumpGraceTimer > 0.0f) && bCanWallJump)
        {
            WallJumpGraceTimer = -1.0f;
            // Sideways speed is thrown away and replaced by the push off the wall.
            // UpdateWallJumpForce then holds that push against steering for the force duration.
            v = Add(Mul(gWorldUp, AlongUp(v)), Mul(WallJumpNormal, WALLJUMP_VELOCITY));
            WallJumpForceTime = WALLJUMP_FORCE_DURATION;
        }
        spatial->Current.velocity = v;
    }
    const Handle self = GetHandle();
    if (base != nullptr)
    {
        if (!spatialentity::IsHardAttached(owner))
        {
            physicsentity::Unbase(owner);
        }
    }
    else if (!bGrounded)
    {
        Unground();
        if (self.Resolve() != this)
        {
            return;
        }
    }
    if (JumpHooks.callbacks.count > 0)
    {
        JumpHooks.Invoke(owner, nullptr, index, nullptr, nullptr);
    }
}

void VPhysicsComponent::SetJumpHeld(bool held)
{
    const float elapsed = GetPhysicsGameTime() - THIS_JUMP_START_TIME;
    if (held)
    {
        // Once the full jump time has passed the jump counts as released, so letting go later no
        // longer changes gravity.
        if (elapsed > CANON_JUMP_TIME)
        {
            bReleasedJump = true;
        }
        return;
    }
    VSpatialComponent* spatial = GetSpatial();
    if (bReleasedJump || spatial == nullptr)
    {
        return;
    }
    // Only the first release counts until PrepareJump clears the flag again.
    bReleasedJump = true;
    const float rise = THIS_JUMP_START_HEIGHT - spatial->Current.position.y;
    // Picks the gravity blend from the height reached. With a full height of 100 and a short one
    // of 40, release at 70 gives (70 - 40) / 60 = 0.5; at 40 or below it is 0, which selects the
    // short-jump gravity.
    GravityAlpha = Unit((rise - THIS_JUMP_HEIGHT_SHORT) / (THIS_JUMP_HEIGHT - THIS_JUMP_HEIGHT_SHORT));
}

void VPhysicsComponent::UpdateWallJumpForce(float dt)
{
    if (!(WallJumpForceTime > 0.0f))
    {
        return;
    }
    WallJumpForceTime -= dt;
    VSpatialComponent* spatial = GetSpatial();
    if (spatial == nullptr)
    {
        return;
    }
    VVec3& v = spatial->Current.velocity;
    const VVec3 lateral = Lateral(v);
    // The push fades linearly. With a duration of 0.4 and 0.3 left the share is 0.75, so a push of
    // 200 against steering of -100 yields -100 + 300 * 0.75 = 125.
    const float share = WALLJUMP_FORCE_DURATION != 0.0f ? WallJumpForceTime / WALLJUMP_FORCE_DURATION : 0.0f;
    const VVec3 pushed = Add(lateral, Mul(Sub(Mul(WallJumpNormal, WALLJUMP_VELOCITY), lateral), share));
    v = Add(pushed, Mul(gWorldUp, AlongUp(v)));
}

void VPhysicsComponent::ApplyWallGrip(float& x, float dt)
{
    if (!bWallHugging || !bCanWallJump)
    {
        return;
    }
    const float wall = WallHugNormal.x;
    // The normal points away from the wall, so opposite signs mean the input presses into it. That
    // refills the grip time.
    if ((x > 0.0f && wall < 0.0f) || (x < 0.0f && wall > 0.0f))
    {
        WallGripTimer = 0.15f;
        return;
    }
    if (WallGripTimer > 0.0f)
    {
        WallGripTimer -= dt;
        // For up to 0.15 after the input stops pressing, it is overwritten to point at the wall.
        // This leaves time to let go and press jump without dropping off.
        x = -wall;
    }
}

bool VPhysicsComponent::IsAirFrictionNonZero() const
{
    // NaN never passes the size test, so it counts as no control too.
    const bool none = MyConstants.bHasAirFriction && !(std::fabs(MyConstants.AirFriction) > 0.001f);
    return !none;
}

void VPhysicsComponent::SetInertia(int32_t n, float m, float mx)
{
    InertiaTaps.RemoveAll();
    // This rate 0 tap always exists and is the one used without air control. The others rise
    // geometrically: 3 taps from 2 to 8 get 2, 4 and 8. Values outside the test add none, which
    // also keeps n - 1 from being zero.
    InertiaTaps.Add(VInertiaTap());
    if (m > 0.0f && mx > m && n >= 2 && n <= kMaxInertiaTaps)
    {
        const float r = std::pow(mx / m, 1.0f / static_cast<float>(n - 1));
        float rate = m;
        for (int32_t i = 0; i < n; ++i)
        {
            VInertiaTap tap;
            tap.Rate = rate;
            InertiaTaps.Add(tap);
            rate *= r;
        }
    }
}

void VPhysicsComponent::UpdateInertia(const VVec3& move, float dt)
{
    const VVec3 l = Lateral(move);
    // With no input, tiny remainders are cut to exact zero. ApplyLateralControl compares with
    // exact zero, so a slowly decaying tap would otherwise keep the entity counted as moving.
    if (VVec3::Length(l) < 0.0001f)
    {
        for (VInertiaTap& tap : InertiaTaps)
        {
            if (VVec3::Length(tap.Velocity) < 0.05f)
            {
                tap.Velocity = VVec3();
            }
        }
    }
    for (VInertiaTap& tap : InertiaTaps)
    {
        // Each tap closes this share of its gap to the input: rate 4 with a step of 0.05 closes a
        // fifth. The clamp to 1 prevents overshoot at high rates.
        const float w = Unit(tap.Rate * dt);
        tap.Velocity = Add(tap.Velocity, Mul(Sub(l, tap.Velocity), w));
    }
    if (!IsAirFrictionNonZero() && InertiaTaps.count > 0)
    {
        if (bGrounded)
        {
            InertiaTaps[0].Velocity = l;
        }
        else if (AirControlQuery.callbacks.count > 0 &&
                 AirControlQuery.Invoke(GetOwner(), nullptr, 0, nullptr, nullptr))
        {
            InertiaTaps[0].Velocity = l;
        }
    }
}

VVec3 VPhysicsComponent::SampleInertia(float friction, const VVec3& move) const
{
    VVec3 result;
    bool found = false;
    for (uint32_t i = 0; i + 1 < InertiaTaps.count; ++i)
    {
        const VInertiaTap& a = InertiaTaps[i];
        const VInertiaTap& b = InertiaTaps[i + 1];
        // Taps are ordered by rising rate, so the divisor below is positive. Friction 3 between
        // rates 2 and 4 mixes both velocities half and half; friction at or above the last rate
        // takes the last tap.
        if (a.Rate <= friction && friction < b.Rate)
        {
            const float t = (friction - a.Rate) / (b.Rate - a.Rate);
            result = Add(a.Velocity, Mul(Sub(b.Velocity, a.Velocity), t));
            found = true;
            break;
        }
    }
    if (!found && InertiaTaps.count >= 2 && friction > 0.0f && friction >= InertiaTaps[InertiaTaps.count - 1].Rate)
    {
        result = InertiaTaps[InertiaTaps.count - 1].Velocity;
    }
    return Add(result, Mul(gWorldUp, AlongUp(move)));
}

void VPhysicsComponent::ResetInertia()
{
    for (VInertiaTap& tap : InertiaTaps)
    {
        tap.Velocity = VVec3();
    }
}

void VPhysicsComponent::ApplyLateralControl(const VVec3& move, bool jumping, bool forceRedirect, bool dropRequest,
                                            float dt, bool noGravity)
{
    const bool suppressed = noGravity || bSuppressPhysics;
    DownJumpTime = DownJumpTime - dt > 0.0f ? DownJumpTime - dt : 0.0f;
    // Land sets bCanDownJump and BeginTick clears it, so the request counts only while the last
    // motion step stood on something that may be dropped through.
    if (dropRequest && bCanDownJump)
    {
        DownJumpTime = 0.1f;
    }
    VEntity* owner = GetOwner();
    const float groundBonus = ControlBonus(owner, "GroundControlBonus");
    const float airBonus = ControlBonus(owner, "AirControlBonus");
    UpdateInertia(move, dt);
    const VVec3 groundControl = SampleInertia(EffGroundFriction * groundBonus, move);
    const VVec3 airControl = SampleInertia(MyConstants.AirFriction * airBonus, move);
    const bool moving = !IsZero(move) || (bGrounded ? !IsZero(groundControl) : !IsZero(airControl));
    // For a unit normal, 0.5 means a slope of up to 60 degrees, the limit Land uses too. A jumping
    // entity is treated as airborne so that its upward speed is not overwritten.
    const bool walkable = bGrounded && !jumping && AlongUp(GroundNormal) >= 0.5f;
    bIgnoreStickyWalkingThisTick = jumping;

    if (VCollisionComponent* collision = owner != nullptr ? owner->GetComponent<VCollisionComponent>() : nullptr)
    {
        int32_t response = collision->GetActiveResponse();
        if (walkable && !moving)
        {
            response = kResponseStop;
        }
        else if (jumping || forceRedirect || bSliding)
        {
            response = kResponseRedirect;
        }
        collision->SetCurrentResponse(response);
    }

    VSpatialComponent* spatial = GetSpatial();
    if (spatial == nullptr)
    {
        return;
    }
    VVec3& v = spatial->Current.velocity;
    // Measured before the new velocity is written; a following TryJump uses it for the moving-jump
    // bonus.
    LATERAL_SPEED = VVec3::Length(Lateral(v));
    const bool friction = walkable ? (MyConstants.bHasGroundFriction || bEffHasGroundFriction)
                                   : MyConstants.bHasAirFriction;
    const VVec3 target =
        friction && !suppressed ? Mul(walkable ? groundControl : airControl, MOVEMENT_SPEED) : Mul(move, MOVEMENT_SPEED);
    if (walkable)
    {
        v = target;
    }
    else if (!suppressed)
    {
        // In the air only the sideways part is steered; the vertical speed belongs to gravity and
        // jumps.
        v = Add(Lateral(target), Mul(gWorldUp, AlongUp(v)));
    }
    else if (noGravity && !bSuppressPhysics)
    {
        // A climb off the ground follows the input; kept as it was, a ladder
        // caught mid-jump would be climbed at whatever speed the jump had left.
        v = target;
    }
}
