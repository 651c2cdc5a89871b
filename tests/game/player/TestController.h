// A controller for tests: action values and presses set by hand.
#pragma once

#include "entities/VControllerComponent.h"
#include "foundation/HashedString.h"

#include <map>
#include <utility>

// Answers action queries from two maps that a test fills by hand, keyed by group and action. Set
// feeds the value and the held state, Press feeds the pressed state, and neither affects the
// other. Nothing expires by itself: a press lasts until Release, which clears presses but keeps
// values.
class TestController : public VControllerComponent
{
    VOST_RTTI_NAMED(TestController, VControllerComponent, "TestController")

public:
    HashedString GetDataName() const override { return HashedString::FromText("TestController"); }

    void Set(const char* group, const char* action, float value) { values[Key(group, action)] = value; }
    void Press(const char* group, const char* action) { pressed[Key(group, action)] = true; }
    void Release() { pressed.clear(); }

    // An action that was never set reads as 0, and asking does not add it to the map.
    float GetActionValue(HashedString group, HashedString action) override
    {
        auto it = values.find({group, action});
        return it != values.end() ? it->second : 0.0f;
    }
    bool IsActionPressed(HashedString group, HashedString action) override { return pressed.count({group, action}) > 0; }
    bool IsActionReleased(HashedString, HashedString) override { return false; }
    // Strictly above one half: a value of 0.5 is not held, 0.6 is.
    bool IsActionHeld(HashedString group, HashedString action) override { return GetActionValue(group, action) > 0.5f; }
    bool WasActionUp(HashedString, HashedString) override { return true; }
    bool IsActionPressedRepeat(HashedString group, HashedString action) override
    {
        return IsActionPressed(group, action);
    }

private:
    using Key_t = std::pair<HashedString, HashedString>;
    static Key_t Key(const char* group, const char* action)
    {
        return {HashedString::FromText(group), HashedString::FromText(action)};
    }
    std::map<Key_t, float> values;
    std::map<Key_t, bool> pressed;
};
