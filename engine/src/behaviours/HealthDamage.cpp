// VHealthComponent: the global damage hooks, Damage, the damage filter,
// healing and the knockback hand-over of a DamageEvent.
#include "behaviours/HealthCompanionHooks.h"
#include "behaviours/VAIComponent.h"
#include "behaviours/VHealthComponent.h"
#include "entities/ComponentMessages.h"
#include "entities/ObjectCast.h"
#include "entities/VAllegianceComponent.h"
#include "entities/VGodModeComponent.h"
#include "physics/VCollisionComponent.h"
#include "physics/VSpatialComponent.h"

#include <cmath>

namespace
{
// Carries one hit or heal through a health component. Damage runs the global hooks, lets the
// modifiers replace the amount, forwards a weak point's hit to the component of its base, asks
// CanTakeDamage, and only then changes knockback, invulnerability time and Health. Thresholds,
// hurt state, events and callbacks follow the change, so listeners see the new Health. Heal is the
// way back up, and Refill is a Heal by the missing amount. The hook list is one static array
// shared by all components.
VArray<VHealthComponent::DamageHook>& Hooks()
{
    static VArray<VHealthComponent::DamageHook> hooks;
    return hooks;
}

HashedString Name(const char* text)
{
    return HashedString::FromText(text);
}

// Rounds down but never returns less than 1: 2.7 gives 2 and 0.4 gives 1, so a small hit still
// counts when health is kept in whole numbers.
float WholeAmount(float a)
{
    const float f = std::floor(a);
    return f > 1.0f ? f : 1.0f;
}
} // namespace

// Runs once Damage has accepted the hit. Only the x share of the direction becomes speed:
// direction (3, 4, 0) has length 5, so a Knockback of 10 gives h = 6.
void DamageEvent::Prepare(VHealthComponent& health)
{
    const float length = std::sqrt(KnockbackDir.x * KnockbackDir.x + KnockbackDir.y * KnockbackDir.y +
                                   KnockbackDir.z * KnockbackDir.z);
    // A zero direction gives no push instead of a division by zero.
    const float dx = length > 0.0f ? KnockbackDir.x / length : 0.0f;
    Knockback = std::fabs(Knockback);
    const float h = Knockback * dx;
    // The stronger push wins by size, whatever its sign: -8 replaces a stored 5, while 3 leaves it
    // alone.
    if (std::fabs(h) > std::fabs(health.KnockbackSpeed))
    {
        health.KnockbackSpeed = h;
    }
    health.KnockbackFalloff = Falloff;
}

void VHealthComponent::AddHook(DamageHook hook)
{
    Hooks().Add(hook);
}

// A Damage call already under way walks its own copy of the list, so clearing takes effect from
// the next call on.
void VHealthComponent::ClearHooks()
{
    Hooks().RemoveAll();
}

void VHealthComponent::Damage(DamageEvent& event)
{
    // A hook may add hooks; the walk sees the list as it was when it began.
    const VArray<DamageHook> hooks = Hooks();
    for (DamageHook hook : hooks)
    {
        if (hook != nullptr)
        {
            hook(event, false, false, false, false);
        }
    }
    if (DamageModifiers.callbacks.count != 0)
    {
        // The result is written back into the event, so a forwarded weak-point hit reaches the
        // base with the amount already modified.
        event.Amount = DamageModifiers.Invoke(owner, event.Causer, event.Amount, event.bViaWeakPoint, event.DamageType);
    }
    if (bIsWeakPoint)
    {
        const auto baseOf = GetHealthCompanionHooks().AttachedBase;
        VEntity* base = baseOf != nullptr && owner != nullptr ? baseOf(owner) : nullptr;
        VHealthComponent* health = base != nullptr ? base->GetComponent<VHealthComponent>() : nullptr;
        if (health != nullptr && health != this)
        {
            // The parent is the target from here on, so the hooks that run
            // again see whose health really takes the hit.
            event.bViaWeakPoint = true;
            event.Target = base->GetHandle();
            health->Damage(event);
        }
        // A weak point never loses health of its own, even when no base was found to take the hit.
        return;
    }
    // Asked before the test for zero health, so the filter callbacks also run for a target that is
    // already depleted.
    if (!CanTakeDamage(event))
    {
        return;
    }
    if (Health <= 0.0f)
    {
        return;
    }
    event.bApplied = true;
    event.Prepare(*this);
    RemInvTime = MyInvDuration;
    const float old = Health;
    const VGodModeComponent* god = owner != nullptr ? owner->GetComponent<VGodModeComponent>() : nullptr;
    // God mode skips only the subtraction. Knockback, invulnerability time, hurt state and damage
    // events still happen, but no threshold can fire because Health equals old.
    if (god == nullptr || !god->bEnabled || event.bIgnoreGodMode)
    {
        const float a = bIntegerHealth ? WholeAmount(event.Amount) : event.Amount;
        // The clamp ends at exactly 0, which the comparisons with 0.0f further down rely on.
        Health = std::fmax(Health - a, 0.0f);
        if (bIntegerHealth)
        {
            Health = std::floor(Health);
        }
    }
    // The list is copied: a threshold message may load or change it.
    const VArray<HealthThreshold> thresholds = Thresholds;
    for (const HealthThreshold& threshold : thresholds)
    {
        // Fires for values passed on the way down, including the one landed on: a drop from 10 to
        // 4 fires 5 and 4, but not 10.
        if (old > threshold.Value && threshold.Value >= Health)
        {
            DeliverMessages(this, threshold.Messages, GetHandle(), event.Causer);
        }
    }
    SetHurtState(Health == 0.0f && bWantsBossDying ? 2 : 1);
    const Handle self = owner != nullptr ? owner->GetHandle() : Handle();
    static const HashedString damaged = Name("OnDamaged");
    FireComponentEvent(this, damaged, self, event.Causer);
    if (OnDamagedCallbacks.callbacks.count != 0)
    {
        OnDamagedCallbacks.Invoke(owner, event.Causer, event.Amount, event.bViaWeakPoint, event.DamageType);
    }
    // Health is read again after the messages and callbacks, so one that raised it above 0
    // prevents the depletion steps.
    if (Health == 0.0f)
    {
        if (VSpatialComponent* spatial = ObjectCast<VSpatialComponent>(owner))
        {
            spatial->Current.velocity = VVec3();
        }
        if (VCollisionComponent* collision = ObjectCast<VCollisionComponent>(owner))
        {
            collision->SetEnabled(false);
        }
        if (VAIComponent* ai = owner != nullptr ? owner->GetComponent<VAIComponent>() : nullptr)
        {
            ai->Kill();
        }
        if (const auto stop = GetHealthCompanionHooks().StopAllSequencesExcept)
        {
            stop(owner, MyHurtAnim, MyHurtAnimLoop);
        }
        VRTTIBase* causer = event.Causer.Resolve();
        VEntity* killer = causer != nullptr ? ObjectCast<VEntity>(causer) : nullptr;
        // Set before OnDepleted goes out, so its listeners can read it; a causer that is not an
        // entity leaves an empty handle.
        Killer = killer != nullptr ? killer->GetHandle() : Handle();
        static const HashedString depleted = Name("OnDepleted");
        FireComponentEvent(this, depleted, self, event.Causer);
        if (OnDepletedCallbacks.callbacks.count != 0)
        {
            OnDepletedCallbacks.Invoke(owner, event.Causer, event.Amount, event.bViaWeakPoint, event.DamageType);
        }
    }
}

bool VHealthComponent::CanTakeDamage(DamageEvent& event)
{
    bool verdict = false;
    const VAllegianceComponent* mine = ObjectCast<VAllegianceComponent>(owner);
    if (RemInvTime <= 0.0f && mine != nullptr && (!bIsBoss || event.bViaWeakPoint) && !bIsWeakPoint &&
        event.bCanDamage)
    {
        const VAllegianceComponent* instigator = ObjectCast<VAllegianceComponent>(event.Instigator);
        const VAllegianceComponent* causer = ObjectCast<VAllegianceComponent>(event.Causer);
        // The victim is asked first: the test is one-sided, so the player can
        // break passive things that never hurt the player.
        verdict = (instigator != nullptr && VAllegianceComponent::AreHostile(mine, instigator)) ||
                  (causer != nullptr && VAllegianceComponent::AreHostile(mine, causer));
    }
    if (DamageFilters.callbacks.count != 0)
    {
        // The filters have the last word: they receive the verdict so far, and their answer
        // replaces it, so they can also admit a hit that the rules above refused.
        verdict = DamageFilters.Invoke(owner, event.Causer, verdict, event.bViaWeakPoint, event.DamageType);
    }
    return verdict;
}

void VHealthComponent::Heal(DamageEvent& event)
{
    const float old = Health;
    const float a = bIntegerHealth ? WholeAmount(event.Amount) : event.Amount;
    // A negative amount lowers health, but never below 0.
    Health = std::fmax(std::fmin(Health + a, MaxHealth), 0.0f);
    if (bIntegerHealth)
    {
        Health = std::floor(Health);
    }
    // Only a rise from exactly 0 counts as a revival, which also starts a new invulnerability time
    // below.
    if (old == 0.0f && Health > 0.0f)
    {
        static const HashedString revived = Name("OnRevived");
        FireComponentEvent(this, revived, owner != nullptr ? owner->GetHandle() : Handle(), event.Causer);
        if (OnRevivedCallbacks.callbacks.count != 0)
        {
            OnRevivedCallbacks.Invoke(owner, event.Causer, false, false, false);
        }
        RemInvTime = MyInvDuration;
    }
    // Needs a real arrival at the maximum, so healing a full component stays silent.
    if (old < MaxHealth && Health == MaxHealth)
    {
        static const HashedString refilled = Name("OnRefilled");
        FireComponentEvent(this, refilled, owner != nullptr ? owner->GetHandle() : Handle(), event.Causer);
        if (OnRefilledCallbacks.callbacks.count != 0)
        {
            OnRefilledCallbacks.Invoke(owner, event.Causer, false, false, false);
        }
    }
}

// With 30 of 100 left this heals 70. At full health the amount is 0, which integer health turns
// into 1, and the cap in Heal absorbs it.
void VHealthComponent::Refill(Handle causer)
{
    DamageEvent event;
    event.Amount = MaxHealth - Health;
    event.Causer = causer;
    Heal(event);
}
