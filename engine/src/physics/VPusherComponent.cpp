// VPusherComponent: its definition keys and the pending pushes.
#include "physics/VPusherComponent.h"

// Reads whether an entity pushes or can be pushed, and collects pushes in a list for later use.
VPusherComponent::VPusherComponent()
{
    PendingPushes.SetFixed(true);
}

void VPusherComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString canPush = HashedString::FromText("CanPush");
    static const HashedString canBePushed = HashedString::FromText("CanBePushed");
    // An absent key keeps the current value, while a present one with any text but "true", such as
    // "1", sets false.
    if (node.HasValue(canPush))
    {
        CanPush = node.GetValue(canPush).EqualsNoCase("true");
    }
    if (node.HasValue(canBePushed))
    {
        CanBePushed = node.GetValue(canBePushed).EqualsNoCase("true");
    }
}

HashedString VPusherComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Pusher");
    return name;
}

void VPusherComponent::AddPush(Handle entity, const VVec3& push)
{
    // Entries are not merged, so an entity added twice has two pushes pending.
    PendingPushes.Add(PushEntry{entity, push});
}
