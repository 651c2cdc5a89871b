// VHealthComponent ("Health"): health with a maximum, timed hurt, dying and
// invulnerability states, a decaying horizontal knockback, the hurt flash
// through the sprite's subpalette and threshold messages.
//
// Every change from the world goes through Damage and Heal with a
// DamageEvent. A hit passes the global damage hooks, the modifiers, the weak
// point hand-over, the filter (CanTakeDamage), then lowers health, runs the
// thresholds crossed (largest first), enters the hurt state and fires
// "OnDamaged"; at 0 it also stops motion, collision, the AI and the anims
// and fires "OnDepleted". The entity dies ("OnDied") when its hurt or dying
// timer runs out at 0 health, so a heal before then saves it. Entities
// without a sprite never enter a hurt state and never die this way.
//
// Companions not in this library (sprite, renderable, anim, basing) are
// reached through HealthCompanionHooks. Main thread only.
#pragma once

#include "behaviours/DamageEvent.h"
#include "entities/VSerialComponent.h"
#include "foundation/EZNode.h"
#include "foundation/VArray.h"
#include "foundation/VCallbackList.h"
#include "foundation/VTickable.h"

class VEntity;

// A callback list whose entries answer a float (the damage modifiers): the
// last entry's answer, or the default when none was called.
template <typename... Args>
struct VFloatCallbackList
{
    using Function = float (*)(Args...);
    VArray<Function> callbacks;
    float defaultResult = 0.0f;
    void Add(Function fn) { callbacks.Add(fn); }
    float Invoke(Args... args) const
    {
        float result = defaultResult;
        for (uint32_t i = 0; i < callbacks.count; ++i)
        {
            if (callbacks[i] != nullptr)
            {
                result = callbacks[i](args...);
            }
        }
        return result;
    }
};

struct HealthThreshold
{
    float Value = 0.0f;
    EZNode Messages; // children are the messages to deliver
};

class VHealthComponent : public VSerialComponent, public VTickable
{
    VOST_RTTI(VHealthComponent, VSerialComponent)

public:
    static constexpr uint8_t kTickMask = 6;

    // (owner, causer, amount, via weak point, damage type).
    using EventCallbackList = VCallbackList<bool(VEntity*, Handle, float, bool, HashedString)>;
    // (owner, killer or causer, false, false, false).
    using PlainCallbackList = VCallbackList<void(VEntity*, Handle, bool, bool, bool)>;
    using ModifierList = VFloatCallbackList<VEntity*, Handle, float, bool, HashedString>;
    // (owner, causer, verdict so far, via weak point, damage type).
    using FilterList = VCallbackList<bool(VEntity*, Handle, bool, bool, HashedString)>;
    // A global damage hook: (record, four false flags); its answer is ignored.
    using DamageHook = bool (*)(DamageEvent&, bool, bool, bool, bool);

    VHealthComponent();
    ~VHealthComponent() override;

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    void PostSpawn(Handle spawner, bool restored) override;
    bool SavesWhenDead() const override { return false; }
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    void Tick(float dt, uint8_t groupBits) override;
    void PostTick(float, uint8_t) override {}

    void SetHealth(float value);
    void SetMaxHealth(float value);
    // The health that really takes a hit for this one: a weak point attached
    // to a base with health gives the base's, followed down the chain.
    static VHealthComponent* ResolveWeakPoint(VHealthComponent* health, bool* viaWeakPoint = nullptr);
    bool IsFrozen() const { return MyHurtState > 0 && (bFreezeWhenStunned || Health == 0.0f); }
    bool IsStunned() const { return RemStunTime > 0.0f; }
    bool HasStrongKnockback() const;
    void UpdateKnockback(float dt);
    void CancelKnockbackOnWall(float x);
    void SetHurtState(int32_t state);
    void UpdateTimers(float dt);
    // The flash at the base game's interpolated time; the overload takes the
    // time and the Accessibility.Flashing value.
    void UpdateHurtFlash();
    void UpdateHurtFlash(float t, float flashing);
    // Kills the entity permanently and fires "OnDied" and its callbacks.
    void Die();

    static void AddHook(DamageHook hook);
    static void ClearHooks(); // for tests
    void Damage(DamageEvent& event);
    bool CanTakeDamage(DamageEvent& event);
    void Heal(DamageEvent& event);
    void Refill(Handle causer);

    EventCallbackList OnDamagedCallbacks;
    EventCallbackList OnDepletedCallbacks;
    PlainCallbackList OnDiedCallbacks;
    PlainCallbackList OnRevivedCallbacks;
    PlainCallbackList OnRefilledCallbacks;
    ModifierList DamageModifiers;
    FilterList DamageFilters;
    float Health = 1.0f;
    float MaxHealth = 1.0f;
    bool bIntegerHealth = false;
    float MyInvDuration = 0.0f;
    float MyStunDuration = 0.0f;
    float MyDyingDuration = 0.0f;
    float RemInvTime = 0.0f;
    float RemStunTime = 0.0f;
    bool bStunned = false;
    bool bFreezeWhenStunned = false;
    bool bIsBoss = false;
    bool bIsWeakPoint = false;
    float KnockbackSpeed = 0.0f;
    float KnockbackFalloff = 0.0f;
    int32_t MyHurtState = 0;
    float HurtFlashFreq = 1.0f;
    int32_t NumHurtFrames = 0;
    Handle Killer;
    HashedString MyHurtAnim;
    HashedString MyHurtAnimLoop;
    bool bWantsBossDying = false;
    VArray<HealthThreshold> Thresholds;
};
