// Entry placement, the room wrap of the pan, and the callbacks both
// players' set-up installs: tile contacts, contact damage, counter caps.
#include "behaviours/DamageEvent.h"
#include "behaviours/VHealthComponent.h"
#include "entities/ObjectCast.h"
#include "entities/VDataComponent.h"
#include "entities/VDatum.h"
#include "entities/VEntity.h"
#include "entities/VNameComponent.h"
#include "game/application/HolmakGame.h"
#include "game/player/Cam2DComponent.h"
#include "game/player/CombatComponent.h"
#include "game/player/ContactComponent.h"
#include "game/player/DebugStartComponent.h"
#include "game/player/PlayerBase.h"
#include "game/player/PlayerHooks.h"
#include "game/player/DoorComponent.h"
#include "game/player/SwimComponent.h"
#include "game/player/TransitionComponent.h"
#include "physics/VAttachmentComponent.h"
#include "physics/VBasingComponent.h"
#include "physics/VCollisionBox.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionInstance.h"
#include "physics/VCollisionShape.h"
#include "physics/VSpatialComponent.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Puts an entity at its room entry, shifts positions by whole rooms, and holds the callbacks that
// react to contacts and counter changes. PlaceEntityAtEntry takes a position from the start points
// or from a named entity, writes it to the spatial component, then grounds a player, starts its
// entry walk, snaps the camera and refreshes the water state, in that order. The three callbacks
// return false on every path and work through side effects: a forwarded tile contact, a damage
// event, or a value rewritten in place. The tile test comes from the shared PlayerHooks table and
// must be installed there before OnSpatialMove forwards anything.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

HolmakGame* Game()
{
    return dynamic_cast<HolmakGame*>(VBaseGame::GetInstance());
}

// Fallback when there is no game, no start point or no matching entity. Its x is the middle of the
// 256-wide room that WrapToRoomPosition uses.
const VVec3 kNoEntry(128.0f, 120.0f, 0.0f);

// The best start point's position: highest priority, then the nearest room.
VVec3 StartPointPosition()
{
    HolmakGame* game = Game();
    if (game == nullptr || game->GetEntryPoints().count == 0)
    {
        return kNoEntry;
    }
    // Sorts a copy, so the game's own list keeps its order.
    std::vector<Handle> points(game->GetEntryPoints().begin(), game->GetEntryPoints().end());
    // The sort is stable: points that compare equal stay in list order, and the earliest of them
    // wins.
    std::stable_sort(points.begin(), points.end(),
                     [](Handle a, Handle b) { return HolmakGame::CompareDebugStarts(a, b) < 0; });
    // The list cannot be empty here because a count of 0 returned above. Just the front point is
    // tried; if its handle no longer resolves or it has no spatial component, the fallback is
    // used, not the next point.
    VEntity* first = ObjectCast<VEntity>(points.front().Resolve());
    const VSpatialComponent* spatial = first != nullptr ? first->GetComponent<VSpatialComponent>() : nullptr;
    return spatial != nullptr ? spatial->Current.position : kNoEntry;
}

VVec3 NamedEntryPosition(HashedString name)
{
    HolmakGame* game = Game();
    VVec3 at = kNoEntry;
    if (game == nullptr)
    {
        return at;
    }
    // The scan runs to the end without a break, so with duplicate names the last matching entity
    // decides. Entities lacking a name or spatial component are passed over.
    for (VEntity* entity : game->GetEntities())
    {
        const VNameComponent* named = entity != nullptr ? entity->GetComponent<VNameComponent>() : nullptr;
        const VSpatialComponent* spatial = entity != nullptr ? entity->GetComponent<VSpatialComponent>() : nullptr;
        if (named != nullptr && spatial != nullptr && named->Name == name)
        {
            at = spatial->Current.position;
        }
    }
    return at;
}

// The health a touch hurts: the entity's own, or that of the first carried
// entity with an attachment component.
VHealthComponent* TouchedHealth(VEntity& touched)
{
    if (VHealthComponent* own = touched.GetComponent<VHealthComponent>())
    {
        return own;
    }
    if (const VBasingComponent* basing = touched.GetComponent<VBasingComponent>())
    {
        for (VEntity* carried : basing->Carried)
        {
            if (carried != nullptr && carried->GetComponent<VAttachmentComponent>() != nullptr)
            {
                // The first attached entity settles the search, even when it has no health
                // component and the result is null.
                return carried->GetComponent<VHealthComponent>();
            }
        }
    }
    return nullptr;
}
} // namespace

void PlaceEntityAtEntry(VEntity& entity, HashedString entryName)
{
    // An empty name asks for the best start point; a name that matches nothing ends at kNoEntry,
    // not at a start point.
    const VVec3 at = entryName.IsNone() ? StartPointPosition() : NamedEntryPosition(entryName);
    VSpatialComponent* spatial = entity.GetComponent<VSpatialComponent>();
    if (spatial != nullptr)
    {
        spatial->Current.position = VVec3(at.x, at.y, 0.0f);
        // Comes after the new position is written, so that the history restarts from the entry and
        // not from the old place.
        spatial->ResetHistory();
    }
    float lift = 4.0f;
    VCollisionComponent* collision = entity.GetComponent<VCollisionComponent>();
    if (auto* box = collision != nullptr ? dynamic_cast<VCollisionBox*>(collision->GetActivePrimitive()) : nullptr)
    {
        // The lift grows with the box: a half height of 8 gives 8 - 8 + 4 = 4, the same as the
        // default without a box, and 16 gives 12.
        lift = box->HalfExtents.y - 8.0f + 4.0f;
    }
    if (auto* player = dynamic_cast<PlayerBase*>(&entity))
    {
        // Grounding comes before the walk, and both before the camera and water updates below,
        // which therefore run once the entity stands at its final place.
        player->SnapToGround(lift, 12.0f);
        player->StartEntryWalk();
    }
    if (Cam2DComponent* cam = entity.GetComponent<Cam2DComponent>())
    {
        cam->Snap();
    }
    if (SwimComponent* swim = entity.GetComponent<SwimComponent>())
    {
        swim->UpdateWaterState();
    }
    DoorComponent::EnsureSearch();
}

VVec3 WrapToRoomPosition(VVec3& cameraPosition, VEntity& entity, bool useRemembered, bool wantOffset)
{
    VVec3 at;
    const VSpatialComponent* spatial = entity.GetComponent<VSpatialComponent>();
    if (spatial != nullptr)
    {
        at = spatial->Current.position;
    }
    const TransitionComponent* transition = entity.GetComponent<TransitionComponent>();
    // Without a transition component the current position is used, even if the remembered one was
    // asked for.
    if (useRemembered && transition != nullptr)
    {
        at = transition->StartPosition;
    }
    while (at.x < 0.0f)
    {
        at.x += 256.0f;
        cameraPosition.x += 256.0f;
    }
    // Strict comparisons keep both edges inside the room: 512 becomes 256 and stops there, and 0
    // is left alone.
    while (at.x > 256.0f)
    {
        at.x -= 256.0f;
        cameraPosition.x -= 256.0f;
    }
    while (at.y < 0.0f)
    {
        at.y += 208.0f;
        cameraPosition.y += 208.0f;
    }
    while (at.y > 208.0f)
    {
        at.y -= 208.0f;
        cameraPosition.y -= 208.0f;
    }
    // The camera has been shifted by now, so a caller that wants no offset still gets that change
    // through the reference.
    if (!wantOffset)
    {
        return VVec3();
    }
    return VVec3(128.0f - cameraPosition.x, 104.0f - cameraPosition.y, cameraPosition.z);
}

bool OnSpatialMove(VEntity* entity, const VCollisionResult* contact, bool, bool, bool)
{
    auto* player = dynamic_cast<PlayerBase*>(entity);
    const PlayerHooks& hooks = PlayerHooks::Get();
    if (player == nullptr || contact == nullptr || hooks.isTileGrid == nullptr)
    {
        return false;
    }
    // The cast gives null when the hit is gone or is not a collision interface, so the hook can be
    // handed null.
    if (hooks.isTileGrid(dynamic_cast<VCollisionInterface*>(contact->Hit.Resolve())))
    {
        player->OnTileContact(contact->Shape.Surface, *contact);
    }
    return false;
}

bool OnContactDamage(VEntity* player, VCollisionInterface* own, VCollisionInterface* other, const VCollisionResult*,
                     void*)
{
    VEntity* touched = other != nullptr ? GetCollisionEntity(other) : nullptr;
    if (player == nullptr || touched == nullptr)
    {
        return false;
    }
    const PlayerHooks& hooks = PlayerHooks::Get();
    const VHealthComponent* foe = TouchedHealth(*touched);
    // A negative MaxHealth makes the foe count as alive whatever its Health: 0 of -1 still hurts,
    // 0 of 3 does not. Hurt state 2 rules damage out in both cases.
    const bool alive = foe != nullptr && foe->MyHurtState != 2 && (foe->Health > 0.0f || foe->MaxHealth < 0.0f);
    if (!alive || ContactComponent::SuppressesContactDamage(*touched))
    {
        return false;
    }
    // The damage goes to the component this call resolves, which need not be the player's own
    // health component.
    VHealthComponent* target = VHealthComponent::ResolveWeakPoint(player->GetComponent<VHealthComponent>());
    if (target == nullptr)
    {
        return false;
    }
    const float mine = own != nullptr ? own->WorldPosition().x : 0.0f;
    const float theirs = other->WorldPosition().x;
    // Points from the other shape towards the player's: own x 100 against 120 gives -1, and equal
    // positions give no sideways push. A missing own shape counts as x 0.
    const float direction = mine > theirs ? 1.0f : (mine < theirs ? -1.0f : 0.0f);
    DamageEvent event;
    event.Instigator = CombatComponent::FindDamageInstigator(touched->GetHandle());
    event.Causer = touched->GetHandle();
    event.Target = player->GetHandle();
    event.Amount = 1.0f;
    event.DamageType = Id("DAMAGE_TYPE_UNKNOWN");
    event.Knockback = 128.0f;
    event.Falloff = 4.0f;
    event.KnockbackDir = VVec3(direction, 0.0f, 0.0f);
    target->Damage(event);
    CombatComponent* combat = touched->GetComponent<CombatComponent>();
    // bApplied is read after Damage has handled the event. The notice goes to the touched entity's
    // combat component, not to the instigator's.
    if (event.bApplied && combat != nullptr)
    {
        combat->FireCausedDamage(*player);
    }
    return false;
}

// Limits the four listed counters to 0..cap by rewriting the value in place; other names pass
// unchanged. A "Keys" value of 120 becomes 50 with a "KeysCap" of 50, and 99 when the owner has no
// such datum.
bool ClampItemCounter(Handle owner, HashedString name, VDatum* value, int32_t, VDataComponent*)
{
    struct Counter
    {
        const char* name;
        const char* cap;
        int32_t defaultCap;
    };
    static const Counter counters[] = {
        {"Coins", "CoinsCap", 9999}, {"Keys", "KeysCap", 99}, {"Bombs", "BombsCap", 99}, {"Ammo", "AmmoCap", 99}};
    if (value == nullptr)
    {
        return false;
    }
    auto* entity = dynamic_cast<VEntity*>(owner.Resolve());
    VDataComponent* data = entity != nullptr ? entity->GetComponent<VDataComponent>() : nullptr;
    for (const Counter& counter : counters)
    {
        if (name != Id(counter.name))
        {
            continue;
        }
        int32_t cap = counter.defaultCap;
        // The cap is looked up on each call, so a changed cap takes effect the next time the
        // counter is checked.
        if (data != nullptr && data->Datums.Find(Id(counter.cap)) != nullptr)
        {
            cap = data->Datums.Find(Id(counter.cap))->value.AsInt();
        }
        // A float counter stays a float; a value of another type is read as an integer and stored
        // back as one.
        if (value->GetType() == VDatum::kFloat)
        {
            *value = VDatum(std::min(std::max(value->AsFloat(), 0.0f), static_cast<float>(cap)));
        }
        else
        {
            *value = VDatum(std::min(std::max(value->AsInt(), 0), cap));
        }
        break;
    }
    return false;
}
