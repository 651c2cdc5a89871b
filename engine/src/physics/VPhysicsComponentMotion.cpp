// VPhysicsComponent: the motion step apart from jumping and steering:
// grounding, sliding, walls, bounces, the sticky probe, terminal speed,
// timers and the spawn-time grounding.
#include "entities/ComponentMessages.h"
#include "entities/VEntity.h"
#include "physics/CollisionMath.h"
#include "physics/CollisionQueries.h"
#include "physics/PhysicsEntityHooks.h"
#include "physics/SpatialEntityHooks.h"
#include "physics/SpatialMotion.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionInstance.h"
#include "physics/VCollisionWorld.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"

#include <cmath>

using namespace collisionmath;

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

float AlongUp(const VVec3& v)
{
    return VVec3::Dot(v, gWorldUp);
}

VVec3 Lateral(const VVec3& v)
{
    return Sub(v, Mul(gWorldUp, AlongUp(v)));
}

// A list with no hook gives the caller's answer.
bool Ask(const VPhysicsComponent::HookList& list, bool whenEmpty, VEntity* owner, const VCollisionResult* contact)
{
    if (list.callbacks.count == 0)
    {
        return whenEmpty;
    }
    return list.Invoke(owner, contact, 0, nullptr, nullptr);
}

void Call(const VPhysicsComponent::HookList& list, VEntity* owner, const VCollisionResult* contact, int32_t value)
{
    if (list.callbacks.count > 0)
    {
        list.Invoke(owner, contact, value, nullptr, nullptr);
    }
}

// Resolved anew at each use, since a hook may have destroyed the object. A dead handle or an
// object of another type gives null.
VCollisionInterface* LiveObject(Handle handle)
{
    VRTTIBase* object = handle.Resolve();
    return object != nullptr && object->IsA(VCollisionInterface::StaticTypeId())
               ? static_cast<VCollisionInterface*>(object)
               : nullptr;
}

// Traces the active primitive from the position by the offset.
bool TraceActive(VCollisionInstance* primitive, VCollisionComponent* collision, const VVec3& from,
                 const VVec3& offset, VArray<VCollisionResult>& out)
{
    // The trace uses the component's own sweep mask, and the result is true only if a real contact
    // remains once the end record is gone.
    const uint32_t flags = 0;
    const uint32_t mask = collision->Sweep;
    TraceWorld(from, Add(from, offset), primitive, VCollisionWorld::GetInstance(), out, &flags, &mask);
    // The last record is the end of the move, not a contact.
    if (out.count > 0)
    {
        out.RemoveAt(out.count - 1);
    }
    return out.count > 0;
}

// A hard-attached rider does not count, so Land and Unground leave its base alone.
bool RidesUnattached(VEntity* owner)
{
    return physicsentity::Base(owner) != nullptr && !spatialentity::IsHardAttached(owner);
}
} // namespace

void VPhysicsComponent::Integrate(float dt)
{
    VSpatialComponent* spatial = GetSpatial();
    if (spatial == nullptr)
    {
        return;
    }
    VEntity* owner = GetOwner();
    // A hard-attached rider takes no motion step of its own.
    if (physicsentity::Base(owner) != nullptr && spatialentity::IsHardAttached(owner))
    {
        return;
    }
    const bool frozen = physicsentity::IsHealthFrozen(owner);
    // A frozen or suppressed entity still goes through the step, but with zero time.
    IntegrateSpatial(spatial, frozen || bSuppressPhysics ? 0.0f : dt);
}

void VPhysicsComponent::BeginTick()
{
    // Has to run before the contacts of a step: the last results move to the old flags, and Land
    // and HitWall set the new ones. bSliding is kept on purpose, as OnContact and UpdateGrounding
    // read it from the earlier contact.
    bOldWallHugging = bWallHugging;
    WallHugNormal = VVec3();
    bOldGrounded = bGrounded;
    bGrounded = false;
    bWallHugging = false;
    bCanDownJump = false;
}

void VPhysicsComponent::OnContact(VCollisionResult& contact)
{
    // Only an entity that walked on ground in the last step is handled; sliding or flying ones
    // keep the true normal, as do walkable contacts.
    if (bSliding || !bOldGrounded || AlongUp(contact.Normal) >= 0.5f)
    {
        return;
    }
    // A walker meets steep slopes and ceilings as upright walls.
    const VVec3 n = Normalized(contact.Normal);
    // The double cross product strips the vertical part of the normal: 0.6 sideways and 0.8
    // downward becomes 1 sideways. A ceiling facing straight down has no sideways part and stays
    // as it is. ShapeNormal is untouched, so Land and HitWall still see the real slope.
    const VVec3 side = Cross(gWorldUp, Normalized(Cross(n, gWorldUp)));
    if (VVec3::LengthSq(side) > 0.0f)
    {
        contact.Normal = Normalized(side);
    }
}

bool VPhysicsComponent::AllowContact(VEntity* touched, VEntity* mover) const
{
    // The basing and physics components handed in are the touched entity's
    // own here, so only the speeds decide.
    VSpatialComponent* theirs = touched != nullptr ? touched->GetComponent<VSpatialComponent>() : nullptr;
    VSpatialComponent* mine = mover != nullptr ? mover->GetComponent<VSpatialComponent>() : nullptr;
    if (theirs == nullptr || mine == nullptr)
    {
        return true;
    }
    const float a = AlongUp(theirs->Current.velocity);
    const float b = AlongUp(mine->Current.velocity);
    // Refuses the contact only when both rise and the touched entity rises faster: 200 against 100
    // is refused, 100 against 200 is allowed.
    return !(a > 0.0f && b > 0.0f && a > b);
}

void VPhysicsComponent::Land(const VCollisionResult& contact)
{
    VEntity* owner = GetOwner();
    if (RidesUnattached(owner))
    {
        VEntity* hit = GetCollisionEntity(LiveObject(contact.Hit));
        // Landing on anything but the current base ends the ride, while touching that base again
        // keeps it.
        if (physicsentity::BasingComponent(hit) == nullptr || hit != physicsentity::Base(owner))
        {
            physicsentity::Unbase(owner);
        }
    }

    bEffHasGroundFriction = MyConstants.bHasGroundFriction;
    if (bEffHasGroundFriction)
    {
        EffGroundFriction = MyConstants.GroundFriction;
    }
    // Friction given by the touched shape wins over that of the constant set, even when the set
    // has none.
    if (contact.Shape.Flag)
    {
        EffGroundFriction = contact.Shape.Param;
        bEffHasGroundFriction = true;
    }

    VSpatialComponent* spatial = GetSpatial();
    // Steeper than about 60 degrees counts as sliding: bGrounded stays false and no jumps are
    // refilled.
    if (AlongUp(contact.ShapeNormal) < 0.5f)
    {
        bSliding = true;
        if (spatial == nullptr)
        {
            return;
        }
        // The speed is signed, so falling at -300 passes a threshold of -200. The slide effect
        // fires at most once until the next real landing arms it again.
        const bool fast = AlongUp(spatial->Current.velocity) < EFFECTS_THRESHOLD;
        Call(SlideHooks, owner, &contact, bEffectsReady_Slide && fast ? 1 : 0);
        bEffectsReady_Slide = false;
        return;
    }

    bSliding = false;
    GroundNormal = contact.ShapeNormal;
    bGrounded = true;
    if (CanDropThrough(contact))
    {
        bCanDownJump = true;
    }

    // Everything in this branch happens only on the step that first touches ground; later steps on
    // the same ground skip it.
    if (!bOldGrounded)
    {
        GroundGraceTimer = -1.0f;
        JumpRepeatTimer = -1.0f;
        if (JumpBufferTimer > 0.0f)
        {
            // In the normal step Land runs after TryJump, so a buffered press has to wait for the
            // next tick.
            bDoGraceJumpNextTick = true;
        }
        const float startAlongUp = spatial != nullptr ? AlongUp(spatial->Previous.velocity) : 0.0f;
        // A landing is hard if the speed before it was low enough, or if the jump lasted at least
        // its full canonical time. bEffectsReady_Land still has to be armed by Unground for the
        // effect to play.
        const bool hard = startAlongUp < EFFECTS_THRESHOLD ||
                          (THIS_JUMP_START_TIME > 0.0f && GetPhysicsGameTime() - THIS_JUMP_START_TIME >= CANON_JUMP_TIME);
        const Handle self = GetHandle();
        if (spatial != nullptr)
        {
            VEntity* hit = GetCollisionEntity(LiveObject(contact.Hit));
            VComponent* basing = physicsentity::BasingComponent(hit);
            FireComponentEvent(this, Id("OnLand"), self, basing != nullptr ? basing->GetHandle() : Handle());
            if (self.Resolve() != this)
            {
                return;
            }
            Call(LandHooks, owner, &contact, bEffectsReady_Land && hard ? 1 : 0);
            THIS_JUMP_START_TIME = -1.0f;
            bEffectsReady_Land = false;
            bEffectsReady_Slide = true;
        }
        GravityAlpha = 1.0f;
        JumpsRemaining = MaxJumps;
        // Fetched again because the hooks above may have removed the spatial component.
        spatial = GetSpatial();
        // Below a sideways speed of about 0.03 the entity is put exactly where it touched, so a
        // straight drop does not drift.
        if (spatial != nullptr && !bSuppressPhysics && VVec3::LengthSq(Lateral(spatial->Previous.velocity)) < 0.001f)
        {
            spatial->Current.position = contact.Position;
        }
    }
    else if (JumpsRemaining < MaxJumps)
    {
        JumpsRemaining = MaxJumps;
        GravityAlpha = 1.0f;
    }
}

void VPhysicsComponent::HitWall(const VCollisionResult& contact)
{
    VEntity* owner = GetOwner();
    const Handle self = GetHandle();
    FireComponentEvent(this, Id("OnHitWall"), self, Handle());
    if (self.Resolve() != this)
    {
        return;
    }
    Call(HitWallHooks, owner, &contact, 0);
    // A walker that runs into a wall loses its stored sideways motion, otherwise the taps would go
    // on pushing it into the wall.
    if (bGrounded)
    {
        ResetInertia();
        physicsentity::CancelKnockbackOnWall(owner, contact);
        return;
    }
    if (!CanWallHug(contact))
    {
        return;
    }
    // Hugging is recorded even for an entity that cannot wall jump; the jump refill, the grace and
    // the hug hooks below need that ability.
    bWallHugging = true;
    WallHugNormal = contact.ShapeNormal;
    if (!bCanWallJump)
    {
        return;
    }
    // Touching a wall gives back all but the first jump and never lowers the count: with MaxJumps
    // 2, 0 becomes 1 and 2 stays 2.
    JumpsRemaining = MaxJumps - 1 > JumpsRemaining ? MaxJumps - 1 : JumpsRemaining;
    WallJumpNormal = Normalized(Lateral(contact.ShapeNormal));
    GravityAlpha = 1.0f;
    // Renewed on each hugging contact, so a wall jump still works for 0.15 after the last one.
    WallJumpGraceTimer = 0.15f;
    if (!bOldWallHugging)
    {
        Call(WallHugHooks, owner, &contact, 0);
    }
}

void VPhysicsComponent::UpdateGrounding()
{
    // Only needed when the last step had ground and this one found none. It must therefore run
    // after the contacts of the step were handled.
    if (!bOldGrounded || bGrounded)
    {
        return;
    }
    // An entity that is jumping this tick must not be pulled back down by the sticky probe.
    if (!bStickyWalking || bIgnoreStickyWalkingThisTick)
    {
        Unground();
        return;
    }
    VEntity* owner = GetOwner();
    VCollisionComponent* collision = owner != nullptr ? owner->GetComponent<VCollisionComponent>() : nullptr;
    VSpatialComponent* spatial = GetSpatial();
    VCollisionInstance* primitive = collision != nullptr ? collision->GetActivePrimitive() : nullptr;
    if (collision == nullptr || spatial == nullptr || primitive == nullptr)
    {
        Unground();
        return;
    }
    const float skin = VCollisionWorld::GetInstance()->SkinWidth;
    // The probe reaches one skin width down, or that times the scalar while sliding: skin 0.5 and
    // scalar 4 give 2.
    const float reach = skin * (bSliding ? StickyWalkingScalar : 1.0f);
    VArray<VCollisionResult> contacts;
    if (!TraceActive(primitive, collision, spatial->Current.position, Mul(gWorldUp, -reach), contacts))
    {
        Unground();
        return;
    }
    const Handle self = GetHandle();
    const Handle primitiveHandle = primitive->GetHandle();
    for (uint32_t i = 0; i < contacts.count && !bGrounded; ++i)
    {
        // Blocks and Land can run outside code, so both collision objects and the spatial
        // component are looked up again for each contact.
        VCollisionInterface* other = LiveObject(contacts[i].Hit);
        auto* mine = static_cast<VCollisionInstance*>(LiveObject(primitiveHandle));
        spatial = GetSpatial();
        if (other == nullptr || mine == nullptr || spatial == nullptr)
        {
            continue;
        }
        // Any upward-facing surface is offered to Land, which decides between standing and
        // sliding. A slide leaves bGrounded false, so the search goes on and may still end in
        // Unground.
        if (other->Blocks(mine, &contacts[i]) && AlongUp(contacts[i].ShapeNormal) > 0.0f)
        {
            spatial->Current.position = contacts[i].Position;
            Land(contacts[i]);
            if (self.Resolve() != this)
            {
                return;
            }
        }
    }
    if (!bGrounded)
    {
        Unground();
    }
}

void VPhysicsComponent::Unground()
{
    VSpatialComponent* spatial = GetSpatial();
    // Without air control, walking off an edge drops straight down. A jump is already rising here
    // and keeps the direction stored in its taps.
    if (spatial != nullptr && AlongUp(spatial->Current.velocity) <= 0.0f && !IsAirFrictionNonZero())
    {
        ResetInertia();
    }
    bEffectsReady_Land = true;
    // A full count means the ground is being left for the first time, so only then do the grace,
    // the event and the hooks apply. An air jump with part of the count spent merely lowers it.
    if (JumpsRemaining == MaxJumps)
    {
        // Grace is given only when the entity is not moving away from the ground, which tells
        // walking off a ledge from jumping.
        if (spatial != nullptr && VVec3::Dot(spatial->Current.velocity, GroundNormal) <= 0.0f)
        {
            GroundGraceTimer = 0.1f;
        }
        VEntity* owner = GetOwner();
        if (RidesUnattached(owner))
        {
            physicsentity::Unbase(owner);
        }
        const Handle self = GetHandle();
        FireComponentEvent(this, Id("OnUnground"), self, Handle());
        if (self.Resolve() != this)
        {
            return;
        }
        Call(UngroundHooks, owner, nullptr, 0);
    }
    // The count may go below zero, and this floor keeps repeated calls from running it down
    // without end.
    if (JumpsRemaining > -kMaxJumpCount)
    {
        --JumpsRemaining;
    }
}

void VPhysicsComponent::PrepareCollisionResponse()
{
    VEntity* owner = GetOwner();
    VCollisionComponent* collision = owner != nullptr ? owner->GetComponent<VCollisionComponent>() : nullptr;
    if (collision == nullptr)
    {
        return;
    }
    const int32_t configured = collision->GetActiveResponse();
    // A configured penetrate response is kept whatever the bounce settings say.
    if (configured == kResponsePenetrate)
    {
        collision->SetCurrentResponse(kResponsePenetrate);
        return;
    }
    int32_t response = kResponseStop;
    // A positive count bounces, zero stops, and a negative one bounces without a count as long as
    // the speed exceeds the threshold. With a threshold of 50, a speed of 40 stops; a threshold of
    // zero or less always bounces.
    if (BouncesRemaining > 0)
    {
        response = kResponseBounce;
    }
    else if (BouncesRemaining < 0)
    {
        VSpatialComponent* spatial = GetSpatial();
        const float speed = spatial != nullptr ? VVec3::Length(spatial->Current.velocity) : 0.0f;
        response = !(BounceThreshold > 0.0f) || speed > BounceThreshold ? kResponseBounce : kResponseStop;
    }
    collision->SetCurrentResponse(response);
}

VVec3 VPhysicsComponent::GetGravity() const
{
    VSpatialComponent* spatial = GetSpatial();
    if (spatial == nullptr)
    {
        return VVec3();
    }
    // GravityAlpha 1 is normal gravity and 0 the short-jump one, which SetJumpHeld selects after
    // an early release. With 1000 and 2000, an alpha of 0.5 gives 1500.
    float g = CANON_GRAV_DOWN_SHORT + (CANON_GRAV_DOWN - CANON_GRAV_DOWN_SHORT) * GravityAlpha;
    if (AlongUp(spatial->Current.velocity) < 0.0f)
    {
        g *= CANON_GRAV_FASTFALL_MULT;
    }
    return Mul(gWorldUp, -g);
}

void VPhysicsComponent::ClampTerminalVelocity()
{
    VSpatialComponent* spatial = GetSpatial();
    if (spatial == nullptr || bSuppressTerminalVelocity)
    {
        return;
    }
    // Hugging a wall that can be jumped from lowers the limit to a fifth: 600 becomes 120. Only
    // falling is limited, and sideways speed is kept.
    const float limit = TERMINAL_VELOCITY * (bWallHugging && bCanWallJump ? 0.2f : 1.0f);
    VVec3& v = spatial->Current.velocity;
    const float along = AlongUp(v);
    if (along < -limit)
    {
        v = Add(Lateral(v), Mul(gWorldUp, -limit));
    }
}

void VPhysicsComponent::TickTimers(float dt)
{
    // These windows are open while above zero and rest at -1. A window of 0.1 lasts about six
    // steps of 1/60. DownJumpTime, WallGripTimer and WallJumpForceTime are counted down by the
    // methods that use them.
    float* timers[] = {&GroundGraceTimer, &JumpRepeatTimer, &JumpBufferTimer, &WallJumpGraceTimer};
    for (float* t : timers)
    {
        *t = *t - dt > -1.0f ? *t - dt : -1.0f;
    }
}

void VPhysicsComponent::ResetJumpState()
{
    JumpsRemaining = MaxJumps;
    GravityAlpha = 1.0f;
    // Both flags are set so that a Land called right after this sees no fresh landing and sends no
    // landing event.
    bGrounded = true;
    bOldGrounded = true;
    bSliding = false;
    GroundNormal = gWorldUp;
    if (VSpatialComponent* spatial = GetSpatial())
    {
        spatial->Current.velocity = VVec3();
        spatial->Current.acceleration = VVec3();
        spatial->ResetHistory();
    }
}

void VPhysicsComponent::ClearJumpHistory()
{
    // Closes every window at once but leaves JumpsRemaining, GravityAlpha and the velocity alone.
    JumpBufferTimer = -1.0f;
    GroundGraceTimer = -1.0f;
    WallJumpGraceTimer = -1.0f;
    JumpRepeatTimer = -1.0f;
    bDoGraceJumpNextTick = false;
    THIS_JUMP_START_TIME = -1.0f;
}

void VPhysicsComponent::OnSpawn()
{
    if (bSuppressPhysics || bSkipInitialGrounding)
    {
        return;
    }
    const Handle self = GetHandle();
    SpawnGrounded(4.0f, 12.0f);
    if (self.Resolve() == this)
    {
        // Makes the grounding happen once; a component destroyed by the spawn events must not be
        // written to.
        bSkipInitialGrounding = true;
    }
}

void VPhysicsComponent::SpawnGrounded(float lift, float reach)
{
    VEntity* owner = GetOwner();
    VSpatialComponent* spatial = GetSpatial();
    VCollisionComponent* collision = owner != nullptr ? owner->GetComponent<VCollisionComponent>() : nullptr;
    if (spatial == nullptr || collision == nullptr)
    {
        return;
    }
    // Starting above the spawn point finds a floor the entity is slightly sunk into. With a lift
    // of 4 and a reach of 12, ground up to 8 below the original position is found; with no contact
    // the lift is undone.
    spatial->Current.position = Add(spatial->Current.position, Mul(gWorldUp, lift));
    VCollisionInstance* primitive = collision->GetActivePrimitive();
    if (primitive != nullptr)
    {
        VArray<VCollisionResult> contacts;
        if (!TraceActive(primitive, collision, spatial->Current.position, Mul(gWorldUp, -reach), contacts))
        {
            spatial->Current.position = Sub(spatial->Current.position, Mul(gWorldUp, lift));
        }
        else
        {
            const Handle self = GetHandle();
            const VCollisionResult first = contacts[0];
            spatial->Current.position = first.Position;
            // Must come before Land: it marks the entity as already grounded, so Land sets up the
            // ground without landing events.
            ResetJumpState();
            Land(first);
            if (self.Resolve() != this)
            {
                return;
            }
            spatial = GetSpatial();
            collision = owner->GetComponent<VCollisionComponent>();
            if (spatial == nullptr || collision == nullptr)
            {
                return;
            }
            // Presses the entity onto its ground at full falling speed. One that bounces keeps the
            // zero speed from the reset instead of starting with a hard bounce.
            if (collision->GetActiveResponse() != kResponseBounce)
            {
                spatial->Current.velocity = Mul(gWorldUp, -TERMINAL_VELOCITY);
            }
            // No jump is asked for; the call is made to set the acceleration from gravity.
            TryJump(VVec3(), false, false);
            VEntity* hit = GetCollisionEntity(LiveObject(first.Hit));
            FireComponentEvent(this, Id("OnSpawnGrounded"), owner->GetHandle(),
                               hit != nullptr ? hit->GetHandle() : Handle());
            if (self.Resolve() != this)
            {
                return;
            }
            spatial = GetSpatial();
            if (spatial == nullptr)
            {
                return;
            }
        }
    }
    // Comes last, once position and speed are final.
    spatial->ResetHistory();
}

bool VPhysicsComponent::IsDroppingThrough() const
{
    if (DownJumpTime > 0.0f)
    {
        return true;
    }
    // Without a hook the answer is no, so only the timer set by a drop request lets the entity
    // through.
    return Ask(DropThroughQuery, false, GetOwner(), nullptr);
}

bool VPhysicsComponent::CanWallHug(const VCollisionResult& contact) const
{
    // Walls can be hugged unless a hook objects.
    return Ask(CanWallHugQuery, true, GetOwner(), &contact);
}

bool VPhysicsComponent::CanDropThrough(const VCollisionResult& contact) const
{
    // With no hook the answer is yes, so Land then allows a down jump from any ground it can stand
    // on.
    return Ask(CanDropThroughQuery, true, GetOwner(), &contact);
}
