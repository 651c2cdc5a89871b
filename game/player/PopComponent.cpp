// PopComponent: the hidden block's contact test.
#include "game/player/PopComponent.h"

#include "entities/ComponentMessages.h"
#include "entities/VDataComponent.h"
#include "entities/VDatum.h"
#include "entities/VEntity.h"
#include "entities/VRenderableComponent.h"
#include "foundation/WorldUp.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionInstance.h"
#include "physics/VCollisionShape.h"

namespace
{
// Cosine of 45 degrees, negated: the normal must point within 45 degrees of down.
constexpr float kStrikeLimit = -0.707107f;

const HashedString& PoppedKey()
{
    static const HashedString key = HashedString::FromText("POPCOMPVIS");
    return key;
}

void ShowOwner(VEntity* owner, bool visible)
{
    if (owner == nullptr)
    {
        return;
    }
    if (VRenderableComponent* renderable = owner->GetComponent<VRenderableComponent>())
    {
        renderable->SetVisible(visible);
    }
}
} // namespace

void PopComponent::PostSpawn(Handle, bool)
{
    VEntity* owner = GetOwner();
    if (owner == nullptr)
    {
        return;
    }
    // IsPopped also creates the datum on a first spawn, so this query does more than choose the
    // visibility.
    ShowOwner(owner, IsPopped());
    VCollisionComponent* collision = owner->GetComponent<VCollisionComponent>();
    if (collision == nullptr)
    {
        return;
    }
    if (VCollisionInstance* primitive = collision->FindPrimitive(collision->GetActivePrimitiveName()))
    {
        // Clearing first makes AcceptContact the sole test on this primitive and keeps a repeated
        // PostSpawn from adding it twice. The primitive that is active now gets the test; one made
        // active later does not.
        primitive->BlocksContactCallbacks.callbacks.RemoveAll();
        primitive->BlocksContactCallbacks.Add(&PopComponent::AcceptContact);
    }
}

HashedString PopComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Pop");
    return name;
}

bool PopComponent::AcceptContact(VCollisionInterface* self, VCollisionInterface*,
                                 const VCollisionResult* contact, void*, void*)
{
    VEntity* entity = GetCollisionEntity(self);
    PopComponent* pop = entity != nullptr ? entity->GetComponent<PopComponent>() : nullptr;
    // Tested before the contact is looked at, so a popped block accepts even a null contact.
    if (pop != nullptr && pop->IsPopped())
    {
        return true;
    }
    if (contact == nullptr)
    {
        return false;
    }
    const VVec3& n = contact->Normal;
    // For unit vectors this is the cosine of the angle to up: a normal straight down gives -1 and
    // strikes, 60 degrees off down gives -0.5 and passes, and a sideways one gives 0 and passes.
    const float d = n.x * gWorldUp.x + n.y * gWorldUp.y + n.z * gWorldUp.z;
    if (d < kStrikeLimit)
    {
        if (pop != nullptr)
        {
            pop->Pop();
        }
        return true;
    }
    return false;
}

// Has no popped check of its own. AcceptContact's early return keeps "OnPop" to one firing; a
// direct second call fires it again, as does each strike on an owner without a data component.
void PopComponent::Pop()
{
    VEntity* owner = GetOwner();
    if (VDataComponent* data = owner != nullptr ? owner->GetComponent<VDataComponent>() : nullptr)
    {
        if (!data->HasDatum(PoppedKey()))
        {
            data->AddDatum(PoppedKey());
        }
        // Stored before the event fires, so a listener that asks IsPopped already gets true.
        data->SetDatum(PoppedKey(), VDatum(true));
    }
    ShowOwner(owner, true);
    static const HashedString event = HashedString::FromText("OnPop");
    FireComponentEvent(this, event, GetHandle(), Handle());
}

bool PopComponent::IsPopped()
{
    VEntity* owner = GetOwner();
    VDataComponent* data = owner != nullptr ? owner->GetComponent<VDataComponent>() : nullptr;
    if (data == nullptr)
    {
        return false;
    }
    if (!data->HasDatum(PoppedKey()))
    {
        data->AddDatum(PoppedKey());
        data->SetDatum(PoppedKey(), VDatum(false));
        return false;
    }
    VDatum value;
    data->GetDatum(PoppedKey(), value);
    return value.AsBool();
}
