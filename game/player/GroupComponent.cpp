// GroupComponent: copying datums to and from the group's store.
#include "game/player/GroupComponent.h"

#include "entities/VDataComponent.h"
#include "entities/VDatum.h"
#include "entities/VEntity.h"
#include "foundation/EZNode.h"
#include "game/player/GroupManager.h"

#include <string>

namespace
{
std::string TextOf(HashedString id)
{
    const char* text = id.GetText();
    return text != nullptr ? std::string(text) : std::string();
}

// Reaching for the store creates the manager when the game has none yet; the result is null
// without a game.
VDataComponent* Store()
{
    GroupManager* manager = GroupManager::GetOrCreate();
    return manager != nullptr ? manager->GetStore() : nullptr;
}
} // namespace

void GroupComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString key = HashedString::FromText("Name");
    if (node.HasValue(key))
    {
        const VString& text = node.GetValue(key);
        // An empty "Name" gives the none id, so such a member joins the same group as one without
        // the key.
        GroupName = text.GetLength() > 0 ? text.ToHashedId() : HashedString();
    }
}

HashedString GroupComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Group");
    return name;
}

// Group "a_b" with datum "c" gives "GROUP_3_a_b_c", and group "a" with "b_c" gives
// "GROUP_1_a_b_c"; without the length both would be "GROUP_a_b_c". SetValue and GetValue must
// build their keys here alike, or a stored value is not found again.
HashedString GroupComponent::MakeKey(HashedString group, HashedString name)
{
    const std::string groupText = TextOf(group);
    const std::string nameText = TextOf(name);
    std::string key = "GROUP_";
    if (groupText.find('_') != std::string::npos || nameText.find('_') != std::string::npos)
    {
        key += std::to_string(groupText.size());
        key += '_';
    }
    key += groupText;
    key += '_';
    key += nameText;
    return HashedString::FromText(key.c_str());
}

void GroupComponent::SetValue(HashedString name)
{
    VEntity* owner = GetOwner();
    VDataComponent* data = owner != nullptr ? owner->GetComponent<VDataComponent>() : nullptr;
    if (data == nullptr)
    {
        return;
    }
    VDatum value;
    data->GetDatum(name, value);
    VDataComponent* store = Store();
    if (store == nullptr)
    {
        return;
    }
    const HashedString key = MakeKey(GroupName, name);
    // The datum is made on the first write of this group and name, so that SetDatum has one to
    // fill; later writes replace its value.
    if (!store->HasDatum(key))
    {
        store->AddDatum(key);
    }
    store->SetDatum(key, value);
}

void GroupComponent::GetValue(HashedString name)
{
    VEntity* owner = GetOwner();
    VDataComponent* data = owner != nullptr ? owner->GetComponent<VDataComponent>() : nullptr;
    if (data == nullptr)
    {
        return;
    }
    VDatum value;
    // Loads the owner's own value first as the fallback. If the store is missing or lacks the key,
    // that same value is written back below, and no key is added to the store.
    data->GetDatum(name, value);
    VDataComponent* store = Store();
    const HashedString key = MakeKey(GroupName, name);
    if (store != nullptr && store->HasDatum(key))
    {
        store->GetDatum(key, value);
    }
    data->SetDatum(name, value);
}
