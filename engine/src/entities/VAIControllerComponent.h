// VAIControllerComponent ("AIController"): a controller under which nothing
// is ever pressed, whatever the devices do; AI code moves the actor instead.
#pragma once

#include "entities/VControllerComponent.h"

class VAIControllerComponent : public VControllerComponent
{
    VOST_RTTI(VAIControllerComponent, VControllerComponent)

public:
    HashedString GetDataName() const override;

    float GetActionValue(HashedString, HashedString) override { return 0.0f; }
    bool IsActionPressed(HashedString, HashedString) override { return false; }
    bool IsActionReleased(HashedString, HashedString) override { return false; }
    bool IsActionHeld(HashedString, HashedString) override { return false; }
    bool WasActionUp(HashedString, HashedString) override { return false; }
    bool IsActionPressedRepeat(HashedString, HashedString) override { return false; }
};
