// DamageEvent: the record of one hit or heal, built on the caller's stack
// and passed by reference; Damage and Heal change it in place and the caller
// reads some fields back (bApplied, bCanBounce).
#pragma once

#include "foundation/Handle.h"
#include "foundation/HashedString.h"
#include "foundation/VVec3.h"

class VHealthComponent;

struct DamageEvent
{
    Handle Instigator; // the party responsible (a thrown object's owner)
    Handle Causer;     // what dealt it; the "other" of the events
    Handle Target;
    float Amount = 0.0f;
    HashedString DamageType;
    float Knockback = 0.0f;
    float Falloff = 0.0f;
    VVec3 KnockbackDir;
    bool bIgnoreGodMode = false;
    bool bViaWeakPoint = false;
    bool bApplied = false;
    bool bCanBounce = true;
    bool bCanDamage = true;

    // Hands the record's knockback to the health: the stronger horizontal
    // push wins, the falloff is always taken. Knockback becomes |Knockback|.
    void Prepare(VHealthComponent& health);
};
