// VWalkComponent: its data name.
#include "entities/VWalkComponent.h"

HashedString VWalkComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Walk");
    return name;
}
