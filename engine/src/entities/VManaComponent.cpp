// VManaComponent: the amount and its bound from the definition.
#include "entities/VManaComponent.h"

#include <algorithm>

// Reads the bound first and the amount after it, clamping Value to the bound each time.
void VManaComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString max = HashedString::FromText("Max");
    static const HashedString def = HashedString::FromText("Default");
    if (node.HasValue(max))
    {
        Max = node.GetValue(max).ToInt();
        // With Value 3 and a Max of 2 this leaves 2; a Default of 5 is then cut to 2 as well.
        Value = std::min(std::max(Value, 0), Max);
    }
    if (node.HasValue(def))
    {
        Value = std::min(std::max(node.GetValue(def).ToInt(), 0), Max);
    }
}

HashedString VManaComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Mana");
    return name;
}
