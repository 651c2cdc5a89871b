// VCollisionInstance: callback-list decisions and owner-relative placement.
#include "physics/VCollisionInstance.h"

#include "entities/VComponent.h"
#include "physics/CollisionEntityHooks.h"
#include "physics/CollisionMath.h"
#include "physics/VCollisionOwner.h"
#include "physics/VCollisionWorld.h"

#include <algorithm>

using namespace collisionmath;

// Answers a collision object's decisions from its callback lists and derives its place from its
// owner. The plain questions test for an empty list first, while the Invoke forms run the list
// directly. World position is the owner's position plus the mirrored offset, and the setters that
// change either input tell the collision world. GetCollisionEntity, which the mirroring relies on,
// walks from object to owner to spatial component to entity and gives null as soon as one link is
// missing.
VEntity* GetCollisionEntity(VCollisionInterface* object)
{
    VCollisionOwner* owner = object != nullptr ? object->GetOwner() : nullptr;
    VComponent* spatial = owner != nullptr ? owner->GetSpatialComponent() : nullptr;
    return spatial != nullptr ? spatial->GetOwner() : nullptr;
}

bool VCollisionInstance::FilterTest(const uint32_t*, const uint32_t* mask)
{
    // One shared bit is enough: a Filter of 1 passes a mask of 5 but not 6. A null mask or a
    // disabled object fails, and the flags argument plays no part.
    return mask != nullptr && (Filter & *mask) != 0 && Enabled;
}

bool VCollisionInstance::ReportsContact(VCollisionInterface* other, const VCollisionResult*)
{
    return ReportsContactCallbacks.callbacks.count != 0 &&
           ReportsContactCallbacks.Invoke(this, other, nullptr, nullptr, nullptr);
}

bool VCollisionInstance::Blocks(VCollisionInterface* other, const VCollisionResult*)
{
    return BlocksCallbacks.callbacks.count != 0 &&
           BlocksCallbacks.Invoke(this, other, nullptr, nullptr, nullptr);
}

bool VCollisionInstance::BlocksContact(VCollisionInterface* other, const VCollisionResult* record)
{
    // The general answer comes first and is asked without the record; only the contact list below
    // sees it.
    if (!Blocks(other, nullptr))
    {
        return false;
    }
    // Here an empty list means yes, so an object without contact rules stops whatever it blocks in
    // general.
    return BlocksContactCallbacks.callbacks.count == 0 ||
           BlocksContactCallbacks.Invoke(this, other, record, nullptr, nullptr);
}

void VCollisionInstance::NotifyTouchedOther(VCollisionInterface* self, VCollisionInterface* other,
                                            const VCollisionResult* record)
{
    TouchedOtherCallbacks.Invoke(self, other, record, nullptr, nullptr);
}

void VCollisionInstance::NotifyTouchedByOther(VCollisionInterface* self, VCollisionInterface* other,
                                              const VCollisionResult* record)
{
    TouchedByOtherCallbacks.Invoke(self, other, record, nullptr, nullptr);
}

bool VCollisionInstance::InvokeBlocks(VCollisionInterface* a, VCollisionInterface* b)
{
    return BlocksCallbacks.Invoke(a, b, nullptr, nullptr, nullptr);
}

bool VCollisionInstance::InvokeBlocksContact(VCollisionInterface* a, VCollisionInterface* b,
                                             const VCollisionResult* c)
{
    return BlocksContactCallbacks.Invoke(a, b, c, nullptr, nullptr);
}

bool VCollisionInstance::InvokeReportsContact(VCollisionInterface* a, VCollisionInterface* b)
{
    return ReportsContactCallbacks.Invoke(a, b, nullptr, nullptr, nullptr);
}

void VCollisionInstance::SetResponse(int32_t response)
{
    Response = response;
    // Both values change here, whereas SetCurrentResponse alone leaves Response as it was.
    SetCurrentResponse(response);
}

VVec3 VCollisionInstance::ScaledOffset()
{
    // Most primitives sit on their owner: no entity lookup for a zero offset.
    if (Offset.x == 0.0f && Offset.y == 0.0f && Offset.z == 0.0f)
    {
        return VVec3();
    }
    // Works per axis: an offset of (2, 1, 0) under a mirror scale of (-1, 1, 1) becomes (-2, 1,
    // 0).
    return MulEach(Offset, collisionentity::MirrorScale(GetCollisionEntity(this)));
}

VVec3 VCollisionInstance::WorldPosition()
{
    const VVec3 scaled = ScaledOffset();
    if (Owner == nullptr)
    {
        // Without an owner the offset itself serves as the world position.
        return scaled;
    }
    const VVec3* stored = Owner->StoredPosition();
    // The stored position spares a virtual call; owners that compute theirs leave the pointer null
    // and are asked.
    return Add(scaled, stored != nullptr ? *stored : Owner->GetPosition());
}

float VCollisionInstance::MinScale()
{
    if (Owner == nullptr)
    {
        return 1.0f;
    }
    const VVec3 s = Owner->GetScale();
    // Compares signed values, so a scale of (-1, 1, 2) gives -1, not 1.
    return std::min(s.x, std::min(s.y, s.z));
}

void VCollisionInstance::SetOwner(VCollisionOwner* owner)
{
    Owner = owner;
    if (VCollisionWorld* world = VCollisionWorld::GetExisting())
    {
        // A new owner means a new place, so the world is told once Owner is set. Writing the
        // public field directly skips this.
        world->NoteMoved(this);
    }
}

void VCollisionInstance::SetOffset(const VVec3& offset)
{
    Offset = offset;
    if (VCollisionWorld* world = VCollisionWorld::GetExisting())
    {
        world->NoteMoved(this);
    }
}
