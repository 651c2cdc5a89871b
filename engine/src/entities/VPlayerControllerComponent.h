// VPlayerControllerComponent ("PlayerController"): answers from the input
// actions, at the threshold 0.5 (the repeat query keeps its own timing).
//
// While the application reports modal interface (a menu or the console is
// up) every query answers 0 or false without asking the actions, so a menu
// never moves the player. Without an action manager it answers the same.
#pragma once

#include "entities/VControllerComponent.h"

class VPlayerControllerComponent : public VControllerComponent
{
    VOST_RTTI(VPlayerControllerComponent, VControllerComponent)

public:
    static constexpr float kThreshold = 0.5f;

    HashedString GetDataName() const override;

    float GetActionValue(HashedString group, HashedString action) override;
    bool IsActionPressed(HashedString group, HashedString action) override;
    bool IsActionReleased(HashedString group, HashedString action) override;
    bool IsActionHeld(HashedString group, HashedString action) override;
    bool WasActionUp(HashedString group, HashedString action) override;
    bool IsActionPressedRepeat(HashedString group, HashedString action) override;
};
