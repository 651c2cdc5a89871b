// CombatComponent ("Combat"): the means to strike.
//
// On a weapon (definition "Role" "weapon": a hitbox entity attached to its
// wielder) the fixed-step PostTick runs the hit pass: the weapon's active
// primitive is overlapped at its position (and, while the wielder moves,
// at the position a step ahead and swept between the two); every newly
// touched object with health takes one DamageEvent, "OnCausedDamage" fires
// for a hit that took, a thrust that lands bounces the wielder, a stroke
// that only met walls recoils it, and the destructible tiles under the
// primitive break. An object is struck once per continuous contact: it can
// be struck again after one fixed step out of touch.
//
// On any entity it holds the current target and default targets by
// priority, which the HUD reads. TargetEnemy and the live default targets
// are saved; the contact memory is not (a restored weapon strikes what it
// touches on its first step). Ticks in groups 2 and 4 at order -50, before
// the actors and the players. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/Handle.h"
#include "foundation/VArray.h"
#include "foundation/VMap.h"
#include "foundation/VSet.h"
#include "foundation/VTickable.h"
#include "foundation/VVec3.h"

#include <cstdint>

class CombatComponent : public VSerialComponent, public VTickable
{
    VOST_RTTI(CombatComponent, VSerialComponent)

public:
    static constexpr uint8_t kTickMask = 6;
    static constexpr int32_t kTickOrder = -50;
    // The tile collision's filter bit.
    static constexpr uint32_t kTileBit = 2;
    // Recoil off a wall: 32 plus 64 times the deepest share past a tile edge.
    static constexpr float kRecoilBase = 32.0f;
    static constexpr float kRecoilDepth = 64.0f;
    static constexpr float kRecoilFalloff = 10.0f;

    CombatComponent();
    ~CombatComponent() override;

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    // Fixed step only: drops default targets whose objects are gone.
    void Tick(float dt, uint8_t groupBits) override;
    // Fixed step only, weapons only: the hit pass with the wielder's motion.
    void PostTick(float dt, uint8_t groupBits) override;
    void RunHitPass(const VVec3& motion);

    // The object's sprite animation plays an attack, its cooldown, or a
    // thrust; false without an anim component.
    static bool IsAttacking(VRTTIBase* object);
    static bool IsInAttackCooldown(VRTTIBase* object);
    static bool IsDownThrusting(VRTTIBase* object);
    static bool IsUpThrusting(VRTTIBase* object);
    static bool IsStabbingUp(VRTTIBase* object);

    // Whom to credit for what the object does: handler links, else the base
    // of an attachment, followed to the end. A loop of links ends at the
    // first object met again.
    static Handle FindDamageInstigator(Handle handle);

    // "OnCausedDamage" with this component as context and the victim as the
    // other party.
    void FireCausedDamage(VEntity& victim);

    void SetTarget(Handle target) { TargetEnemy = target; }
    // TargetEnemy while it is live, else the default target.
    Handle GetTarget() const;
    // The first handle of the highest priority whose object is live; when
    // none is, the last such first handle seen; none for no default targets.
    Handle GetDefaultTarget() const;
    // Lists a live handle at the priority; one already listed there is not
    // listed twice (the definition and a saved state both name it).
    void SetDefaultTarget(Handle target, float priority);

    bool bWeaponRole = false;
    VSet<uint32_t> HitSet;
    VArray<uint32_t> TouchedThisStep;
    VArray<uint32_t> LeftContact;
    Handle TargetEnemy;
    VMap<float, VArray<Handle>> DefTargets;
    float Damage = 0.0f;
    float Knockback = 0.0f;
    float Falloff = 1.0f;
    HashedString Type;
};
