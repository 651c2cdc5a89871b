// VShieldComponent: its data name.
#include "entities/VShieldComponent.h"

HashedString VShieldComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Shield");
    return name;
}
