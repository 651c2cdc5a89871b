// CrouchComponent: the stance holder.
#include "game/player/CrouchComponent.h"

HashedString CrouchComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Crouch");
    return name;
}
