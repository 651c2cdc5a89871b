// TeleportEntryComponent: the entry walk's blend.
#include "game/player/TeleportEntryComponent.h"

#include <cmath>

// Steers a walking entity by blending its input toward Direction while Timer counts down.
HashedString TeleportEntryComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("TeleportEntry");
    return name;
}

void TeleportEntryComponent::StepEase(bool& started, float& moveX, float dt)
{
    started = started || Timer - 0.075f > 0.0f;
    if (Timer >= 0.0f)
    {
        // Taken before dt is subtracted: with 0.3 s left the weight is 1 and Direction replaces
        // the input, with 0.075 s it is 0.5, halfway between them.
        const float weight = std::sqrt(Timer / kWalkTime);
        Timer -= dt;
        moveX = moveX + (Direction - moveX) * weight;
    }
}
