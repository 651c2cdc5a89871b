// DoorComponent: finding, frobbing and prompting doors.
#include "game/player/DoorComponent.h"

#include "entities/ComponentMessages.h"
#include "entities/ObjectCast.h"
#include "entities/VCameraComponent.h"
#include "entities/VEntity.h"
#include "foundation/VCoreApp.h"
#include "physics/CollisionQueries.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionInstance.h"
#include "physics/VCollisionShape.h"
#include "physics/VCollisionWorld.h"
#include "physics/VFacingComponent.h"
#include "physics/VFrobComponent.h"
#include "physics/VSpatialComponent.h"
#include "renderer/VCamera.h"
#include "shell/VBaseGame.h"

#include <cmath>

namespace
{
HashedString DoorKey(const char* text)
{
    return HashedString::FromText(text);
}

// One list for every door component, emptied before each query.
VArray<VCollisionResult>& DoorContacts()
{
    static VArray<VCollisionResult> contacts;
    return contacts;
}
} // namespace

DoorComponent::DoorComponent() : EnterPrompt(DoorKey("Gameplay"), DoorKey("Enter")) {}

HashedString DoorComponent::GetDataName() const
{
    static const HashedString name = DoorKey("Door");
    return name;
}

// Runs one overlap query at the owner's current position and judges the first contact alone. The
// owner needs a collision, a spatial and a facing component, though the facing is tested only for
// presence. Each failure gives the none handle, and Target is left for the caller to set.
Handle DoorComponent::FindTarget()
{
    if (owner == nullptr)
    {
        return Handle();
    }
    VCollisionComponent* collision = owner->GetComponent<VCollisionComponent>();
    const VSpatialComponent* spatial = owner->GetComponent<VSpatialComponent>();
    if (collision == nullptr || spatial == nullptr || owner->GetComponent<VFacingComponent>() == nullptr)
    {
        return Handle();
    }
    VCollisionInstance* primitive = collision->FindPrimitive(SweepPrimitive);
    VCollisionWorld* world = VCollisionWorld::GetExisting();
    if (primitive == nullptr || world == nullptr)
    {
        return Handle();
    }
    VArray<VCollisionResult>& contacts = DoorContacts();
    // The list is shared, so contacts of an earlier query, perhaps another door component's, must
    // go before contacts[0] is read.
    contacts.RemoveAll();
    const uint32_t flags = 0;
    const uint32_t mask = SweepMask;
    if (!OverlapWorld(spatial->Current.position, primitive, world, contacts, &flags, &mask) || contacts.count == 0)
    {
        return Handle();
    }
    VEntity* door = ObjectCast<VEntity>(contacts[0].Hit);
    DoorComponent* other = door != nullptr ? door->GetComponent<DoorComponent>() : nullptr;
    if (other == nullptr)
    {
        return Handle();
    }
    // An empty filter list counts as consent and is not asked. The user's filters come first; when
    // they refuse, the door's are not run.
    if (CanUseFilters.callbacks.count != 0 && !CanUseFilters.Invoke(owner, door->GetHandle(), 0, 0, 0))
    {
        return Handle();
    }
    // The roles swap here: the door is the asking entity and the user's handle is the other side.
    if (other->CanBeUsedFilters.callbacks.count != 0 &&
        !other->CanBeUsedFilters.Invoke(door, owner->GetHandle(), 0, 0, 0))
    {
        return Handle();
    }
    return door->GetHandle();
}

// The result tells whether Target resolved, not whether a door reacted: an entity without a
// DoorComponent still gives true.
bool DoorComponent::Frob()
{
    VEntity* door = ObjectCast<VEntity>(Target);
    if (door == nullptr)
    {
        return false;
    }
    if (DoorComponent* other = door->GetComponent<DoorComponent>())
    {
        // This runs on the door's component, so inside OnFrobbed the owner is the door and the
        // user arrives as a handle, none when this component has no owner.
        other->OnFrobbed(owner != nullptr ? owner->GetHandle() : Handle());
    }
    return true;
}

// The callbacks run before the component event, so what they change is already in place when the
// event's bindings react.
void DoorComponent::OnFrobbed(Handle user)
{
    if (FrobbedCallbacks.callbacks.count != 0)
    {
        FrobbedCallbacks.Invoke(owner, user, 0, 0, 0);
    }
    static const HashedString event = DoorKey("OnFrobbed");
    FireComponentEvent(this, event, GetHandle(), user);
}

void DoorComponent::EnsureSearch()
{
    // The call is made for its side effect: the first one constructs the function's static list,
    // and later ones do nothing.
    DoorContacts();
}

// Rounds the anchor to a pixel centre, then centres the text on it. With the door at (200, 100),
// the camera at (150, 90) and a 40 x 10 text, the anchor is (178.5, 90.5) and the result (158,
// 117). Flooring again after halving the size keeps odd text sizes on whole pixels.
void DoorComponent::PromptPosition(const VVec3& door, const VVec3& camera, float w, float h, float& x, float& y)
{
    x = std::floor(door.x - camera.x + 128.0f + 0.5f) + 0.5f;
    y = std::floor(door.y - camera.y + 104.0f - 24.0f + 0.5f) + 0.5f;
    x = std::floor(x - w * 0.5f);
    y = std::floor(y - h * 0.5f) + 32.0f;
}

void DoorComponent::DrawPrompt()
{
    VEntity* door = ObjectCast<VEntity>(Target);
    const VSpatialComponent* spatial = door != nullptr ? door->GetComponent<VSpatialComponent>() : nullptr;
    const VCameraComponent* camera = owner != nullptr ? owner->GetComponent<VCameraComponent>() : nullptr;
    if (spatial == nullptr || camera == nullptr || camera->Camera == nullptr)
    {
        return;
    }
    if (VBaseGame* game = dynamic_cast<VBaseGame*>(VCoreApp::GetStored()))
    {
        bool changed = false;
        // The text is fetched anew on every draw, so it follows a changed binding. Without a game
        // the text from before is used.
        EnterPrompt.text = game->GetBindingText(EnterPrompt, changed);
    }
    const VFrobComponent::PromptHooks& prompt = VFrobComponent::GetPromptHooks();
    float w = 0.0f;
    float h = 0.0f;
    // Both hooks must be set, and a text that cannot be measured is not drawn, as its size is
    // needed to place it.
    if (prompt.Measure == nullptr || prompt.QueueShadowed == nullptr || !prompt.Measure(EnterPrompt.text, w, h))
    {
        return;
    }
    float x = 0.0f;
    float y = 0.0f;
    // Drawing uses the interpolated position, while FindTarget searches from the current one of
    // the fixed step.
    PromptPosition(spatial->Interpolated.position, camera->Camera->eye, w, h, x, y);
    prompt.QueueShadowed(EnterPrompt.text, x, y);
}
