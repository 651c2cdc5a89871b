// VAchievementsComponent: the flags in definitions and saved state.
#include "entities/VAchievementsComponent.h"

namespace
{
HashedString Name(const char* text)
{
    return HashedString::FromText(text);
}
} // namespace

void VAchievementsComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString ach = Name("Ach");
    static const HashedString nameKey = Name("Name");
    static const HashedString unlocked = Name("Unlocked");
    // Entries are merged into the map, which is not cleared first: a flag the node doesn't mention
    // keeps its value. A locked entry counts too, so loading "false" over an unlocked flag locks
    // it again.
    for (EZNode::ChildIterator it(ach, node); it.IsValid(); it.Next())
    {
        const EZNode& child = it.Get();
        if (child.HasValue(nameKey) && child.HasValue(unlocked))
        {
            Achievements.Set(child.GetValue(nameKey).ToHashedId(), child.GetValue(unlocked).ToBool());
        }
    }
}

HashedString VAchievementsComponent::GetDataName() const
{
    static const HashedString name = Name("Achievements");
    return name;
}

void VAchievementsComponent::Save(EZNode& node, VArray<VString>&)
{
    static const HashedString ach = Name("Ach");
    for (auto it = Achievements.Begin(); it.IsValid(); it.Next())
    {
        // The key's text may be null, and the entry is then written with an empty name.
        const char* text = it.node->key.GetText();
        EZNode child;
        child.SetName(ach);
        child.SetText(Name("Name"), text != nullptr ? text : "");
        // Load skips a child that lacks either value, so both are written for locked entries as
        // well.
        child.SetText(Name("Unlocked"), it.node->value ? "true" : "false");
        node.AddChild(child);
    }
}
