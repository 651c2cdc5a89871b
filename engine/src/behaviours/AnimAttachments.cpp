// VAnimComponent: the attachment instances of frames, what they spawn, what
// that costs and where thrown spawns fly.
#include "behaviours/VAnimComponent.h"

#include "entities/EntitySpawning.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptTargets.h"
#include "entities/VDataComponent.h"
#include "entities/VEntity.h"
#include "entities/VHandlerComponent.h"
#include "foundation/MathSolvers.h"
#include "foundation/VCoreApp.h"
#include "foundation/VDataTreeCache.h"
#include "physics/CollisionQueries.h"
#include "physics/VAttachmentComponent.h"
#include "physics/VBasingComponent.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionInstance.h"
#include "physics/VCollisionWorld.h"
#include "physics/VFacingComponent.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"
#include "physics/VSpawnComponent.h"
#include "shell/VBaseGame.h"

#include <cmath>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Attachments are identified by name alone; the first match wins, and -1 means none.
int32_t FindLive(const VArray<AnimAttachRecord>& live, HashedString name)
{
    for (uint32_t i = 0; i < live.count; ++i)
    {
        if (live[i].Name == name)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

bool Lists(const VArray<AnimAttachRecord>& list, HashedString name)
{
    return FindLive(list, name) >= 0;
}

// A none name and one without text both become the empty string, which ProcessAttachments takes as
// nothing to spawn.
VString NameText(HashedString name)
{
    const char* text = name.IsNone() ? nullptr : name.GetText();
    return VString(text != nullptr ? text : "");
}

// A missing "Throw" child or a missing key counts as false.
bool ThrowFlag(const EZNode& definition, const char* key)
{
    static const HashedString throwKey = Id("Throw");
    const EZNode& element = definition.FindChild(0, throwKey);
    const HashedString id = Id(key);
    return !element.IsNull() && element.HasValue(id) && element.GetValue(id).ToBool();
}
} // namespace

// Looks for the payer in the owner's own data component first, then in its handler's. True with a
// null data means that nobody has the datum and the spawn is free; a payer is charged by
// ProcessAttachments only after the spawn has succeeded.
bool VAnimComponent::CanAfford(HashedString datum, int32_t amount, VDataComponent*& data) const
{
    data = owner != nullptr ? owner->GetComponent<VDataComponent>() : nullptr;
    if (data == nullptr && owner != nullptr)
    {
        if (const VHandlerComponent* handler = owner->GetComponent<VHandlerComponent>())
        {
            data = ObjectCast<VDataComponent>(handler->MyHandler);
        }
    }
    VDatum value;
    if (data == nullptr || !data->GetDatum(datum, value))
    {
        data = nullptr; // nothing to charge
        return true;
    }
    return value.AsInt() >= amount;
}

// Brings LiveAttachments into line with the given list. Names already live are only moved, new
// ones are recorded and perhaps spawned, and live ones no longer listed are dropped and their
// entities destroyed. force lets attachments that are not hard spawn too; hard ones do not need
// it.
void VAnimComponent::ProcessAttachments(AnimSequence* sequence, const VArray<AnimAttachRecord>& instances,
                                        bool force)
{
    // A spawned entity's scripts may reach this component again; the walk
    // keeps its own copy of the list and finds live records by name.
    const VArray<AnimAttachRecord> list = instances;
    const HashedString sequenceName = sequence != nullptr ? sequence->Name : HashedString::None();
    for (const AnimAttachRecord& instance : list)
    {
        const int32_t liveIndex = FindLive(LiveAttachments, instance.Name);
        if (liveIndex >= 0)
        {
            AnimAttachRecord& live = LiveAttachments[static_cast<uint32_t>(liveIndex)];
            const float dx = live.Location.x - instance.Location.x;
            const float dy = live.Location.y - instance.Location.y;
            // Compares squared distance, so the threshold is 0.01 units and no square root is
            // needed.
            if (dx * dx + dy * dy > 0.0001f)
            {
                live.Location.x = instance.Location.x;
                live.Location.y = instance.Location.y;
                // The entity may be gone, or may never have been spawned; the record is moved all
                // the same.
                VEntity* spawned = ObjectCast<VEntity>(live.Spawned);
                if (VBasingComponent* basing =
                        spawned != nullptr ? spawned->GetComponent<VBasingComponent>() : nullptr)
                {
                    basing->BaseOffset.x = instance.Location.x;
                    basing->BaseOffset.y = instance.Location.y;
                }
            }
            continue;
        }
        AnimAttachRecord record = instance;
        record.Spawned = Handle();
        // Recorded before spawning, so a nested call finds the name live and does not spawn it
        // twice. The record also stays when nothing is spawned, so a spawn refused for its cost is
        // not tried again until the name has left the list.
        LiveAttachments.Add(record);
        VString spawnName = NameText(instance.AutoSpawn);
        bool allowed = true;
        HashedString costDatum;
        int32_t cost = 0;
        VDataComponent* payer = nullptr;
        if (instance.bQueryCallback)
        {
            if (SpawnNameHooks.HasEntries())
            {
                // The hook's answer replaces AutoSpawn; an empty answer means no spawn.
                spawnName = SpawnNameHooks.Invoke(owner, sequenceName);
            }
            if (SpawnCostHooks.callbacks.count != 0)
            {
                SpawnCostHooks.Invoke(owner, sequenceName, costDatum, cost);
                // Without a datum or with a cost of 0 or less, payer stays null and the spawn is
                // free.
                if (!costDatum.IsNone() && cost > 0)
                {
                    allowed = CanAfford(costDatum, cost, payer);
                }
            }
        }
        if (!(force || instance.bHardAttach) || !allowed || spawnName.IsEmpty())
        {
            continue;
        }
        VEntity* spawned = SpawnFor(sequence, record, spawnName);
        // Only what was really spawned is paid for.
        if (spawned != nullptr && payer != nullptr && cost > 0)
        {
            payer->SubtractFromDatum(costDatum, VDatum(cost));
            payer->MaxDatum(costDatum, VDatum(0));
        }
    }
    VArray<Handle> released;
    // Walks backwards so that removing an entry does not make the loop miss one it has yet to
    // visit.
    for (uint32_t i = LiveAttachments.count; i > 0; --i)
    {
        if (!Lists(list, LiveAttachments[i - 1].Name))
        {
            // Only handles are gathered here. Destroying an entity may reach this component again,
            // so it waits until LiveAttachments is no longer being walked. For attachments that
            // are not hard the handle is empty, so their entities outlive the record.
            released.Add(LiveAttachments[i - 1].Spawned);
            LiveAttachments.RemoveAt(i - 1);
        }
    }
    // The handles were gathered back to front, so this reverses them again: if A and C leave A, B,
    // C, A is destroyed first, then C.
    for (uint32_t i = released.count; i > 0; --i)
    {
        if (VEntity* entity = ObjectCast<VEntity>(released[i - 1]))
        {
            DestroyEntity(entity);
        }
    }
}

// Creates the entity and sets it up in a fixed order: handler, facing, position, collision
// placement, velocity, then basing and the starting sequence. Null means that there is no owner,
// that the spawn failed or that the entity did not survive its setup; the caller charges nothing
// then.
VEntity* VAnimComponent::SpawnFor(AnimSequence* sequence, AnimAttachRecord& instance,
                                  const VString& spawnName)
{
    if (owner == nullptr)
    {
        return nullptr;
    }
    const HashedString definitionId = spawnName.ToHashedId();
    const EZNode& definition = VDataTreeCache::GetInstance()->Get(definitionId);
    const bool throwReverse = ThrowFlag(definition, "Reverse");
    const bool collisionTest = ThrowFlag(definition, "DoCollisionTest");
    const Handle self = owner->GetHandle();
    VEntity* spawned = SpawnEntity<VEntity>(definitionId, self);
    if (spawned == nullptr)
    {
        return nullptr;
    }
    // Taken while the entity is known to exist; the check near the end uses it to learn whether
    // the entity still does.
    const Handle spawnedHandle = spawned->GetHandle();
    const bool hard = instance.bHardAttach;
    if (VHandlerComponent* handler = spawned->GetComponent<VHandlerComponent>())
    {
        handler->SetHandler(self);
    }
    VBaseGame* game = dynamic_cast<VBaseGame*>(VCoreApp::GetStored());
    if (!hard && game != nullptr)
    {
        // Entities that are not hard attached are handed to the game's list; hard ones are tracked
        // through LiveAttachments instead.
        game->GetEntities().Add(spawned);
    }
    VFacingComponent* ownerFacing = owner->GetComponent<VFacingComponent>();
    if (VFacingComponent* facing = spawned->GetComponent<VFacingComponent>();
        facing != nullptr && ownerFacing != nullptr)
    {
        facing->Facing = throwReverse ? ownerFacing->Opposite() : ownerFacing->Facing;
    }
    VSpatialComponent* ownerSpatial = owner->GetComponent<VSpatialComponent>();
    VSpatialComponent* spatial = spawned->GetComponent<VSpatialComponent>();
    if (spatial != nullptr && ownerSpatial != nullptr)
    {
        VVec3 offset = instance.Location;
        // With the owner mirrored, an offset of 12 becomes -12, so the spawn appears on the side
        // the owner faces. Hard attachments keep the offset as it was given.
        if (!hard && IsMirrored())
        {
            offset.x = -offset.x;
        }
        spatial->Current.position.x = ownerSpatial->Current.position.x + offset.x;
        spatial->Current.position.y = ownerSpatial->Current.position.y + offset.y;
    }
    if (!hard && collisionTest && spatial != nullptr)
    {
        // Must come before the aiming, which solves from the entity's current position.
        PlaceThrown(spawned, definition);
    }
    if (!hard && spatial != nullptr && SpawnVelocityHooks.HasEntries())
    {
        AimThrown(spawned, sequence != nullptr ? sequence->Name : HashedString::None());
    }
    if (spatial != nullptr)
    {
        // Follows all changes to position and velocity made for a thrown spawn.
        spatial->ResetHistory();
    }
    if (hard)
    {
        VBasingComponent* basing = spawned->GetComponent<VBasingComponent>();
        VAttachmentComponent* attachment = spawned->GetComponent<VAttachmentComponent>();
        if (basing != nullptr && attachment != nullptr)
        {
            basing->BaseOn(self);
            basing->CaptureBaseOffset();
            attachment->PropagateToChildren(6);
        }
    }
    static const HashedString emptyName = Id("");
    if (VAnimComponent* anim = spawned->GetComponent<VAnimComponent>())
    {
        // A name that the spawned entity has no sequence for is ignored, so whatever it plays by
        // itself goes on.
        if (!instance.Play.IsNone() && instance.Play != emptyName &&
            anim->FindSequence(instance.Play) != nullptr)
        {
            anim->StopAllAndPlay(instance.Play, false);
        }
    }
    if (ObjectCast<VEntity>(spawnedHandle) == nullptr)
    {
        return nullptr; // its own start destroyed it
    }
    if (hard)
    {
        // Looked up again by name, because instance is the caller's copy and scripts may have
        // changed the list during the spawn.
        const int32_t liveIndex = FindLive(LiveAttachments, instance.Name);
        if (liveIndex >= 0)
        {
            LiveAttachments[static_cast<uint32_t>(liveIndex)].Spawned = spawnedHandle;
        }
    }
    if (VSpawnComponent* spawner = owner->GetComponent<VSpawnComponent>())
    {
        spawner->AutoSpawn(definitionId, spawned);
    }
    return spawned;
}

// Sweeps the spawned primitive from the owner towards the wanted position, so that a throw does
// not start beyond something standing between them. If a primitive or the world is missing, the
// position stays as SpawnFor set it. The caller has made sure that the spatial component exists.
void VAnimComponent::PlaceThrown(VEntity* spawned, const EZNode&)
{
    VCollisionComponent* ownerCollision = owner->GetComponent<VCollisionComponent>();
    VCollisionComponent* collision = spawned->GetComponent<VCollisionComponent>();
    VCollisionInstance* ownerPrimitive =
        ownerCollision != nullptr ? ownerCollision->GetActivePrimitive() : nullptr;
    VCollisionInstance* primitive = collision != nullptr ? collision->GetActivePrimitive() : nullptr;
    VSpatialComponent* spatial = spawned->GetComponent<VSpatialComponent>();
    VCollisionWorld* world = VCollisionWorld::GetExisting();
    if (ownerPrimitive == nullptr || primitive == nullptr || world == nullptr)
    {
        return;
    }
    VBounds bounds;
    primitive->LocalBounds(bounds);
    const float mirror = IsMirrored() ? -1.0f : 1.0f;
    const VVec3 ownerAt = ownerPrimitive->WorldPosition();
    const VVec3 shift = primitive->ScaledOffset();
    const VVec3 target = spatial->Current.position;
    // Taking off the primitive's own offset puts its centre, not its entity's origin, on the
    // owner. The height comes from the target, so the sweep has no vertical part.
    VVec3 start(ownerAt.x - shift.x, target.y, ownerAt.z - shift.z);
    // Starts half a width behind the owner's centre. With a width of 20 and the centre at x = 100,
    // that is 90, or 110 when mirrored.
    start.x -= 0.5f * (bounds.max.x - bounds.min.x) * mirror;
    start.z -= 0.5f * (bounds.max.z - bounds.min.z);
    VArray<VCollisionResult> results;
    const uint32_t flags = 1;
    const uint32_t mask = collision->Sweep;
    // The position changes only when the trace answers false and has a result; the first result is
    // used, and z is left alone.
    if (!TraceWorld(start, target, primitive, world, results, &flags, &mask) && results.count != 0)
    {
        spatial->Current.position.x = results[0].Position.x;
        spatial->Current.position.y = results[0].Position.y;
    }
}

// Sets the hook's velocity first, and that stands if there is no target hook or no target with a
// position. Otherwise the velocity is solved again to reach the target. Needs a spatial component
// and a velocity hook, both checked by SpawnFor.
void VAnimComponent::AimThrown(VEntity* spawned, HashedString sequenceName)
{
    VSpatialComponent* spatial = spawned->GetComponent<VSpatialComponent>();
    const VVec3 velocity = SpawnVelocityHooks.Invoke(owner, sequenceName, spawned);
    spatial->Current.velocity = velocity;
    if (!SpawnTargetHooks.HasEntries())
    {
        return;
    }
    const HashedString word = SpawnTargetHooks.Invoke(owner);
    VEntity* target = ResolveTarget(word, owner->GetHandle(), Handle());
    VSpatialComponent* targetSpatial =
        target != nullptr ? target->GetComponent<VSpatialComponent>() : nullptr;
    if (targetSpatial == nullptr)
    {
        return;
    }
    // Scales the target's velocity for the solvers: a lead of 0.5 turns 8 into 4, and 0 treats the
    // target as standing still.
    const float lead = SpawnLeadHooks.HasEntries() ? SpawnLeadHooks.Invoke(owner, target->GetHandle()) : 0.0f;
    const VVec2 leadVelocity(targetSpatial->Current.velocity.x * lead,
                             targetSpatial->Current.velocity.y * lead);
    const VVec2 start(spatial->Current.position.x, spatial->Current.position.y);
    const VVec2 aimAt(targetSpatial->Current.position.x, targetSpatial->Current.position.y);
    VVec2 out;
    if (VPhysicsComponent* physics = spawned->GetComponent<VPhysicsComponent>())
    {
        // Entities with physics are aimed with their gravity taken into account.
        SolveLaunchSpeed(out, start, aimAt, leadVelocity, physics->GetGravity().y,
                         -physics->TERMINAL_VELOCITY, VVec2(velocity.x, velocity.y));
    }
    else
    {
        // Without physics only the length of the hook's velocity is passed as the speed: (3, 4)
        // gives 5.
        const float speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
        SolveLaunchAngle(out, start, aimAt, leadVelocity, speed, VVec2(velocity.x, velocity.y));
    }
    spatial->Current.velocity = VVec3(out.x, out.y, 0.0f);
}

void VAnimComponent::DestroyAttachments()
{
    // The list is copied and emptied first, so anything the destruction sets off finds no live
    // records and cannot walk or destroy them again.
    VArray<AnimAttachRecord> live = LiveAttachments;
    LiveAttachments.RemoveAll();
    for (const AnimAttachRecord& record : live)
    {
        VEntity* entity = ObjectCast<VEntity>(record.Spawned);
        // Either nothing was spawned under this record or the entity has already gone.
        if (entity == nullptr)
        {
            continue;
        }
        if (VBasingComponent* basing = entity->GetComponent<VBasingComponent>())
        {
            // The basing links are undone while the entity still exists, before it is destroyed.
            basing->ReleaseCarried();
            basing->UnbaseSelf(true);
        }
        DestroyEntity(entity);
    }
}
