// The hook entries of the health and AI components' companions.
#include "behaviours/BehaviourHookEntries.h"

#include "behaviours/HealthCompanionHooks.h"
#include "behaviours/VAIComponent.h"
#include "behaviours/VHealthComponent.h"
#include "entities/ScriptTargets.h"
#include "entities/VEntity.h"
#include "entities/VHandlerComponent.h"
#include "entities/VRenderableComponent.h"
#include "foundation/VVec4.h"
#include "physics/CollisionEntityHooks.h"
#include "physics/PhysicsEntityHooks.h"
#include "physics/VAttachmentComponent.h"
#include "physics/VBasingComponent.h"
#include "physics/VCollisionShape.h"
#include "physics/VFacingComponent.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpriteComponent.h"
#include "renderer/VCamera.h"
#include "shell/VBaseGame.h"

#include <algorithm>

namespace
{
// Fetches one component of an entity and gives null for a null entity as well as for a missing
// component. The entries below lean on this: they test only the returned pointer, and an entity
// without the component gives false, null or no action.
template <typename T>
T* Of(VEntity* entity)
{
    return entity != nullptr ? entity->GetComponent<T>() : nullptr;
}

bool HasSprite(VEntity* entity)
{
    return Of<VSpriteComponent>(entity) != nullptr;
}

void SetSubpaletteOverride(VEntity* entity, HashedString name)
{
    if (VSpriteComponent* sprite = Of<VSpriteComponent>(entity))
    {
        sprite->SetSubpaletteOverride(name);
    }
}

// Returns whether there was a renderable to act on, not whether the visibility changed.
bool SetVisible(VEntity* entity, bool visible)
{
    VRenderableComponent* renderable = Of<VRenderableComponent>(entity);
    if (renderable == nullptr)
    {
        return false;
    }
    renderable->SetVisible(visible);
    return true;
}

VEntity* BasingBase(VEntity* entity)
{
    const VBasingComponent* basing = Of<VBasingComponent>(entity);
    return basing != nullptr ? basing->Base : nullptr;
}

// The attachment component only decides whether there is an answer; the base itself comes from the
// basing component. An entity that is based on another without an attachment gives null here but
// its base from BasingBase.
VEntity* AttachedBase(VEntity* entity)
{
    return Of<VAttachmentComponent>(entity) != nullptr ? BasingBase(entity) : nullptr;
}

// On false, out is left as the caller set it, so the result has to be tested before out is used.
bool EffectiveHandler(VEntity* entity, Handle& out)
{
    const VHandlerComponent* handler = Of<VHandlerComponent>(entity);
    if (handler == nullptr)
    {
        return false;
    }
    out = handler->GetEffectiveHandler();
    return true;
}

bool GetFacing(VEntity* entity, int32_t& facing)
{
    const VFacingComponent* component = Of<VFacingComponent>(entity);
    if (component == nullptr)
    {
        return false;
    }
    facing = component->Facing;
    return true;
}

void SetFacing(VEntity* entity, int32_t facing)
{
    if (VFacingComponent* component = Of<VFacingComponent>(entity))
    {
        component->Facing = facing;
    }
}

// The physics lists hold plain functions of their own signature, so each
// distinct function handed over gets a slot whose adapter calls it.
constexpr int kCallbackSlots = 4;
// One stored function per slot, shared by all entities. The adapter with the same index reads its
// slot at call time, and slots are not released, so a hook already placed in a physics list keeps
// reaching the function it was added for.
void (*gUngroundSlots[kCallbackSlots])(VEntity*) = {};
void (*gHitWallSlots[kCallbackSlots])(VEntity*, Handle) = {};

template <int I>
bool UngroundAdapter(VEntity* entity, const VCollisionResult*, int32_t, void*, void*)
{
    gUngroundSlots[I](entity);
    return false;
}

template <int I>
bool HitWallAdapter(VEntity* entity, const VCollisionResult* contact, int32_t, void*, void*)
{
    // A hook call without a contact passes a default handle on instead of reading through the null
    // pointer.
    gHitWallSlots[I](entity, contact != nullptr ? contact->Hit : Handle());
    return false;
}

using PhysicsHook = VPhysicsComponent::HookList::Function;

// Entry i must be the adapter built for slot i, because SlotOf returns an index that is used for
// both arrays. Raising kCallbackSlots needs further adapters here and in the list below, or the
// added entries would be null.
constexpr PhysicsHook kUngroundAdapters[kCallbackSlots] = {&UngroundAdapter<0>, &UngroundAdapter<1>,
                                                           &UngroundAdapter<2>, &UngroundAdapter<3>};
constexpr PhysicsHook kHitWallAdapters[kCallbackSlots] = {&HitWallAdapter<0>, &HitWallAdapter<1>,
                                                          &HitWallAdapter<2>, &HitWallAdapter<3>};

// The slot of fn (taken now when it has none); -1 when every slot is taken.
template <typename Fn>
int SlotOf(Fn (&slots)[kCallbackSlots], Fn fn)
{
    for (int i = 0; i < kCallbackSlots; ++i)
    {
        // Slots fill from the front and are never emptied, so the first null one proves that fn is
        // not stored further along. Passing the same function again therefore gives the same index
        // and uses up no slot.
        if (slots[i] == fn || slots[i] == nullptr)
        {
            slots[i] = fn;
            return i;
        }
    }
    return -1;
}

void ReplaceList(VPhysicsComponent::HookList& list, PhysicsHook hook)
{
    list.callbacks.RemoveAll();
    if (hook != nullptr)
    {
        list.Add(hook);
    }
}

// Swaps both callback lists of the entity's physics for at most one function each. A null function
// is a valid request and leaves its list empty.
bool ReplacePhysicsCallbacks(VEntity* entity, void (*unground)(VEntity*), void (*hitWall)(VEntity*, Handle))
{
    VPhysicsComponent* physics = Of<VPhysicsComponent>(entity);
    if (physics == nullptr)
    {
        return false;
    }
    const int u = unground != nullptr ? SlotOf(gUngroundSlots, unground) : -1;
    const int w = hitWall != nullptr ? SlotOf(gHitWallSlots, hitWall) : -1;
    // Both slots are settled before either list is touched, so running out of slots returns false
    // with the entity's old callbacks still in place. An index of -1 counts as a failure only when
    // a function was actually given.
    if ((unground != nullptr && u < 0) || (hitWall != nullptr && w < 0))
    {
        return false;
    }
    ReplaceList(physics->UngroundHooks, u >= 0 ? kUngroundAdapters[u] : nullptr);
    ReplaceList(physics->HitWallHooks, w >= 0 ? kHitWallAdapters[w] : nullptr);
    return true;
}

bool ActiveViewRect(HealthViewRect& out)
{
    const VBaseGame* game = StoredGame();
    const VCamera* camera = game != nullptr ? game->GetCamera() : nullptr;
    if (camera == nullptr)
    {
        return false;
    }
    // x top, y bottom, z left, w right.
    const VVec4 rect = camera->GetViewRect();
    // Sorting each pair keeps min at or below max whichever way the axis runs: a top of 10 and a
    // bottom of -10 give minY -10 and maxY 10.
    out.minX = std::min(rect.z, rect.w);
    out.maxX = std::max(rect.z, rect.w);
    out.minY = std::min(rect.x, rect.y);
    out.maxY = std::max(rect.x, rect.y);
    return true;
}

// Finds the health that answers for this entity, which may differ from its own component when that
// one is a weak point. The lookup result is passed on unchecked, so null reaches ResolveWeakPoint
// too, and callers must test what comes back.
VHealthComponent* GoverningHealth(VEntity* entity)
{
    return VHealthComponent::ResolveWeakPoint(Of<VHealthComponent>(entity));
}

bool IsHealthFrozen(VEntity* entity)
{
    const VHealthComponent* health = GoverningHealth(entity);
    return health != nullptr && health->IsFrozen();
}

void CancelKnockbackOnWall(VEntity* entity, const VCollisionResult& contact)
{
    if (VHealthComponent* health = GoverningHealth(entity))
    {
        // Only the horizontal part of the contact normal is handed on.
        health->CancelKnockbackOnWall(contact.Normal.x);
    }
}

// An edge blocks only entities that have both AI and physics, with neither ignore flag set, and
// that are grounded now or have bOldGrounded set. An entity with both grounded flags clear is not
// held back.
bool HintEdgeBlocks(VEntity* entity)
{
    const VAIComponent* ai = Of<VAIComponent>(entity);
    const VPhysicsComponent* physics = Of<VPhysicsComponent>(entity);
    return ai != nullptr && physics != nullptr && !ai->bIgnoreHintWalls && !ai->bIgnoreAllHintWalls &&
           (physics->bGrounded || physics->bOldGrounded);
}

// Looser than the edge rule: the grounded state plays no part, and bIgnoreHintWalls does not lift
// it; only bIgnoreAllHintWalls does. The physics component is merely required to exist.
bool HintWallBlocks(VEntity* entity)
{
    const VAIComponent* ai = Of<VAIComponent>(entity);
    return ai != nullptr && Of<VPhysicsComponent>(entity) != nullptr && !ai->bIgnoreAllHintWalls;
}
} // namespace

// Writes into the shared hook tables in place and touches only the entries named here, so the anim
// entries of the companions keep whatever was installed for them, before or after this call.
void InstallBehaviourHookEntries()
{
    HealthCompanionHooks& companions = GetHealthCompanionHooks();
    companions.HasSprite = &HasSprite;
    companions.SetSubpaletteOverride = &SetSubpaletteOverride;
    companions.SetVisible = &SetVisible;
    companions.AttachedBase = &AttachedBase;
    companions.BasingBase = &BasingBase;
    companions.EffectiveHandler = &EffectiveHandler;
    companions.GetFacing = &GetFacing;
    companions.SetFacing = &SetFacing;
    companions.ReplacePhysicsCallbacks = &ReplacePhysicsCallbacks;
    companions.ActiveViewRect = &ActiveViewRect;

    PhysicsEntityHooks& physics = GetPhysicsEntityHooks();
    physics.IsHealthFrozen = &IsHealthFrozen;
    physics.CancelKnockbackOnWall = &CancelKnockbackOnWall;

    CollisionEntityHooks& collision = GetCollisionEntityHooks();
    collision.HintEdgeBlocks = &HintEdgeBlocks;
    collision.HintWallBlocks = &HintWallBlocks;
}
