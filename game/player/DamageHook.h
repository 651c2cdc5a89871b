// DamageHook: runs the damage rules of an event's parties. The game's
// global damage hook (OnAnyDamage, registered with the health component's
// hooks at start-up) passes every event to the instigator's rules, then the
// causer's, then the target's, so each rule sees what the earlier ones
// left. A party without a damage component is skipped; the event is never
// stopped.
#pragma once

#include <cstdint>

class DamageComponent;
struct DamageEvent;

class DamageHook
{
public:
    // The component's active rules for the subject (1..3) whose type is
    // none or the event's, in list order.
    static void OnDamage(DamageComponent* component, DamageEvent& event, int32_t subject);
    // The health component's global hook; its answer is ignored.
    static bool OnAnyDamage(DamageEvent& event, bool, bool, bool, bool);
};
