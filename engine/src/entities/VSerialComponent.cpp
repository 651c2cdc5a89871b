// VSerialComponent: GUID matching and the record child of one component.
#include "entities/VSerialComponent.h"

#include "entities/ObjectCast.h"
#include "entities/VGUIDComponent.h"
#include "foundation/SaveRecord.h"

// Compares a GUID with that of the entity's GUID component, and rebuilds one component's child of
// a save record. SaveTo empties the record's texts as well as the child, so Save starts with
// nothing left by another component.
bool VSerialComponent::MatchesGuid(uint32_t guid) const
{
    const VGUIDComponent* component = ObjectCast<VGUIDComponent>(const_cast<VSerialComponent*>(this));
    return component != nullptr && component->guid == guid;
}

void VSerialComponent::SaveTo(SaveRecord& record)
{
    const HashedString name = GetDataName();
    EZNode& child = record.node.GetOrAddChild(name);
    child.Clear();
    record.texts.RemoveAll();
    Save(child, record.texts);
    if (child.GetChildCount() == 0 && child.GetValues().IsEmpty())
    {
        // Only children and values count here; texts alone do not keep the child.
        record.node.RemoveChildren(name);
    }
}
