// VControllerComponent: where an actor gets its commands from.
//
// Code that moves an actor finds the entity's controller with
// GetComponent<VControllerComponent>() (any derived controller answers) and
// asks it about input actions by group and action name id; it never reads
// devices itself, so the same actor code runs under the player's controller
// or under AI. The class is abstract and holds no state; nothing is saved.
#pragma once

#include "entities/VSerialComponent.h"

class VControllerComponent : public VSerialComponent
{
    VOST_RTTI(VControllerComponent, VSerialComponent)

public:
    void Save(EZNode&, VArray<VString>&) override {}

    virtual float GetActionValue(HashedString group, HashedString action) = 0;
    virtual bool IsActionPressed(HashedString group, HashedString action) = 0;
    virtual bool IsActionReleased(HashedString group, HashedString action) = 0;
    virtual bool IsActionHeld(HashedString group, HashedString action) = 0;
    virtual bool WasActionUp(HashedString group, HashedString action) = 0;
    virtual bool IsActionPressedRepeat(HashedString group, HashedString action) = 0;
};
