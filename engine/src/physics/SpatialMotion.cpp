// IntegrateSpatial and ResolveSpatialMove.
#include "physics/SpatialMotion.h"

#include "entities/ObjectCast.h"
#include "entities/VEntity.h"
#include "foundation/VCoreApp.h"
#include "physics/CollisionMath.h"
#include "physics/CollisionQueries.h"
#include "physics/SpatialEntityHooks.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionInstance.h"
#include "physics/VCollisionWorld.h"
#include "physics/VPusherComponent.h"
#include "physics/VSpatialComponent.h"
#include "shell/VBaseGame.h"

#include <memory>
#include <vector>

using namespace collisionmath;

namespace
{
// The cosine above which a contact normal counts as standing on top.
constexpr float kBaseCosine = 0.8f;
// The sine of 15 degrees: walls are this close to vertical.
constexpr float kWallSine = 0.258819f;

// Contact lists by nesting depth; each keeps its storage between moves.
class ContactListPool
{
public:
    // Hands out the list for the current nesting depth, emptied, and goes one level deeper. A move
    // started from inside another move therefore gets the next list, and the outer one stays as it
    // was.
    VArray<VCollisionResult>& Enter()
    {
        // A new list is made only when nesting goes deeper than it ever has. If depth 2 was
        // reached before, a later move at depth 0 or 1 reuses what is there.
        if (depth == lists.size())
        {
            lists.push_back(std::make_unique<VArray<VCollisionResult>>());
        }
        VArray<VCollisionResult>& list = *lists[depth++];
        list.count = 0;
        return list;
    }
    void Leave() { --depth; }

private:
    // The lists sit behind pointers because outer moves hold references to theirs while a nested
    // Enter may grow this vector. Growing moves the pointers and leaves the lists where they are.
    std::vector<std::unique_ptr<VArray<VCollisionResult>>> lists;
    size_t depth = 0;
};

ContactListPool& Pool()
{
    static ContactListPool pool;
    return pool;
}

// Ties one pool level to a C++ scope, so every early return in ResolveSpatialMove gives its list
// back. Copying is deleted because a copy would call Leave a second time and upset the depth.
class ContactListScope
{
public:
    ContactListScope() : list(Pool().Enter()) {}
    ~ContactListScope() { Pool().Leave(); }
    ContactListScope(const ContactListScope&) = delete;
    ContactListScope& operator=(const ContactListScope&) = delete;

    VArray<VCollisionResult>& list;
};

// Null when the object is gone or is not a collision interface, so callers need only one test
// after a callback.
VCollisionInterface* LiveObject(Handle handle)
{
    VRTTIBase* object = handle.Resolve();
    return object != nullptr && object->IsA(VCollisionInterface::StaticTypeId())
               ? static_cast<VCollisionInterface*>(object)
               : nullptr;
}

VSpatialComponent* LiveSpatial(Handle handle)
{
    return CheckedCast<VSpatialComponent>(handle.Resolve());
}

VSpatialComponent* SpatialOf(VEntity* entity)
{
    return entity != nullptr ? entity->GetComponent<VSpatialComponent>() : nullptr;
}

VPusherComponent* PusherOf(VEntity* entity)
{
    return entity != nullptr ? entity->GetComponent<VPusherComponent>() : nullptr;
}

void TryBaseOnContact(VEntity* self, VEntity* other, const VVec3& normal)
{
    const uint32_t mine = spatialentity::BasingRoles(self);
    const uint32_t theirs = spatialentity::BasingRoles(other);
    if (mine == 0 || theirs == 0)
    {
        return;
    }
    if (spatialentity::HasPhysics(other) && !spatialentity::AllowContact(self, other))
    {
        return;
    }
    const float along = VVec3::Dot(normal, gWorldUp);
    if ((mine & kBasingRoleChild) != 0 && (theirs & kBasingRoleParent) != 0 && along > kBaseCosine)
    {
        spatialentity::BaseOn(self, other);
    }
    else if ((theirs & kBasingRoleChild) != 0 && (mine & kBasingRoleParent) != 0 && -along > kBaseCosine)
    {
        spatialentity::BaseOn(other, self);
    }
}

// Changes only the velocity, for one contact. With v (3, 4) and normal (0, -1), slide and redirect
// take out the part along the normal and leave (3, 0), while bounce takes it out twice and leaves
// (3, -4).
void ApplyResponse(VSpatialComponent* spatial, int32_t response, const VVec3& normal)
{
    VVec3& v = spatial->Current.velocity;
    switch (response)
    {
        case kResponseStop:
            v = VVec3();
            break;
        case kResponseSlide:
        case kResponseRedirect:
            // A zero normal gives no direction to slide along, so the velocity is cleared instead.
            v = VVec3::LengthSq(normal) > 0.0f ? Sub(v, Projected(v, normal)) : VVec3();
            break;
        case kResponseBounce:
        {
            v = Sub(v, Mul(Projected(v, normal), 2.0f));
            float dampening = 1.0f;
            // Dampening counts only when the entity has physics and TakeBounce answers true.
            // Otherwise the bounce keeps its full speed.
            if (spatialentity::HasPhysics(spatial->GetOwner()) &&
                spatialentity::TakeBounce(spatial->GetOwner(), dampening))
            {
                v = Mul(v, dampening);
            }
            break;
        }
        default:
            break;
    }
}

// Moves one pushed or carried entity by the offset and records what it got.
void MoveAlong(VSpatialComponent* other, const VVec3& offset)
{
    const VVec3 before = other->Current.position;
    ResolveSpatialMove(other, before, Add(before, offset));
    // Records the distance covered, not the distance asked for: an offset of 5 that is stopped
    // after 3 adds 3. IntegrateSpatial uses the sum to correct Previous.
    other->CarryOffsets.Add(Sub(other->Current.position, before));
}

// Works from a handle and looks the component up again on every turn, because each pushed move
// runs callbacks that may delete the pusher. The count is read again as well, so entries added
// during the loop are handled before the list is emptied.
void ApplyPendingPushes(Handle selfHandle)
{
    for (uint32_t i = 0;; ++i)
    {
        VSpatialComponent* self = LiveSpatial(selfHandle);
        VPusherComponent* pusher = self != nullptr ? PusherOf(self->GetOwner()) : nullptr;
        if (pusher == nullptr)
        {
            return;
        }
        if (i >= pusher->PendingPushes.count)
        {
            pusher->PendingPushes.RemoveAll();
            return;
        }
        // A copy, since the move below can run code that adds to PendingPushes.
        const PushEntry entry = pusher->PendingPushes[i];
        auto* pushed = CheckedCast<VEntity>(entry.entity.Resolve());
        if (VSpatialComponent* other = SpatialOf(pushed))
        {
            MoveAlong(other, entry.push);
        }
    }
}

// Passes this step's movement and turn on to the carried entities. It must run after the sweep, so
// that riders follow the distance the base really moved and not the one it tried to move.
void CarryAlong(Handle selfHandle, const VQuat& rotationChange)
{
    VSpatialComponent* self = LiveSpatial(selfHandle);
    if (self == nullptr || self->GetOwner() == nullptr)
    {
        return;
    }
    VArray<Handle> carried;
    // Collected as handles before anything moves: a callback may delete or unbase a rider while
    // the loop runs.
    spatialentity::CollectCarried(self->GetOwner(), carried);
    if (carried.count == 0)
    {
        return;
    }
    // Worked out once up front, because self is not looked up again and may be gone after the
    // first rider has moved.
    const VVec3 baseMove = Sub(self->Current.position, self->Previous.position);
    for (const Handle& handle : carried)
    {
        auto* entity = CheckedCast<VEntity>(handle.Resolve());
        VSpatialComponent* other = SpatialOf(entity);
        if (other == nullptr)
        {
            continue;
        }
        const Handle otherHandle = other->GetHandle();
        // Hard attached entities are left out of the sweep, as VAttachmentComponent sets their
        // position from the base. They still take the turn below.
        if (!spatialentity::IsHardAttached(entity) && VVec3::LengthSq(baseMove) > 0.0f)
        {
            MoveAlong(other, baseMove);
            spatialentity::InvokeCarryCallbacks(entity);
            other = LiveSpatial(otherHandle);
            if (other == nullptr)
            {
                continue;
            }
        }
        VQuat turned;
        VQuat::Multiply(turned, other->Current.rotation, rotationChange);
        other->Current.rotation = turned;
    }
}
} // namespace

float GetSpatialFixedStep()
{
    const auto* game = dynamic_cast<VBaseGame*>(VCoreApp::GetStored());
    if (game == nullptr)
    {
        return 0.0f;
    }
    const VFrameTiming& timing = game->GetTiming();
    // A step delta of zero or less means no step is being run, so the configured step stands in.
    return timing.stepDelta > 0.0f ? timing.stepDelta : timing.fixedGameStep;
}

void IntegrateSpatial(VSpatialComponent* s, float dt)
{
    if (s == nullptr)
    {
        return;
    }
    const Handle self = s->GetHandle();
    VQuat inverse;
    // The turn since the last step has to be taken here, before Previous is overwritten with
    // Current. Taken later, it would always come out as no turn.
    VQuat::Inverse(inverse, s->Previous.rotation);
    VQuat rotationChange;
    VQuat::Multiply(rotationChange, s->Current.rotation, inverse);

    const VVec3 aOld = s->Previous.acceleration;
    const VVec3 aNew = s->Current.acceleration;
    const VVec3 v = s->Current.velocity;
    // Displacement uses the acceleration of the previous step, and the velocity change uses the
    // mean of old and new. With v 10, both accelerations 20 and dt 0.5, d is 5 + 2.5 = 7.5 and dv
    // is 10.
    const VVec3 d = Add(Mul(v, dt), Mul(aOld, 0.5f * dt * dt));
    const VVec3 dv = Mul(Add(aOld, aNew), 0.5f * dt);

    // Also stores the current acceleration, which becomes aOld in the next step.
    s->Previous = s->Current;
    s->Current.position = Add(s->Current.position, d);
    s->Current.velocity = Add(s->Current.velocity, dv);

    // A step without displacement, dt 0 included, skips the sweep, the pushes and the carrying. It
    // still updates Previous and consumes CarryOffsets.
    if (VVec3::LengthSq(d) > 0.0f)
    {
        VEntity* entity = s->GetOwner();
        const bool physics = spatialentity::HasPhysics(entity);
        if (physics)
        {
            // Comes before the sweep, and UpdateGrounding after it, so the landings the sweep
            // reports fall between the two.
            spatialentity::BeginTick(entity);
        }
        const VVec3 from = s->Previous.position;
        const VVec3 to = s->Current.position;
        ResolveSpatialMove(s, from, to);
        // The sweep runs callbacks that may delete the component, so the pointer is fetched again
        // through the handle. The same happens after pushes and carrying.
        s = LiveSpatial(self);
        if (s == nullptr)
        {
            return;
        }
        if (physics)
        {
            spatialentity::UpdateGrounding(s->GetOwner());
        }
        ApplyPendingPushes(self);
        CarryAlong(self, rotationChange);
        s = LiveSpatial(self);
        if (s == nullptr)
        {
            return;
        }
    }
    for (const VVec3& offset : s->CarryOffsets)
    {
        // Moves Previous back by what others moved this entity, so that Current minus Previous
        // covers both motions. Carried 3 from 10 to 13 and then moving 2 by itself, it ends with
        // Current 15 and Previous 10 instead of 13.
        s->Previous.position = Sub(s->Previous.position, offset);
    }
    s->CarryOffsets.RemoveAll();
}

// Traces first, then works through the records in a fixed order: touches and basing, the position,
// the velocity response, ground and walls, and last the contact callbacks and pushes. Touch
// handlers on a blocked move therefore run before the resolved position and the new velocity are
// written.
void ResolveSpatialMove(VSpatialComponent* s, const VVec3& fromIn, const VVec3& toIn)
{
    VEntity* entity = s != nullptr ? s->GetOwner() : nullptr;
    VCollisionComponent* collision = entity != nullptr ? entity->GetComponent<VCollisionComponent>() : nullptr;
    VCollisionInstance* primitive =
        collision != nullptr ? collision->FindPrimitive(collision->GetActivePrimitiveName()) : nullptr;
    if (primitive == nullptr)
    {
        return;
    }
    // The parameters are references that may point into the component itself, so the end points
    // are copied before anything is written.
    const VVec3 from = fromIn;
    const VVec3 to = toIn;
    const Handle self = s->GetHandle();
    const Handle primitiveHandle = primitive->GetHandle();
    ContactListScope scope;
    VArray<VCollisionResult>& contacts = scope.list;
    const uint32_t flags = 0;
    const uint32_t mask = collision->Sweep;
    const bool free = TraceWorld(from, to, primitive, VCollisionWorld::GetInstance(), contacts, &flags, &mask);
    // No records means nothing is applied, and Current keeps whatever the caller put there.
    if (contacts.count == 0)
    {
        return;
    }
    // The final record holds the resolved position of a blocked move. The touch, response and
    // contact loops stop before it.
    const uint32_t last = contacts.count - 1;

    // Callbacks may delete this component or its primitive; each step
    // looks them up again.
    auto alive = [&]() {
        // Besides testing, this refreshes s, primitive and entity for the code that follows. Call
        // it after anything that can run a callback and before using one of the three.
        s = LiveSpatial(self);
        primitive = static_cast<VCollisionInstance*>(LiveObject(primitiveHandle));
        entity = s != nullptr ? s->GetOwner() : nullptr;
        return s != nullptr && primitive != nullptr && entity != nullptr;
    };

    if (free)
    {
        s->Current.position = to;
        const VVec3 position = s->Current.position;
        // The first flag tells handlers whether the move was cut short: false here, true on the
        // blocked path.
        s->MoveCallbacks.Invoke(entity, &position, false, false, false);
    }
    else
    {
        for (uint32_t k = 0; k < last; ++k)
        {
            if (!alive())
            {
                return;
            }
            const VCollisionResult& record = contacts[k];
            VCollisionInterface* other = LiveObject(record.Hit);
            if (other == nullptr)
            {
                continue;
            }
            primitive->NotifyTouchedOther(primitive, other, &record);
            // Each notification may delete the other object, so it is resolved again before the
            // next use. The mover is told first, then the other side, and basing comes last.
            other = LiveObject(record.Hit);
            if (other != nullptr && alive())
            {
                other->NotifyTouchedByOther(other, primitive, &record);
            }
            other = LiveObject(record.Hit);
            if (other != nullptr && alive())
            {
                TryBaseOnContact(entity, GetCollisionEntity(other), record.Normal);
            }
        }
        if (!alive())
        {
            return;
        }
        // When this is off, the position stays as the caller set it and no move callback runs, but
        // the velocity response below still applies.
        if (s->ApplyResolvedPosition)
        {
            s->Current.position = contacts[last].Position;
            const VVec3 position = s->Current.position;
            s->MoveCallbacks.Invoke(entity, &position, true, false, false);
        }
        for (uint32_t k = 0; k < last; ++k)
        {
            if (!alive())
            {
                return;
            }
            const VCollisionResult& record = contacts[k];
            VCollisionInterface* other = LiveObject(record.Hit);
            if (other != nullptr && other->Blocks(primitive, &record) && s->ApplyResponse)
            {
                // Responses add up over the blocking records. Sliding with v (3, 4) against a
                // floor with normal (0, -1) leaves (3, 0), and a wall with normal (-1, 0) in the
                // same move then leaves (0, 0).
                ApplyResponse(s, primitive->GetCurrentResponse(), record.Normal);
            }
        }
    }

    // Ground first, then walls, each over every record.
    if (!alive())
    {
        return;
    }
    if (spatialentity::HasPhysics(entity) && !spatialentity::SuppressesPhysics(entity))
    {
        for (int pass = 0; pass < 2; ++pass)
        {
            for (uint32_t k = 0; k < contacts.count; ++k)
            {
                if (!alive())
                {
                    return;
                }
                const VCollisionResult& record = contacts[k];
                VCollisionInterface* other = LiveObject(record.Hit);
                if (other == nullptr || !other->Blocks(primitive, &record))
                {
                    continue;
                }
                // Any upward lean counts as ground, and anything within 15 degrees of vertical as
                // a wall. A steep face with 0.17 is reported to both Land and HitWall, a flat
                // ceiling with -1 to neither.
                const float along = VVec3::Dot(record.ShapeNormal, gWorldUp);
                if (pass == 0 && along > 0.0f)
                {
                    spatialentity::Land(entity, record);
                }
                else if (pass == 1 && std::fabs(along) < kWallSine)
                {
                    spatialentity::HitWall(entity, record);
                }
            }
        }
    }

    for (uint32_t k = 0; k < last; ++k)
    {
        if (!alive())
        {
            return;
        }
        const VCollisionResult& record = contacts[k];
        s->ContactCallbacks.Invoke(entity, &record, false, false, false);
        if (!alive())
        {
            return;
        }
        VCollisionInterface* other = LiveObject(record.Hit);
        if (other == nullptr || !other->ReportsContact(primitive, nullptr))
        {
            continue;
        }
        VEntity* otherEntity = GetCollisionEntity(other);
        VPusherComponent* mine = PusherOf(entity);
        VPusherComponent* theirs = PusherOf(otherEntity);
        if (otherEntity == nullptr || mine == nullptr || theirs == nullptr || !mine->CanPush ||
            !theirs->CanBePushed)
        {
            continue;
        }
        // The push is the part of the step left after the contact, at the mover's speed. With Time
        // 0.25, a step of 0.02 and speed 100 it is 0.75 * 0.02 * 100 = 1.5 units against the
        // normal. The speed is read after the response, so a mover that was stopped pushes
        // nothing.
        const float scale =
            (1.0f - record.Time) * GetSpatialFixedStep() * VVec3::Length(s->Current.velocity);
        const VVec3 push = Mul(record.Normal, -scale);
        if (VVec3::LengthSq(push) > 0.0f)
        {
            // Only queued here. ApplyPendingPushes moves the other entity later in
            // IntegrateSpatial, once this list has been worked through.
            mine->AddPush(otherEntity->GetHandle(), push);
        }
    }
}
