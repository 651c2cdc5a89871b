// VAllegianceComponent: sides by name, the hostility test and the saved side.
#include "entities/VAllegianceComponent.h"

#include "entities/EZNodeAccessors.h"

namespace
{
HashedString Name(const char* text)
{
    return HashedString::FromText(text);
}
} // namespace

void VAllegianceComponent::SetAllegianceByName(HashedString name)
{
    // Built once, on the first call. Two names share kPassive, so a side's value can't be turned
    // back into the name it came from.
    static const struct
    {
        HashedString name;
        int32_t value;
    } kSides[] = {
        {Name("None"), kNone},       {Name("Player"), kPlayer},
        {Name("Enemy"), kEnemy},     {Name("Environmental"), kEnvironmental},
        {Name("Passive"), kPassive}, {Name("PassiveEnemy"), kPassive},
    };
    for (const auto& side : kSides)
    {
        if (side.name == name)
        {
            MyAllegiance = side.value;
            return;
        }
    }
}

bool VAllegianceComponent::AreHostile(const VAllegianceComponent* a, const VAllegianceComponent* b)
{
    if (a == nullptr || b == nullptr)
    {
        return false;
    }
    // The one asymmetric pair: a Player (1) asking about a Passive (4) gets false here, while the
    // swapped call reaches the comparison below, 4 != 1, and gets true. Callers must keep the
    // asking side first.
    if (a->MyAllegiance == kPlayer && b->MyAllegiance == kPassive)
    {
        return false;
    }
    // None is a side like the others: two entities at 0 are not hostile, but None against Player
    // is 0 != 1, so hostile.
    return a->MyAllegiance != b->MyAllegiance;
}

bool VAllegianceComponent::AreFriendly(const VAllegianceComponent* a, const VAllegianceComponent* b)
{
    if (a == nullptr || b == nullptr)
    {
        return true;
    }
    return !AreHostile(a, b);
}

void VAllegianceComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString nameKey = Name("Name");
    static const HashedString saved = Name("MyAllegiance");
    if (node.HasValue(nameKey))
    {
        SetAllegianceByName(node.GetValue(nameKey).ToHashedId());
    }
    // Must stay after the name lookup, or the definition's side would overwrite the saved one.
    EZNodeReadInt(node, saved, MyAllegiance);
}

HashedString VAllegianceComponent::GetDataName() const
{
    static const HashedString name = Name("Allegiance");
    return name;
}

void VAllegianceComponent::Save(EZNode& node, VArray<VString>&)
{
    static const HashedString saved = Name("MyAllegiance");
    // The side is saved as its number, so the k constants are part of the save format; renumbering
    // them would change the side of entities in existing saves.
    EZNodeWriteInt(node, saved, MyAllegiance);
}
