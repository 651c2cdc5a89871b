// GameDamageHook: the game's entry in the health component's damage-hook
// list. At the start of every damage it lets the damage components of the
// instigator, the causer and the target, in that order, apply their
// switched-on modifier entries of that role whose damage type is none or the
// record's. Its answer is always false (the list ignores answers).
#pragma once

#include <cstdint>

class VEntity;
struct DamageEvent;

class GameDamageHook
{
public:
    static bool OnDamage(DamageEvent& record, bool, bool, bool, bool);
    // One entity's modifiers of one role on the record.
    static void ApplyModifiers(VEntity& entity, DamageEvent& record, int32_t role);
};
