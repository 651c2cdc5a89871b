// SecretComponent: hidden until the first touch ends.
#include "game/player/SecretComponent.h"

#include "entities/ComponentMessages.h"
#include "entities/EZNodeAccessors.h"
#include "entities/ObjectCast.h"
#include "entities/VEntity.h"
#include "entities/VRenderableComponent.h"
#include "game/player/TouchComponent.h"

namespace
{
// Hides an entity at spawn and shows it once a touch on it has ended. Load must run before
// PostSpawn, because bVisible decides there whether to hide the renderable. PostSpawn hooks up
// through the replaceable pointer AddTouchEndCall; by default the end of a touch passes through
// RevealOnTouchEnd to Reveal. The bVisible flag is both the saved state and the guard that makes
// later touches do nothing.
const HashedString& VisibleKey()
{
    static const HashedString key = HashedString::FromText("bVisible");
    return key;
}
} // namespace

bool (*SecretComponent::AddTouchEndCall)(VEntity& entity, RevealFn fn) = &SecretComponent::AddToTouchComponent;

namespace
{
// The touch component's delegates carry three flags a reveal does not use.
void RevealOnTouchEnd(VRTTIBase* touched, Handle other, bool, bool, bool)
{
    SecretComponent::Reveal(touched, other);
}
} // namespace

bool SecretComponent::AddToTouchComponent(VEntity& entity, RevealFn fn)
{
    TouchComponent* touch = ObjectCast<TouchComponent>(&entity);
    if (touch == nullptr || fn == nullptr)
    {
        return false;
    }
    // Only the reveal is ever joined; its delegate form is fixed here.
    touch->OnTouchEnd.Add(fn == &SecretComponent::Reveal ? &RevealOnTouchEnd : nullptr);
    return true;
}

void SecretComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    EZNodeReadBool(node, VisibleKey(), bVisible);
}

void SecretComponent::PostSpawn(Handle, bool)
{
    VEntity* owner = GetOwner();
    if (owner == nullptr)
    {
        return;
    }
    if (AddTouchEndCall != nullptr)
    {
        // Hooked even when the secret is already visible; Reveal then returns at its bVisible
        // check.
        AddTouchEndCall(*owner, &SecretComponent::Reveal);
    }
    // A revealed secret's renderable is left as it is, not switched on here.
    if (!bVisible)
    {
        if (VRenderableComponent* renderable = owner->GetComponent<VRenderableComponent>())
        {
            renderable->SetVisible(false);
        }
    }
}

HashedString SecretComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Secret");
    return name;
}

void SecretComponent::Save(EZNode& node, VArray<VString>&)
{
    EZNodeWriteBool(node, VisibleKey(), bVisible);
}

void SecretComponent::Reveal(VRTTIBase* touched, Handle other)
{
    SecretComponent* secret = ObjectCast<SecretComponent>(touched);
    // A touched object without this component is ignored, so the call is harmless on other
    // entities.
    if (secret == nullptr || secret->bVisible)
    {
        return;
    }
    // Set before the event, so listeners see the revealed state, and set even if there is no
    // renderable to show.
    secret->bVisible = true;
    if (VEntity* owner = secret->GetOwner())
    {
        if (VRenderableComponent* renderable = owner->GetComponent<VRenderableComponent>())
        {
            renderable->SetVisible(true);
        }
    }
    static const HashedString revealed = HashedString::FromText("OnRevealed");
    FireComponentEvent(secret, revealed, Handle::FromObject(touched), other);
}
