// CombatComponent: the weapon's hit pass, the thrust bounce, the recoil off
// walls and the tile breaking.
#include "behaviours/DamageEvent.h"
#include "behaviours/VHealthComponent.h"
#include "entities/ObjectCast.h"
#include "entities/VHandlerComponent.h"
#include "game/player/CombatComponent.h"
#include "game/player/PlayerHooks.h"
#include "game/player/TitleComponent.h"
#include "physics/CollisionQueries.h"
#include "physics/VAttachmentComponent.h"
#include "physics/VBasingComponent.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionInstance.h"
#include "physics/VCollisionWorld.h"
#include "physics/VFacingComponent.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint8_t kFixedGroup = 2;

// A tile of another surface still gets its touch notifications in RunHitPass, but it is not struck
// and causes no recoil.
bool IsStrikableTile(HashedString surface)
{
    static const HashedString kinds[] = {
        HashedString::FromText("PM_HTT_Solid"),    HashedString::FromText("PM_HTT_Deadly"),
        HashedString::FromText("PM_HTT_Ice"),      HashedString::FromText("PM_HTT_NoClimb"),
        HashedString::FromText("PM_HTT_Soft"),     HashedString::FromText("PM_HTT_Hard"),
        HashedString::FromText("PM_HTT_Crumbling"),
    };
    return std::find(std::begin(kinds), std::end(kinds), surface) != std::end(kinds);
}

VVec3 Negated(const VVec3& v)
{
    return VVec3(-v.x, -v.y, -v.z);
}
} // namespace

void CombatComponent::PostTick(float dt, uint8_t groupBits)
{
    if ((groupBits & kFixedGroup) == 0 || !bWeaponRole || owner == nullptr)
    {
        return;
    }
    // Keeps its default when the weapon is not attached, or its base or the base's spatial
    // component is missing; the pass then tests the current position alone.
    VVec3 motion;
    if (owner->GetComponent<VAttachmentComponent>() != nullptr)
    {
        VEntity* base = VBasingComponent::GetBase(owner);
        const VSpatialComponent* spatial = base != nullptr ? base->GetComponent<VSpatialComponent>() : nullptr;
        if (spatial != nullptr)
        {
            const VVec3& v = spatial->Current.velocity;
            const VVec3& a = spatial->Current.acceleration;
            // Constant-acceleration displacement over the step: v = 120, a = 600 and dt = 1/60
            // give 2 + 0.083, about 2.08 units.
            motion = VVec3(v.x * dt + 0.5f * a.x * dt * dt, v.y * dt + 0.5f * a.y * dt * dt,
                           v.z * dt + 0.5f * a.z * dt * dt);
        }
    }
    RunHitPass(motion);
}

// Gathers contacts, strikes those not yet in HitSet, answers with a bounce or a recoil, breaks
// tiles, then forgets contacts that ended. HitSet lasts between steps, while TouchedThisStep and
// LeftContact are rebuilt on each call.
void CombatComponent::RunHitPass(const VVec3& motion)
{
    TouchedThisStep.RemoveAll();
    VSpatialComponent* spatial = owner != nullptr ? owner->GetComponent<VSpatialComponent>() : nullptr;
    VCollisionComponent* collision = owner != nullptr ? owner->GetComponent<VCollisionComponent>() : nullptr;
    const VFacingComponent* facing = owner != nullptr ? owner->GetComponent<VFacingComponent>() : nullptr;
    const bool attached = owner != nullptr && owner->GetComponent<VAttachmentComponent>() != nullptr;
    VCollisionInstance* primitive = collision != nullptr ? collision->GetActivePrimitive() : nullptr;
    VCollisionWorld* world = VCollisionWorld::GetExisting();
    // When one of these is missing, no contact is gathered but the bookkeeping at the end still
    // runs; with TouchedThisStep empty it clears HitSet, so the next working pass can strike
    // everything afresh.
    if (spatial != nullptr && collision != nullptr && primitive != nullptr && world != nullptr)
    {
        const uint32_t mask = collision->Sweep;
        const VVec3 p = spatial->Current.position;
        VArray<VCollisionResult> contacts;
        OverlapWorld(p, primitive, world, contacts, nullptr, &mask);
        // Only x and y count: motion purely along z adds no look-ahead.
        if (motion.x * motion.x + motion.y * motion.y > 0.0f)
        {
            const VVec3 ahead(p.x + motion.x, p.y + motion.y, p.z + motion.z);
            VArray<VCollisionResult> more;
            OverlapWorld(ahead, primitive, world, more, nullptr, &mask);
            for (const VCollisionResult& r : more)
            {
                contacts.Add(r);
            }
            // Emptied so that the overlap records, already copied, are not copied again with the
            // trace records.
            more.RemoveAll();
            TraceWorld(p, ahead, primitive, world, more, nullptr, &mask);
            // The trace's last record is where the primitive ends up, not a contact.
            for (uint32_t i = 0; i + 1 < more.count; ++i)
            {
                contacts.Add(more[i]);
            }
        }

        // -1 means nothing new was struck. Any fresh strike raises it to at least 0, and that is
        // what the reaction below tests for.
        float deepest = -1.0f;
        // This and lastCanBounce hold the outcome of the latest Damage call, so with several
        // victims in one step the last one decides the wielder's reaction.
        bool lastTaken = false;
        bool lastCanBounce = false;
        const Handle self = GetHandle();
        for (const VCollisionResult& contact : contacts)
        {
            // The cast also yields null for a handle that no longer resolves, so contacts with
            // vanished objects are passed over.
            auto* object = dynamic_cast<VCollisionInterface*>(contact.Hit.Resolve());
            if (object == nullptr)
            {
                continue;
            }
            // Both sides are told of every record, before the once-per-contact filter; an object
            // found by both the overlap and the trace is notified more than once.
            primitive->NotifyTouchedOther(primitive, object, &contact);
            object->NotifyTouchedByOther(object, primitive, &contact);
            const bool isTile = (object->GetFilter() & kTileBit) != 0;
            const bool counts = !isTile || IsStrikableTile(contact.Shape.Surface);
            const uint32_t id = contact.Hit.GetSerial();
            // Recorded before the filter below. If already struck objects were left out, the last
            // loop would take a lasting contact for an ended one and the object would be struck
            // again while still touched.
            TouchedThisStep.Add(id);
            if (!counts || HitSet.Find(id) != nullptr)
            {
                continue;
            }
            // Inserted at once, so a second record of the same object in this step is not struck
            // again.
            HitSet.Insert(id);
            // A tile overlap's Time is the share of the primitive past the tile edge.
            const float depth = isTile && std::isfinite(contact.Time) ? std::clamp(contact.Time, 0.0f, 1.0f) : 0.0f;
            // Objects without health count too, so a plain wall can cause a recoil although no
            // damage is dealt.
            deepest = std::max(deepest, depth);

            VEntity* struck = GetCollisionEntity(object);
            bool redirected = false;
            VHealthComponent* health = VHealthComponent::ResolveWeakPoint(
                struck != nullptr ? struck->GetComponent<VHealthComponent>() : nullptr, &redirected);
            // Walls and other things without health end here, leaving lastTaken and lastCanBounce
            // as they were.
            if (health == nullptr || health->GetOwner() == nullptr)
            {
                continue;
            }
            DamageEvent event;
            event.Instigator = FindDamageInstigator(self);
            event.Causer = self;
            // A weak point can redirect the damage, so the target is the owner of the resolved
            // health, while the caused-damage event below still names the object touched.
            event.Target = health->GetOwner()->GetHandle();
            event.Amount = Damage;
            event.DamageType = Type;
            event.Knockback = Knockback;
            event.Falloff = Falloff;
            // The weapon's facing sets the push when it has one; otherwise the victim is pushed
            // away from the weapon along x, and to the left when both share the same x.
            if (facing != nullptr)
            {
                event.KnockbackDir = facing->GetFacingVector();
            }
            else if (const VSpatialComponent* other = struck->GetComponent<VSpatialComponent>())
            {
                event.KnockbackDir = VVec3(other->Current.position.x > p.x ? 1.0f : -1.0f, 0.0f, 0.0f);
            }
            event.bViaWeakPoint = redirected;
            health->Damage(event);
            // bApplied and bCanBounce can be read only after Damage has handled the event.
            lastTaken = event.bApplied;
            lastCanBounce = event.bCanBounce;
            if (!event.bApplied)
            {
                continue;
            }
            FireCausedDamage(*struck);
            const VHandlerComponent* handler = owner->GetComponent<VHandlerComponent>();
            auto* wielder = handler != nullptr ? dynamic_cast<VEntity*>(handler->GetEffectiveHandler().Resolve())
                                               : nullptr;
            CombatComponent* wielderCombat = wielder != nullptr ? wielder->GetComponent<CombatComponent>() : nullptr;
            // The target goes to the wielder's CombatComponent, not the weapon's. It changes only
            // for a struck entity that has a TitleComponent and whose health can still take this
            // damage after the hit.
            if (wielderCombat != nullptr && health->CanTakeDamage(event) &&
                struck->GetComponent<TitleComponent>() != nullptr)
            {
                wielderCombat->SetTarget(struck->GetHandle());
            }
        }

        VEntity* base = attached ? VBasingComponent::GetBase(owner) : nullptr;
        VHealthComponent* baseHealth =
            base != nullptr ? VHealthComponent::ResolveWeakPoint(base->GetComponent<VHealthComponent>()) : nullptr;
        // Needs a fresh strike, a weapon with a facing, and an attachment base with health;
        // otherwise the wielder does not react.
        if (deepest >= 0.0f && facing != nullptr && baseHealth != nullptr && baseHealth->GetOwner() != nullptr)
        {
            const bool down = IsDownThrusting(base);
            const bool thrust = down || IsUpThrusting(base) || IsStabbingUp(base);
            // A thrust by a base with a CombatComponent takes this branch even when it cannot
            // bounce, so it gets no recoil either.
            if (base->GetComponent<CombatComponent>() != nullptr && thrust)
            {
                VSpatialComponent* baseSpatial = base->GetComponent<VSpatialComponent>();
                const VPhysicsComponent* physics = base->GetComponent<VPhysicsComponent>();
                if (lastCanBounce && baseSpatial != nullptr && physics != nullptr)
                {
                    // A downward thrust springs off what it struck; an upward one stops the rise.
                    baseSpatial->Current.velocity.y = down ? -physics->CANON_JUMP_UP : 0.0f;
                }
            }
            else if (!lastTaken)
            {
                DamageEvent recoil;
                recoil.Target = baseHealth->GetOwner()->GetHandle();
                // Grows with depth from 32 to 96: a quarter of the primitive past the tile edge
                // gives 32 + 64 * 0.25 = 48. A strike on something other than a tile has depth 0
                // and gives 32.
                recoil.Knockback = kRecoilBase + kRecoilDepth * deepest;
                recoil.Falloff = kRecoilFalloff;
                recoil.KnockbackDir = Negated(facing->GetFacingVector());
                // The recoil carries no amount or damage type and goes through Prepare rather than
                // Damage.
                recoil.Prepare(*baseHealth);
            }
        }

        const auto destroyTiles = PlayerHooks::Get().destroyTilesInBox;
        // Does not depend on the contacts above: with the tile bit in the sweep mask, tiles are
        // broken on each pass, including those where nothing new was struck.
        if ((mask & kTileBit) != 0 && destroyTiles != nullptr)
        {
            VBounds box;
            // The box is taken at the current position, so tiles reached only by the look-ahead
            // are left for a later step.
            primitive->SweptBounds(box, p, p, kBoundsOffset | kBoundsPadSkin);
            // The hook takes a centre and half sizes: a box from (10, 40) to (26, 48) is passed as
            // 18, 44, 8, 4.
            destroyTiles((box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f,
                         (box.max.x - box.min.x) * 0.5f, (box.max.y - box.min.y) * 0.5f);
        }
    }

    LeftContact.RemoveAll();
    // An object touched in steps 1 and 2 is struck in step 1 only; untouched in step 3, it leaves
    // HitSet here, and a touch in step 4 strikes it again.
    for (auto it = HitSet.Begin(); it.IsValid(); it.Next())
    {
        if (!TouchedThisStep.Contains(it.node->key))
        {
            LeftContact.Add(it.node->key);
        }
    }
    // Erasing waits until the walk over HitSet is done, so the iterator is not disturbed.
    for (uint32_t id : LeftContact)
    {
        HitSet.Erase(id);
    }
}
