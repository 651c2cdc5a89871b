// HolmakEntity: the actor's fixed step.
#include "game/player/HolmakEntity.h"

#include "behaviours/VAIComponent.h"
#include "behaviours/VHealthComponent.h"
#include "game/player/FlyingComponent.h"
#include "physics/SpatialMotion.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"

namespace
{
constexpr uint8_t kFixedStep = 2;

HolmakEntityHooks& Hooks()
{
    static HolmakEntityHooks hooks;
    return hooks;
}

// Missing and suppressed physics count alike here; callers that need the component must still test
// for null.
bool PhysicsWorks(const VPhysicsComponent* physics)
{
    return physics != nullptr && !physics->bSuppressPhysics;
}

// Knockback goes to the health that ResolveWeakPoint returns, while the frozen test in StepEntity
// reads the entity's own component.
VHealthComponent* ResolvedHealth(VEntity& entity)
{
    return VHealthComponent::ResolveWeakPoint(entity.GetComponent<VHealthComponent>());
}
} // namespace

HolmakEntityHooks& HolmakEntityHooks::Get()
{
    return Hooks();
}

// Assigns defaults into the one static object, so references handed out by Get stay valid and see
// the cleared hooks.
void HolmakEntityHooks::Reset()
{
    Hooks() = HolmakEntityHooks();
}

void HolmakEntity::Tick(float dt, uint8_t groupBits)
{
    if ((groupBits & kFixedStep) != 0)
    {
        StepEntity(*this, dt);
    }
}

void HolmakEntity::PostTick(float dt, uint8_t groupBits)
{
    if ((groupBits & kFixedStep) != 0)
    {
        PostStepEntity(*this, dt);
    }
}

// Turns the AI's wishes into physics control for this step; the movement itself follows in
// PostStepEntity. The crawl hook is asked only without working physics, and its true ends the
// step. If it declines, merely suppressed physics still gets the calls below.
void HolmakEntity::StepEntity(VEntity& entity, float dt)
{
    VPhysicsComponent* physics = entity.GetComponent<VPhysicsComponent>();
    const HolmakEntityHooks& hooks = Hooks();
    if (!PhysicsWorks(physics) && hooks.crawlTick != nullptr && hooks.crawlTick(entity, dt))
    {
        return;
    }
    if (physics == nullptr)
    {
        return;
    }
    physics->SetJumpHeld(false);
    VVec3 move(0.0f, 0.0f, 0.0f);
    bool jump = false;
    const VAIComponent* ai = entity.GetComponent<VAIComponent>();
    if (ai != nullptr && !ai->bFakingNonSentience)
    {
        const VHealthComponent* health = entity.GetComponent<VHealthComponent>();
        // A frozen actor still goes through ApplyLateralControl, but with a zero move and no jump,
        // so its wishes are dropped while the physics call is kept.
        if (health == nullptr || !health->IsFrozen())
        {
            move = ai->MoveAttempt;
            jump = ai->bJumpAttempt;
        }
        physics->ApplyLateralControl(move, jump, jump, false, dt, false);
    }
    else
    {
        // Without an AI, or with one faking non-sentience, no control is applied and jump stays
        // false for TryJump.
        physics->PrepareCollisionResponse();
    }
    physics->TryJump(move, jump, false);
}

// Picks a single integrator for the entity, so it is not moved twice in a step. A non-flyer with a
// physics component uses it even when suppressed; one without uses its spatial component. A flyer
// uses physics only when that works.
void HolmakEntity::PostStepEntity(VEntity& entity, float dt)
{
    VPhysicsComponent* physics = entity.GetComponent<VPhysicsComponent>();
    const HolmakEntityHooks& hooks = Hooks();
    if (!PhysicsWorks(physics) && hooks.crawlPostTick != nullptr && hooks.crawlPostTick(entity, dt))
    {
        return;
    }
    const FlyingComponent* flyer = entity.GetComponent<FlyingComponent>();
    const bool flying = flyer != nullptr;
    const bool flyingActive = flying && flyer->Active;
    VSpatialComponent* spatial = entity.GetComponent<VSpatialComponent>();
    if (!flying || PhysicsWorks(physics))
    {
        if (physics != nullptr)
        {
            // Wall-jump force and knockback are updated before Integrate so that they count in
            // this step, and the clamp follows so that it acts on the velocity Integrate leaves.
            physics->UpdateWallJumpForce(dt);
            if (VHealthComponent* health = ResolvedHealth(entity))
            {
                health->UpdateKnockback(dt);
            }
            physics->Integrate(dt);
            physics->ClampTerminalVelocity();
            physics->TickTimers(dt);
        }
        else if (spatial != nullptr)
        {
            IntegrateSpatial(spatial, dt);
        }
        return;
    }
    // A flyer without working physics.
    VHealthComponent* health = ResolvedHealth(entity);
    // Knockback stops for an inactive or dead flyer, but the integration below does not: it still
    // moves by the velocity and acceleration it has, which FlyingComponent no longer renews once
    // inactive.
    if (flyingActive && health != nullptr && health->Health > 0.0f)
    {
        health->UpdateKnockback(dt);
    }
    if (spatial != nullptr)
    {
        IntegrateSpatial(spatial, dt);
    }
}
