// TransitionComponent: the data name.
#include "game/player/TransitionComponent.h"

// Gives the component its data name, hashed once on first use.
HashedString TransitionComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Transition");
    return name;
}
