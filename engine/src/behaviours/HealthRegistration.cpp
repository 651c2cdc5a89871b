// The health and AI answers of the script words.
#include "behaviours/HealthRegistration.h"

#include "behaviours/BehaviourHookEntries.h"
#include "behaviours/HealthCompanionHooks.h"
#include "behaviours/VAIComponent.h"
#include "behaviours/VHealthComponent.h"
#include "entities/ComponentRegistry.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptBehaviourHooks.h"

namespace
{
// Adapts the script words to the health and AI components. Each function casts the object it is
// given to the component it needs, returns false if there is none, and otherwise forwards the call
// or writes a field. The redirected lookup passes through ResolveWeakPoint, so a word aimed at a
// weak point can act on the component that stands behind it. RegisterHealthComponents puts the
// function pointers into the shared script hook table, which is how the words reach them.
VHealthComponent* HealthOf(VRTTIBase* object, bool redirected)
{
    VHealthComponent* health = ObjectCast<VHealthComponent>(object);
    return redirected ? VHealthComponent::ResolveWeakPoint(health) : health;
}

// On false, out is left untouched, so the caller must check the result before using it.
bool GetMaxHealth(VRTTIBase* object, bool redirected, float& out)
{
    VHealthComponent* health = HealthOf(object, redirected);
    if (health == nullptr)
    {
        return false;
    }
    out = health->MaxHealth;
    return true;
}

bool Heal(VRTTIBase* object, float amount, Handle causer)
{
    VHealthComponent* health = HealthOf(object, true);
    if (health == nullptr)
    {
        return false;
    }
    DamageEvent event;
    event.Causer = causer;
    event.Amount = amount;
    health->Heal(event);
    return true;
}

// True means that a health component was found, not that the hit was accepted: invulnerability,
// allegiance or a filter may still refuse it.
bool Damage(VRTTIBase* object, float amount, Handle instigator, Handle causer)
{
    VHealthComponent* health = HealthOf(object, true);
    if (health == nullptr)
    {
        return false;
    }
    DamageEvent event;
    event.Instigator = instigator;
    event.Causer = causer;
    // The target is the owner of the resolved component, which may differ from the object passed
    // in.
    event.Target = health->GetOwner() != nullptr ? health->GetOwner()->GetHandle() : Handle();
    event.Amount = amount;
    health->Damage(event);
    return true;
}

bool SetMaxHealth(VRTTIBase* object, float value)
{
    VHealthComponent* health = HealthOf(object, true);
    if (health == nullptr)
    {
        return false;
    }
    health->SetMaxHealth(value);
    return true;
}

// Not redirected: the animation belongs to the object's own component, even if that is a weak
// point.
bool SetHurtAnim(VRTTIBase* object, HashedString sequence)
{
    VHealthComponent* health = HealthOf(object, false);
    if (health == nullptr)
    {
        return false;
    }
    health->MyHurtAnim = sequence;
    return true;
}

// Kills through the ordinary Damage path, so hooks, filters and depletion events take part as in
// any other hit.
bool Kill(VRTTIBase* object, Handle other)
{
    VHealthComponent* health = HealthOf(object, false);
    if (health == nullptr)
    {
        return false;
    }
    const HealthCompanionHooks& hooks = GetHealthCompanionHooks();
    DamageEvent event;
    event.Instigator = other;
    VEntity* otherEntity = ObjectCast<VEntity>(other);
    Handle handler;
    // The instigator is chosen in order: the effective handler of other, else the entity it is
    // based on, else other itself. The causer stays other, and that is what Damage records as
    // Killer.
    if (otherEntity != nullptr && hooks.EffectiveHandler != nullptr && hooks.EffectiveHandler(otherEntity, handler))
    {
        event.Instigator = handler;
    }
    else if (VEntity* base = otherEntity != nullptr && hooks.BasingBase != nullptr ? hooks.BasingBase(otherEntity)
                                                                                   : nullptr)
    {
        event.Instigator = base->GetHandle();
    }
    event.Causer = other;
    event.Target = health->GetOwner() != nullptr ? health->GetOwner()->GetHandle() : Handle();
    event.bIgnoreGodMode = true;
    // Brings health to a known small value first. If Health still stands at 80 when the maximum
    // becomes 1, Refill computes -79 and ends at 1.
    health->SetMaxHealth(1.0f);
    health->Refill(Handle());
    // Read after the refill, so the hit is exactly as large as the health that is left.
    event.Amount = health->Health;
    health->Damage(event);
    return true;
}

VAIComponent* AIOf(VRTTIBase* object)
{
    return ObjectCast<VAIComponent>(object);
}

bool ChooseNextBehavior(VRTTIBase* object)
{
    VAIComponent* ai = AIOf(object);
    if (ai != nullptr)
    {
        ai->ChooseNextBehavior();
    }
    return ai != nullptr;
}

bool SetMoveAttempt(VRTTIBase* object, const VVec3& move, bool jump, float distance)
{
    VAIComponent* ai = AIOf(object);
    if (ai != nullptr)
    {
        ai->SetMoveAttempt(move.x, move.y, move.z, jump, distance);
    }
    return ai != nullptr;
}

bool TurnAround(VRTTIBase* object)
{
    VAIComponent* ai = AIOf(object);
    if (ai != nullptr)
    {
        ai->TurnAround();
    }
    return ai != nullptr;
}

// A negative time holds a running behaviour, because RunSteps stops on it; with no behaviour
// chosen, it makes the next Update choose one.
bool SetWaitTime(VRTTIBase* object, float seconds)
{
    VAIComponent* ai = AIOf(object);
    if (ai != nullptr)
    {
        ai->ActiveSet.WaitTime = seconds;
    }
    return ai != nullptr;
}

bool SelectBehaviorSet(VRTTIBase* object, HashedString name)
{
    VAIComponent* ai = AIOf(object);
    if (ai != nullptr)
    {
        ai->SelectBehaviorSet(name);
    }
    return ai != nullptr;
}

bool ClearMoveAttempt(VRTTIBase* object)
{
    VAIComponent* ai = AIOf(object);
    if (ai != nullptr)
    {
        ai->ClearMoveAttempt();
    }
    return ai != nullptr;
}

bool SetSleeping(VRTTIBase* object, bool sleeping)
{
    VAIComponent* ai = AIOf(object);
    if (ai != nullptr)
    {
        ai->bFakingNonSentience = sleeping;
    }
    return ai != nullptr;
}

// False covers both an object without an AI and an AI that looks away.
bool IsFacingPlayer(VRTTIBase* object)
{
    VAIComponent* ai = AIOf(object);
    return ai != nullptr && ai->IsFacingPlayer();
}
} // namespace

void RegisterHealthComponents()
{
    InitComponentNameTable();
    RegisterComponentClass<VHealthComponent>();
    RegisterComponentClass<VAIComponent>();
    // A reference to the shared table: the assignments change it in place, and a repeated call
    // stores the same pointers again.
    ScriptBehaviourHooks& hooks = GetScriptBehaviourHooks();
    hooks.GetMaxHealth = &GetMaxHealth;
    hooks.Heal = &Heal;
    hooks.Damage = &Damage;
    hooks.SetMaxHealth = &SetMaxHealth;
    hooks.SetHurtAnim = &SetHurtAnim;
    hooks.Kill = &Kill;
    hooks.ChooseNextBehavior = &ChooseNextBehavior;
    hooks.SetMoveAttempt = &SetMoveAttempt;
    hooks.TurnAround = &TurnAround;
    hooks.SetWaitTime = &SetWaitTime;
    hooks.SelectBehaviorSet = &SelectBehaviorSet;
    hooks.ClearMoveAttempt = &ClearMoveAttempt;
    hooks.SetSleeping = &SetSleeping;
    hooks.IsFacingPlayer = &IsFacingPlayer;
    InstallBehaviourHookEntries();
}
