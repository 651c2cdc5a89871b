// The world components' registration and their hook entries.
#include "physics/WorldComponents.h"

#include "entities/ComponentRegistry.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptWorldHooks.h"
#include "entities/VDeleteComponent.h"
#include "entities/VEntity.h"
#include "physics/CollisionEntityHooks.h"
#include "physics/PhysicsEntityHooks.h"
#include "physics/SpatialEntityHooks.h"
#include "physics/VAttachmentComponent.h"
#include "physics/VBasingComponent.h"
#include "physics/VFacingComponent.h"
#include "physics/VMeleeComponent.h"
#include "physics/VShadowComponent.h"

namespace
{
// Answers basing and facing questions for the motion, physics, collision and script code, which
// reach these functions through hook tables. The entity functions find the component on each call
// and fall back to a neutral answer when the entity is null or lacks it; the script functions cast
// a handle instead. RegisterWorldComponents registers the component classes and fills the tables,
// so the hooks answer only after it has run.
VBasingComponent* BasingOf(VEntity* entity)
{
    return entity != nullptr ? entity->GetComponent<VBasingComponent>() : nullptr;
}

// Packs the two permissions into one mask: an entity that may be both child and parent returns
// both bits, and one without a basing component returns 0.
uint32_t BasingRoles(VEntity* entity)
{
    const VBasingComponent* basing = BasingOf(entity);
    if (basing == nullptr)
    {
        return 0;
    }
    return (basing->CanBeChild ? kBasingRoleChild : 0u) | (basing->CanBeParent ? kBasingRoleParent : 0u);
}

// A child without a basing component is left alone. Otherwise base is dereferenced, so it must not
// be null.
void BaseOn(VEntity* child, VEntity* base)
{
    if (VBasingComponent* basing = BasingOf(child))
    {
        basing->BaseOn(base->GetHandle());
    }
}

bool IsHardAttached(VEntity* entity)
{
    const VBasingComponent* basing = BasingOf(entity);
    return basing != nullptr && basing->HardAttach;
}

// Appends to out without clearing it, so a caller can gather from several entities.
void CollectCarried(VEntity* entity, VArray<Handle>& out)
{
    if (const VBasingComponent* basing = BasingOf(entity))
    {
        for (VEntity* carried : basing->Carried)
        {
            out.Add(carried->GetHandle());
        }
    }
}

void InvokeCarryCallbacks(VEntity* entity)
{
    if (VBasingComponent* basing = BasingOf(entity))
    {
        basing->InvokeCarryCallbacks();
    }
}

// Both entities need a basing component. This also makes a null base answer false, so an entity
// that stands on nothing does not count as based on null.
bool IsBasedOn(VEntity* entity, VEntity* base)
{
    const VBasingComponent* basing = BasingOf(entity);
    return basing != nullptr && BasingOf(base) != nullptr && basing->Base == base;
}

// On false, out is left untouched, so the caller must check the result before using it.
bool GetMirrorScale(VEntity* entity, VVec3& out)
{
    const VFacingComponent* facing = entity != nullptr ? entity->GetComponent<VFacingComponent>() : nullptr;
    if (facing == nullptr)
    {
        return false;
    }
    out = facing->GetMirrorScale();
    return true;
}

// ScriptSetFacing stores the script's number in Facing without converting it, so both sides must
// use the same values.
static_assert(ScriptWorldHooks::kFacingLeft == VFacingComponent::kLeft &&
              ScriptWorldHooks::kFacingRight == VFacingComponent::kRight);

bool ScriptFacingVector(Handle object, VVec3& out)
{
    const VFacingComponent* facing = ObjectCast<VFacingComponent>(object);
    if (facing == nullptr)
    {
        return false;
    }
    out = facing->GetFacingVector();
    return true;
}

void ScriptSetFacing(Handle object, int32_t value)
{
    if (VFacingComponent* facing = ObjectCast<VFacingComponent>(object))
    {
        facing->Facing = value;
    }
}

void ScriptFaceToward(Handle object, Handle target)
{
    if (VFacingComponent* facing = ObjectCast<VFacingComponent>(object))
    {
        facing->FaceToward(target);
    }
}

// Narrower than CollectCarried: of the carried entities, only those that are attached are listed.
void ScriptCollectAttached(Handle object, VArray<Handle>& out)
{
    const VBasingComponent* basing = ObjectCast<VBasingComponent>(object);
    // The owner is what each carried entity's Base is compared with below, so there is nothing to
    // collect without one.
    if (basing == nullptr || basing->GetOwner() == nullptr)
    {
        return;
    }
    for (VEntity* carried : basing->Carried)
    {
        const VBasingComponent* theirs = BasingOf(carried);
        // An entity that is merely carried has no attachment component and is skipped, as is one
        // whose own Base does not point back to this owner.
        if (carried->GetComponent<VAttachmentComponent>() != nullptr && theirs != nullptr &&
            theirs->Base == basing->GetOwner())
        {
            out.Add(carried->GetHandle());
        }
    }
}

VComponent* BasingComponentOf(VEntity* entity)
{
    return BasingOf(entity);
}

// Null stands both for an entity without a basing component and for one that has no base at
// present.
VEntity* BaseOf(VEntity* entity)
{
    const VBasingComponent* basing = BasingOf(entity);
    return basing != nullptr ? basing->Base : nullptr;
}

void UnbaseEntity(VEntity* entity)
{
    if (VBasingComponent* basing = BasingOf(entity))
    {
        basing->UnbaseSelf(false);
    }
}

// An entity without a basing component imparts 0.
float ImpartOf(VEntity* entity)
{
    const VBasingComponent* basing = BasingOf(entity);
    return basing != nullptr ? basing->Impart : 0.0f;
}

void ReleaseBasingOnKill(VEntity* entity)
{
    if (VBasingComponent* basing = BasingOf(entity))
    {
        basing->OnKilled();
    }
}
} // namespace

void RegisterWorldComponents()
{
    RegisterComponentClass<VFacingComponent>();
    RegisterComponentClass<VBasingComponent>();
    RegisterComponentClass<VAttachmentComponent>();
    RegisterComponentClass<VShadowComponent>();
    RegisterComponentClass<VMeleeComponent>();

    // The hook entries are plain pointers, so assigning them again on a repeated call has no
    // further effect.
    SpatialEntityHooks& spatial = GetSpatialEntityHooks();
    spatial.BasingRoles = &BasingRoles;
    spatial.BaseOn = &BaseOn;
    spatial.IsHardAttached = &IsHardAttached;
    spatial.CollectCarried = &CollectCarried;
    spatial.InvokeCarryCallbacks = &InvokeCarryCallbacks;

    PhysicsEntityHooks& physics = GetPhysicsEntityHooks();
    physics.GetBasingComponent = &BasingComponentOf;
    physics.GetBase = &BaseOf;
    physics.Unbase = &UnbaseEntity;
    physics.GetImpart = &ImpartOf;

    CollisionEntityHooks& collision = GetCollisionEntityHooks();
    collision.IsBasedOn = &IsBasedOn;
    collision.GetMirrorScale = &GetMirrorScale;

    ScriptWorldHooks& script = GetScriptWorldHooks();
    script.FacingVector = &ScriptFacingVector;
    script.SetFacing = &ScriptSetFacing;
    script.FaceToward = &ScriptFaceToward;
    script.CollectAttached = &ScriptCollectAttached;

    VDeleteComponent::KillHookList& kills = VDeleteComponent::GetKillHooks();
    // Unlike the hook tables this is a list that grows. Without the check a second call would add
    // the step again, and OnKilled would run twice for one kill.
    if (!kills.callbacks.Contains(&ReleaseBasingOnKill))
    {
        kills.Add(&ReleaseBasingOnKill);
    }
}
