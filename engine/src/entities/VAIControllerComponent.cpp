// VAIControllerComponent: its data name.
#include "entities/VAIControllerComponent.h"

// Supplies the data name "AIController" from a static hashed just once.
HashedString VAIControllerComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("AIController");
    return name;
}
