// VInventoryComponent: the held entities go with the holder.
#include "entities/VInventoryComponent.h"

#include "entities/EntitySpawning.h"

// Destroys the held entities from a copy of the list, with Items already emptied, so that code run
// by DestroyEntity can neither disturb the walk nor meet a destroyed entity in Items.
VInventoryComponent::~VInventoryComponent()
{
    VArray<VEntity*> items = Items;
    Items.Clear();
    for (VEntity* item : items)
    {
        if (item != nullptr)
        {
            DestroyEntity(item);
        }
    }
}

HashedString VInventoryComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Inventory");
    return name;
}
