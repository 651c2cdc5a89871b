// VCollisionOwner: how a primitive sees the object it follows (an entity's
// spatial component). A primitive keeps a plain pointer and never owns it.
#pragma once

#include "foundation/VQuat.h"
#include "foundation/VVec3.h"

class VComponent;
struct VCollisionResult;

class VCollisionOwner
{
public:
    virtual ~VCollisionOwner() = default;

    virtual VVec3 GetPosition() = 0;
    virtual VQuat GetRotation() = 0;
    virtual VVec3 GetScale() = 0;
    // The component whose entity owns the primitive; null when none.
    virtual VComponent* GetSpatialComponent() = 0;
    // Told of every contact a sweep accepts; may rewrite its Normal.
    virtual void OnContact(VCollisionResult& contact) = 0;
    virtual void AdjustRedirectWeights(float& acrossUpWeight, float& alongUpWeight, bool flag) = 0;

    // Where GetPosition reads from, for an owner whose GetPosition only gives
    // back a stored position (null otherwise): the broad phase re-reads every
    // object's place each step, and a plain read is far cheaper than the call.
    const VVec3* StoredPosition() const { return storedPosition; }

protected:
    const VVec3* storedPosition = nullptr;
};
