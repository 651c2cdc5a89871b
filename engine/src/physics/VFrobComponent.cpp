// VFrobComponent: finding, frobbing and the prompt.
#include "physics/VFrobComponent.h"

#include "entities/ComponentMessages.h"
#include "entities/EZNodeAccessors.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptTargets.h"
#include "entities/VCameraComponent.h"
#include "entities/VEntity.h"
#include "physics/CollisionQueries.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionInstance.h"
#include "physics/VCollisionWorld.h"
#include "physics/VFacingComponent.h"
#include "physics/VSpatialComponent.h"
#include "renderer/VCamera.h"
#include "renderer/VTextDrawArgs.h"
#include "shell/VBaseGame.h"

#include <cmath>

namespace
{
// Lets an actor pick the entity ahead of it, frob it and show a prompt over it, with the same
// class serving both sides. FindTarget only returns a handle, while Frob and LayOutPrompt read
// Target, so the result has to be stored there between the calls. Frob runs on the actor's
// component and hands over to OnFrobbed on the thing's. Text is measured and queued through one
// set of hooks shared by all frob components.
HashedString Key(const char* text)
{
    return HashedString::FromText(text);
}

// One list for every frob component: emptied before each query, so it stops
// allocating once it has grown.
VArray<VCollisionResult>& Contacts()
{
    // FindTarget reads the hit entity out of this list before it runs any callback, since a
    // callback that searched again would empty the list.
    static VArray<VCollisionResult> contacts;
    return contacts;
}

VFont* GameFont()
{
    const VBaseGame* game = StoredGame();
    return game != nullptr ? game->GetGameFont() : nullptr;
}

bool MeasureWithGameFont(const VString& text, float& width, float& height)
{
    VFont* font = GameFont();
    if (font == nullptr)
    {
        // Width and height stay untouched here. LayOutPrompt takes the false as "no prompt".
        return false;
    }
    VTextDrawArgs args;
    args.text = text;
    args.Measure(font, width, height);
    return true;
}

void QueueWithGameFont(const VString& text, float x, float y)
{
    VTextDrawArgs args;
    args.text = text;
    args.x = x;
    args.y = y;
    args.colour = 0xFFF8F8F8u;
    args.bottomColour = 0xFFF8F8F8u;
    args.shadowX = 1.0f;
    args.shadowY = 1.0f;
    // The font is not checked here. LayOutPrompt succeeds only after the measuring hook has, and
    // the one installed beside this needs a font.
    args.Draw(GameFont());
}

Handle OwnerHandle(const VComponent* component)
{
    VEntity* owner = component->GetOwner();
    return owner != nullptr ? owner->GetHandle() : Handle();
}
} // namespace

VFrobComponent::PromptHooks& VFrobComponent::GetPromptHooks()
{
    static PromptHooks hooks;
    return hooks;
}

void VFrobComponent::InstallPromptHooks()
{
    PromptHooks& hooks = GetPromptHooks();
    hooks.Measure = &MeasureWithGameFont;
    hooks.QueueShadowed = &QueueWithGameFont;
}

VFrobComponent::VFrobComponent() : PromptText(Key("Gameplay"), Key("Interact"))
{
}

void VFrobComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString offsetKey = Key("Offset");
    // Without the key, Offset keeps its present value rather than going back to 0.
    if (node.HasValue(offsetKey))
    {
        Offset = node.GetValue(offsetKey).ToFloat();
    }
    EZNodeReadBool(node, Key("bFrobbable"), bFrobbable);
}

HashedString VFrobComponent::GetDataName() const
{
    static const HashedString name = Key("Frob");
    return name;
}

void VFrobComponent::Save(EZNode& node, VArray<VString>&)
{
    if (!bFrobbable)
    {
        EZNodeWriteBool(node, Key("bFrobbable"), false);
    }
}

// Sweeps ahead, falls back to an overlap on the spot, then asks both sides for consent. Any
// missing piece gives an empty handle.
Handle VFrobComponent::FindTarget()
{
    VEntity* self = owner;
    if (self == nullptr)
    {
        return Handle();
    }
    VCollisionComponent* collision = self->GetComponent<VCollisionComponent>();
    VSpatialComponent* spatial = self->GetComponent<VSpatialComponent>();
    const VFacingComponent* facingComponent = self->GetComponent<VFacingComponent>();
    if (collision == nullptr || spatial == nullptr || facingComponent == nullptr)
    {
        return Handle();
    }
    const int32_t facing = facingComponent->Facing;
    VCollisionInstance* primitive = collision->FindPrimitive(PrimitiveName);
    VCollisionWorld* world = VCollisionWorld::GetExisting();
    if (primitive == nullptr || world == nullptr)
    {
        return Handle();
    }
    // 1 is left and 2 is right. From x = 10 with a ProbeDistance of 1 the sweep ends at 9 or 11;
    // for up, down or none it ends where it began.
    const float dx = facing == 1 ? -1.0f : (facing == 2 ? 1.0f : 0.0f);
    const VVec3 from = spatial->Current.position;
    const VVec3 to(from.x + dx * ProbeDistance, from.y, from.z);
    const uint32_t flags = TraceStopAtContact;
    const uint32_t mask = FilterMask;
    VArray<VCollisionResult>& contacts = Contacts();
    contacts.RemoveAll();
    const bool clear = TraceWorld(from, to, primitive, world, contacts, &flags, &mask);
    if (clear)
    {
        // The list is emptied again so that nothing the sweep left can pass for an overlap result.
        contacts.RemoveAll();
        if (!OverlapWorld(from, primitive, world, contacts, &flags, &mask))
        {
            return Handle();
        }
    }
    if (contacts.count == 0)
    {
        return Handle();
    }
    // Only the first contact counts. If it is no entity, or has no frob component, the search ends
    // without looking at later contacts.
    VEntity* candidate = ObjectCast<VEntity>(contacts[0].Hit);
    VFrobComponent* thing = candidate != nullptr ? candidate->GetComponent<VFrobComponent>() : nullptr;
    if (thing == nullptr)
    {
        return Handle();
    }
    const Handle candidateHandle = candidate->GetHandle();
    // The actor is asked first, and its refusal keeps the thing's callbacks from running.
    if (CanFrob(candidateHandle) && thing->IsFrobbableBy(self->GetHandle()))
    {
        return candidateHandle;
    }
    return Handle();
}

bool VFrobComponent::Frob()
{
    VRTTIBase* object = Target.Resolve();
    if (object == nullptr)
    {
        return false;
    }
    VEntity* entity = ObjectCast<VEntity>(object);
    if (VFrobComponent* thing = entity != nullptr ? entity->GetComponent<VFrobComponent>() : nullptr)
    {
        thing->OnFrobbed(OwnerHandle(this));
    }
    // Resolved afresh because frobbing may have destroyed the target. A target without a frob
    // component still gives true, though nothing was frobbed.
    return Target.Resolve() != nullptr;
}

void VFrobComponent::OnFrobbed(Handle frobber)
{
    // Taken before the callbacks run. The check after them compares this local handle with the
    // pointer and reads no member, so it works even if the component is gone.
    const Handle self = GetHandle();
    if (FrobbedCallbacks.callbacks.count > 0)
    {
        FrobbedCallbacks.Invoke(owner, frobber, 0, 0, 0);
    }
    // A callback may have destroyed the thing.
    if (self.Resolve() != this)
    {
        return;
    }
    static const HashedString onFrobbed = Key("OnFrobbed");
    // The frobber may also have vanished during the callbacks; the event then carries an empty
    // handle.
    FireComponentEvent(this, onFrobbed, self, frobber.Resolve() != nullptr ? frobber : Handle());
}

// Once a callback is registered its answer replaces bFrobbable altogether, so a thing with the
// flag false can still be frobbed.
bool VFrobComponent::IsFrobbableBy(Handle frobber)
{
    if (FrobbableCallbacks.callbacks.count == 0)
    {
        return bFrobbable;
    }
    return FrobbableCallbacks.Invoke(owner, frobber, 0, 0, 0);
}

bool VFrobComponent::CanFrob(Handle candidate)
{
    if (CanFrobCallbacks.callbacks.count == 0)
    {
        return true;
    }
    return CanFrobCallbacks.Invoke(owner, candidate, 0, 0, 0);
}

bool VFrobComponent::LayOutPrompt(PromptLayout& out)
{
    VRTTIBase* object = Target.Resolve();
    if (object == nullptr || owner == nullptr)
    {
        return false;
    }
    VFrobComponent* thing = ObjectCast<VFrobComponent>(object);
    VEntity* target = ObjectCast<VEntity>(object);
    VSpatialComponent* spatial = target != nullptr ? target->GetComponent<VSpatialComponent>() : nullptr;
    const VCameraComponent* camera = owner->GetComponent<VCameraComponent>();
    if (thing == nullptr || spatial == nullptr || camera == nullptr || camera->Camera == nullptr)
    {
        return false;
    }
    const VVec3 eye = camera->Camera->eye;
    float x = spatial->Interpolated.position.x - eye.x + 128.0f;
    float y = spatial->Interpolated.position.y - eye.y + 104.0f + (thing->Offset - 16.0f);
    // Rounds to a whole pixel and adds a half. A thing 10 right of the eye gives 138, then 138.5,
    // and text 40 wide starts at floor(118.5) = 118.
    x = std::floor(x + 0.5f) + 0.5f;
    y = std::floor(y + 0.5f) + 0.5f;

    PromptText.actionSet = Key("Gameplay");
    PromptText.action = Key("Interact");
    VBaseGame* game = StoredGame();
    if (game != nullptr)
    {
        bool changed = false;
        // Fetched on each layout, so a changed binding shows up. Without a game object the
        // previous text stays.
        PromptText.text = game->GetBindingText(PromptText, changed);
    }
    const PromptHooks& prompt = GetPromptHooks();
    float w = 0.0f;
    float h = 0.0f;
    if (prompt.Measure == nullptr || !prompt.Measure(PromptText.text, w, h))
    {
        return false;
    }
    out.text = PromptText.text;
    out.x = std::floor(x - w * 0.5f);
    // At the eye's height with Offset 0, y is 104 - 16 = 88, then 88.5. Text 8 high is placed at
    // floor(84.5) + 32 = 116.
    out.y = std::floor(y - h * 0.5f) + 32.0f;
    return true;
}

void VFrobComponent::UpdatePrompt()
{
    PromptLayout layout;
    if (LayOutPrompt(layout) && GetPromptHooks().QueueShadowed != nullptr)
    {
        GetPromptHooks().QueueShadowed(layout.text, layout.x, layout.y);
    }
}
