// VGodModeComponent: the switches in saved state.
#include "entities/VGodModeComponent.h"

#include "entities/EZNodeAccessors.h"

namespace
{
// Keeps the cheat switches in the entity's saved state by reading and writing them as named bools.
// Load and Save have to spell each key alike, since a switch saved under another text would not be
// found again and would keep its current value.
HashedString Name(const char* text)
{
    return HashedString::FromText(text);
}
} // namespace

void VGodModeComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    EZNodeReadBool(node, Name("bEnabled"), bEnabled);
    EZNodeReadBool(node, Name("bInfiniteLivesEnabled"), bInfiniteLivesEnabled);
    EZNodeReadBool(node, Name("bNoGameOverEnabled"), bNoGameOverEnabled);
}

HashedString VGodModeComponent::GetDataName() const
{
    static const HashedString name = Name("GodMode");
    return name;
}

void VGodModeComponent::Save(EZNode& node, VArray<VString>&)
{
    EZNodeWriteBool(node, Name("bEnabled"), bEnabled);
    EZNodeWriteBool(node, Name("bInfiniteLivesEnabled"), bInfiniteLivesEnabled);
    EZNodeWriteBool(node, Name("bNoGameOverEnabled"), bNoGameOverEnabled);
}
