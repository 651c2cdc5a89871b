// VHealthComponent: definition, saved state, timers, hurt states, the flash
// and the knockback. Damage and healing are in HealthDamage.cpp.
#include "behaviours/VHealthComponent.h"

#include "behaviours/HealthCompanionHooks.h"
#include "entities/ComponentMessages.h"
#include "entities/EZNodeAccessors.h"
#include "entities/ObjectCast.h"
#include "entities/VDeleteComponent.h"
#include "foundation/VCoreApp.h"
#include "foundation/VTickMgr.h"
#include "physics/VCollisionComponent.h"
#include "physics/VSpatialComponent.h"
#include "shell/ConfigLookup.h"
#include "shell/VBaseGame.h"

#include <algorithm>
#include <cmath>

namespace
{
HashedString Name(const char* text)
{
    return HashedString::FromText(text);
}

// A null entity or an unset hook counts as having no sprite, which makes SetHurtState and the hurt
// flash do nothing.
bool HasSprite(VEntity* entity)
{
    const auto fn = GetHealthCompanionHooks().HasSprite;
    return entity != nullptr && fn != nullptr && fn(entity);
}

void SetOverride(VEntity* entity, HashedString name)
{
    if (const auto fn = GetHealthCompanionHooks().SetSubpaletteOverride)
    {
        fn(entity, name);
    }
}

// The specialisations leave the field alone when the key is absent, so a default or an earlier
// value survives a definition that does not mention it.
template <typename T>
void ReadPlain(const EZNode& node, const char* key, T& field);

template <>
void ReadPlain<float>(const EZNode& node, const char* key, float& field)
{
    const HashedString id = Name(key);
    if (node.HasValue(id))
    {
        field = node.GetValue(id).ToFloat();
    }
}

template <>
void ReadPlain<bool>(const EZNode& node, const char* key, bool& field)
{
    const HashedString id = Name(key);
    if (node.HasValue(id))
    {
        field = node.GetValue(id).ToBool();
    }
}

template <>
void ReadPlain<HashedString>(const EZNode& node, const char* key, HashedString& field)
{
    const HashedString id = Name(key);
    if (node.HasValue(id))
    {
        const VString& text = node.GetValue(id);
        // Empty text becomes None instead of a hashed id, so the IsNone checks in SetHurtState
        // treat it as no animation.
        field = text.GetLength() == 0 ? HashedString::None() : text.ToHashedId();
    }
}
} // namespace

HealthCompanionHooks& GetHealthCompanionHooks()
{
    // One table for the whole program, created on the first call and handed out by reference, so a
    // hook set through it is seen by later callers. Code here checks each hook for null before
    // calling it.
    static HealthCompanionHooks hooks;
    return hooks;
}

VHealthComponent::VHealthComponent()
{
    groupMask = kTickMask;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, kTickMask);
    }
}

VHealthComponent::~VHealthComponent()
{
    // Undoes the registration made in the constructor, with the same mask, before the object goes
    // away.
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, kTickMask);
    }
    groupMask = 0;
}

HashedString VHealthComponent::GetDataName() const
{
    static const HashedString name = Name("Health");
    return name;
}

// Reads two sets of keys: the definition's short names first, then the names Save writes. Where
// both are present, the saved value is read last and stays.
void VHealthComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString max = Name("Max");
    static const HashedString def = Name("Default");
    // The maximum has to be set before the health, because SetHealth clamps to it: Max 50 with
    // Default 80 gives 50, and Max 200 with Default 150 gives 150 only in this order.
    if (node.HasValue(max))
    {
        SetMaxHealth(node.GetValue(max).ToFloat());
    }
    if (node.HasValue(def))
    {
        SetHealth(node.GetValue(def).ToFloat());
    }
    ReadPlain(node, "HurtAnim", MyHurtAnim);
    ReadPlain(node, "HurtAnimLoop", MyHurtAnimLoop);
    ReadPlain(node, "StunTime", MyStunDuration);
    ReadPlain(node, "DyingTime", MyDyingDuration);
    ReadPlain(node, "InvTime", MyInvDuration);
    ReadPlain(node, "Freeze", bFreezeWhenStunned);
    // "Boss" sets both flags, and "BossDying", read after it, can change this one alone. Boss true
    // with BossDying false gives a boss that does not want the boss dying state.
    ReadPlain(node, "Boss", bWantsBossDying);
    ReadPlain(node, "BossDying", bWantsBossDying);
    ReadPlain(node, "Boss", bIsBoss);
    ReadPlain(node, "WeakPoint", bIsWeakPoint);
    ReadPlain(node, "Integer", bIntegerHealth);
    static const HashedString threshold = Name("Threshold");
    static const HashedString value = Name("Value");
    for (const EZNode& child : node.GetChildren())
    {
        if (child.GetName() != threshold)
        {
            continue;
        }
        HealthThreshold entry;
        // A threshold without a value counts as 0. Entries are kept in the order of the definition
        // here; PostSpawn sorts them.
        entry.Value = child.HasValue(value) ? child.GetValue(value).ToFloat() : 0.0f;
        for (const EZNode& message : child.GetChildren())
        {
            entry.Messages.AddChild(message);
        }
        Thresholds.Add(entry);
    }

    EZNodeReadFloat(node, Name("Health"), Health);
    EZNodeReadFloat(node, Name("MaxHealth"), MaxHealth);
    EZNodeReadFloat(node, Name("MyInvDuration"), MyInvDuration);
    EZNodeReadFloat(node, Name("MyStunDuration"), MyStunDuration);
    EZNodeReadFloat(node, Name("MyDyingDuration"), MyDyingDuration);
    EZNodeReadFloat(node, Name("RemInvTime"), RemInvTime);
    EZNodeReadFloat(node, Name("RemStunTime"), RemStunTime);
    EZNodeReadBool(node, Name("bStunned"), bStunned);
    EZNodeReadBool(node, Name("bFreezeWhenStunned"), bFreezeWhenStunned);
    EZNodeReadBool(node, Name("bIsBoss"), bIsBoss);
    EZNodeReadBool(node, Name("bIsWeakPoint"), bIsWeakPoint);
    EZNodeReadFloat(node, Name("KnockbackSpeed"), KnockbackSpeed);
    EZNodeReadFloat(node, Name("KnockbackFalloff"), KnockbackFalloff);
    EZNodeReadInt(node, Name("MyHurtState"), MyHurtState);
    EZNodeReadFloat(node, Name("HurtFlashFreq"), HurtFlashFreq);
    EZNodeReadInt(node, Name("NumHurtFrames"), NumHurtFrames);
    EZNodeReadEntityRef(node, Name("Killer"), Killer);
    EZNodeReadHashedString(node, Name("MyHurtAnim"), MyHurtAnim);
    EZNodeReadBool(node, Name("bWantsBossDying"), bWantsBossDying);
    // The flash divides by the frame count of the state; a saved state
    // without its own count is no valid state and is dropped.
    const bool framesMatch = (MyHurtState == 1 && NumHurtFrames == 4) || (MyHurtState == 2 && NumHurtFrames == 3);
    // The pairs match what SetHurtState assigns, so a change to the frame counts there has to be
    // made here as well. A saved state 2 with 4 frames, for example, falls back to 0, as does a
    // state outside 0 to 2.
    if ((MyHurtState == 1 || MyHurtState == 2) && !framesMatch)
    {
        MyHurtState = 0;
    }
    else if (MyHurtState < 0 || MyHurtState > 2)
    {
        MyHurtState = 0;
    }
}

// The keys must stay the same as those in the second half of Load. The thresholds, the looping
// hurt animation and the integer flag are not written, so they come from the definition alone.
void VHealthComponent::Save(EZNode& node, VArray<VString>&)
{
    EZNodeWriteFloat(node, Name("Health"), Health);
    EZNodeWriteFloat(node, Name("MaxHealth"), MaxHealth);
    EZNodeWriteFloat(node, Name("MyInvDuration"), MyInvDuration);
    EZNodeWriteFloat(node, Name("MyStunDuration"), MyStunDuration);
    EZNodeWriteFloat(node, Name("MyDyingDuration"), MyDyingDuration);
    EZNodeWriteFloat(node, Name("RemInvTime"), RemInvTime);
    EZNodeWriteFloat(node, Name("RemStunTime"), RemStunTime);
    EZNodeWriteBool(node, Name("bStunned"), bStunned);
    EZNodeWriteBool(node, Name("bFreezeWhenStunned"), bFreezeWhenStunned);
    EZNodeWriteBool(node, Name("bIsBoss"), bIsBoss);
    EZNodeWriteBool(node, Name("bIsWeakPoint"), bIsWeakPoint);
    EZNodeWriteFloat(node, Name("KnockbackSpeed"), KnockbackSpeed);
    EZNodeWriteFloat(node, Name("KnockbackFalloff"), KnockbackFalloff);
    EZNodeWriteInt(node, Name("MyHurtState"), MyHurtState);
    EZNodeWriteFloat(node, Name("HurtFlashFreq"), HurtFlashFreq);
    EZNodeWriteInt(node, Name("NumHurtFrames"), NumHurtFrames);
    EZNodeWriteEntityRef(node, Name("Killer"), Killer);
    EZNodeWriteHashedString(node, Name("MyHurtAnim"), MyHurtAnim);
    EZNodeWriteBool(node, Name("bWantsBossDying"), bWantsBossDying);
}

void VHealthComponent::PostSpawn(Handle, bool)
{
    if (Thresholds.count >= 2)
    {
        // Highest value first. Entries with equal values may end in either order, since std::sort
        // is not stable.
        std::sort(Thresholds.begin(), Thresholds.end(),
                  [](const HealthThreshold& a, const HealthThreshold& b) { return a.Value > b.Value; });
    }
}

void VHealthComponent::SetHealth(float value)
{
    // With a maximum of 100, a value of 120 becomes 100 and -5 becomes exactly 0, which the
    // comparison with zero in UpdateTimers relies on.
    Health = std::min(std::max(value, 0.0f), MaxHealth);
}

void VHealthComponent::SetMaxHealth(float value)
{
    MaxHealth = value;
    // Health is only cut, not scaled or refilled: lowering the maximum from 100 to 60 turns 100
    // into 60, and raising it to 100 again leaves 60.
    Health = std::min(std::max(Health, 0.0f), MaxHealth);
}

// Follows a weak point to the health of the entity it is attached to, and on while that one is a
// weak point too. Null in gives null out. The flag is set only when at least one step was taken.
VHealthComponent* VHealthComponent::ResolveWeakPoint(VHealthComponent* health, bool* viaWeakPoint)
{
    if (viaWeakPoint != nullptr)
    {
        *viaWeakPoint = false;
    }
    // A chain of weak points that loops back on itself ends where it began.
    for (int depth = 0; health != nullptr && health->bIsWeakPoint && depth < 64; ++depth)
    {
        const auto baseOf = GetHealthCompanionHooks().AttachedBase;
        VEntity* base = baseOf != nullptr && health->owner != nullptr ? baseOf(health->owner) : nullptr;
        VHealthComponent* next = base != nullptr ? base->GetComponent<VHealthComponent>() : nullptr;
        // A weak point with no base, or whose base has no health component, answers for itself.
        if (next == nullptr)
        {
            break;
        }
        if (viaWeakPoint != nullptr)
        {
            *viaWeakPoint = true;
        }
        health = next;
    }
    return health;
}

bool VHealthComponent::HasStrongKnockback() const
{
    // The same limit below which UpdateKnockback sets the speed to zero; the direction does not
    // matter.
    return std::fabs(KnockbackSpeed) >= 4.0f;
}

void VHealthComponent::UpdateKnockback(float dt)
{
    // Only a speed above 10 pushes the entity, and it is added to the velocity on each call.
    // Between 4 and 10 the knockback still counts as strong in HasStrongKnockback but merely
    // decays.
    if (std::fabs(KnockbackSpeed) > 10.0f)
    {
        if (VSpatialComponent* spatial = ObjectCast<VSpatialComponent>(owner))
        {
            spatial->Current.velocity.x += KnockbackSpeed;
        }
        if (VCollisionComponent* collision = ObjectCast<VCollisionComponent>(owner))
        {
            collision->SetCurrentResponse(1);
        }
    }
    // A speed of 20 with falloff 3 and dt 0.1 is multiplied by 0.7 and becomes 14. The clamp keeps
    // a long frame from turning the speed round: a product of 1.5 would otherwise give a factor of
    // -0.5.
    KnockbackSpeed *= 1.0f - std::clamp(KnockbackFalloff * dt, 0.0f, 1.0f);
    // Multiplying alone would approach zero without settling there, so small rests are cut off.
    if (std::fabs(KnockbackSpeed) < 4.0f)
    {
        KnockbackSpeed = 0.0f;
    }
}

void VHealthComponent::CancelKnockbackOnWall(float x)
{
    const auto sign = [](float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); };
    // Opposite signs differ by 2, and a zero against a nonzero value by 1, so both cancel; equal
    // signs differ by 0 and keep the speed. For x of 1, a knockback of -30 is cancelled and one of
    // 30 stays.
    if (std::fabs(sign(x) - sign(KnockbackSpeed)) > 0.5f)
    {
        KnockbackSpeed = 0.0f;
    }
}

void VHealthComponent::SetHurtState(int32_t state)
{
    // Without a sprite the state does not change at all, not even back to 0.
    if (!HasSprite(owner))
    {
        return;
    }
    const HealthCompanionHooks& hooks = GetHealthCompanionHooks();
    // Plays only on entering from state 0; going from 1 to 2 does not start the animation again.
    if (MyHurtState == 0 && state != 0)
    {
        if (!MyHurtAnim.IsNone() && hooks.PlaySequence != nullptr)
        {
            hooks.PlaySequence(owner, MyHurtAnim);
        }
    }
    if (MyHurtState != 0 && state == 0)
    {
        // Removes the last flash colour, which would otherwise stay on the sprite once
        // UpdateHurtFlash no longer sets one.
        SetOverride(owner, HashedString::None());
        if (hooks.StopSequence != nullptr)
        {
            if (!MyHurtAnim.IsNone())
            {
                hooks.StopSequence(owner, MyHurtAnim);
            }
            if (!MyHurtAnimLoop.IsNone())
            {
                hooks.StopSequence(owner, MyHurtAnimLoop);
            }
        }
        MyHurtState = 0;
        return;
    }
    // Setting the same state again restarts its timer. The frame count chosen here is what
    // UpdateHurtFlash divides by, and Load checks saved states against it.
    if (state == 1)
    {
        NumHurtFrames = 4;
        RemStunTime = MyStunDuration;
        HurtFlashFreq = 60.0f;
    }
    else if (state == 2)
    {
        NumHurtFrames = 3;
        RemStunTime = MyDyingDuration;
        HurtFlashFreq = 24.0f;
    }
    MyHurtState = state;
}

void VHealthComponent::Tick(float dt, uint8_t groupBits)
{
    // With both bits set, as in 6, only this branch runs, so the flash is updated once and the
    // timers still advance.
    if ((groupBits & 2) != 0)
    {
        UpdateTimers(dt);
        UpdateHurtFlash();
    }
    else if ((groupBits & 4) != 0)
    {
        UpdateHurtFlash();
    }
}

void VHealthComponent::UpdateTimers(float dt)
{
    const float previous = RemInvTime;
    RemInvTime -= dt;
    // True only on the tick that crosses zero: 0.05 left with dt 0.1 gives -0.05, and the next
    // tick starts from a negative value and skips this.
    if (previous > 0.0f && RemInvTime <= 0.0f)
    {
        if (VCollisionComponent* collision = ObjectCast<VCollisionComponent>(owner))
        {
            collision->SetEnabled(true);
        }
        // The blinking may have left the entity hidden, so it is shown again, unless its health is
        // gone and no stun time remains.
        if (Health > 0.0f || RemStunTime > 0.0f)
        {
            if (const auto fn = GetHealthCompanionHooks().SetVisible)
            {
                fn(owner, true);
            }
        }
    }
    // A duration of 0 still passes this check and ends on the first tick with a positive dt.
    // Without a sprite the stun time stands still.
    if (MyHurtState > 0 && HasSprite(owner) && RemStunTime >= 0.0f)
    {
        RemStunTime -= dt;
        if (RemStunTime < 0.0f)
        {
            // Comes before Die so that the animations and the colour are already cleared. With the
            // state at 0 this block is not entered again, so one hurt state leads to one call of
            // Die from here.
            SetHurtState(0);
            if (Health == 0.0f)
            {
                Die();
            }
        }
    }
}

void VHealthComponent::Die()
{
    if (VDeleteComponent* del = ObjectCast<VDeleteComponent>(owner))
    {
        del->Kill(true);
    }
    // The event carries handles, with an empty one for a missing owner, while the callbacks get
    // the owner pointer itself and run last.
    const Handle self = owner != nullptr ? owner->GetHandle() : Handle();
    static const HashedString event = Name("OnDied");
    FireComponentEvent(this, event, self, Killer);
    if (OnDiedCallbacks.callbacks.count != 0)
    {
        OnDiedCallbacks.Invoke(owner, Killer, false, false, false);
    }
}

void VHealthComponent::UpdateHurtFlash()
{
    const VBaseGame* game = dynamic_cast<const VBaseGame*>(VCoreApp::GetStored());
    static const HashedString section = Name("Accessibility");
    static const HashedString key = Name("Flashing");
    // Without a game object the time is 0, and without a configured value the flash runs at its
    // full rate of 1.
    UpdateHurtFlash(game != nullptr ? game->GetTiming().interpolatedTime : 0.0f,
                    ReadConfigFloat(section, key, 1.0f));
}

namespace
{
// trunc of a product that may not fit an integer: the frame index only needs
// the value modulo the frame count, so far-out values are folded first.
int64_t FlashStep(float product)
{
    // An infinite or NaN product has no integer value to cast to, so it counts as step 0.
    if (!std::isfinite(product))
    {
        return 0;
    }
    double d = std::trunc(static_cast<double>(product));
    if (std::fabs(d) >= 9.0e15)
    {
        // 12 is a multiple of the frame counts 3 and 4 and of the 2 used for blinking, so folding
        // by it keeps each of those remainders.
        d = std::fmod(d, 12.0);
    }
    return static_cast<int64_t>(d);
}
} // namespace

void VHealthComponent::UpdateHurtFlash(float t, float flashing)
{
    if (MyHurtState > 0)
    {
        // Also keeps the remainder below from dividing by zero when no frame count has been set.
        if (!HasSprite(owner) || !(RemStunTime > 0.0f) || NumHurtFrames <= 0)
        {
            return;
        }
        // A flashing factor of 0 gives step 0 at any time, which holds one colour: "Orange" in
        // state 1 and "Dying Boss 1" in state 2.
        const int64_t n = FlashStep(HurtFlashFreq * t * flashing);
        const int64_t r = n % NumHurtFrames;
        if (MyHurtState == 1)
        {
            // At 60 steps a second and t of 0.5 the step is 30, r is 2 and i is 0, so "Blue"
            // shows. Index 3 is the frame without an override, and a negative index, possible with
            // a negative time, changes nothing.
            const int64_t i = (r + 2) % NumHurtFrames;
            static const HashedString names[3] = {Name("Blue"), Name("Red"), Name("Orange")};
            if (i >= 0 && i <= 2)
            {
                SetOverride(owner, names[i]);
            }
            else if (i == 3)
            {
                SetOverride(owner, HashedString::None());
            }
        }
        else if (MyHurtState == 2)
        {
            static const HashedString names[3] = {Name("Dying Boss 1"), Name("Dying Boss 2"), Name("Dying Boss 3")};
            if (r >= 0 && r <= 2)
            {
                SetOverride(owner, names[r]);
            }
        }
        // Leaves before the blinking below, so a hurt entity changes colour without being hidden
        // by this call.
        return;
    }
    const auto setVisible = GetHealthCompanionHooks().SetVisible;
    // The same condition on health and stun time as in UpdateTimers, which shows the entity again
    // when the time runs out.
    if (RemInvTime > 0.0f && (Health > 0.0f || RemStunTime > 0.0f) && setVisible != nullptr && owner != nullptr)
    {
        const int64_t n = FlashStep(HurtFlashFreq * t);
        // Odd steps show the entity and even ones hide it: step 30 hides, step 31 shows.
        setVisible(owner, (n & 1) != 0);
    }
}
