// What the script words ask of the health and AI components, which live in
// the behaviours library above the entity framework. Every entry is null
// until RegisterHealthComponents installs it; a word whose entry is null
// does nothing (a condition answers false). Each entry answers false when
// the object has no such component. Main thread only.
#pragma once

#include "foundation/Handle.h"
#include "foundation/HashedString.h"
#include "foundation/VVec3.h"

class VRTTIBase;

struct ScriptBehaviourHooks
{
    // Health; "redirected" follows weak points to the health that takes the hit.
    bool (*GetMaxHealth)(VRTTIBase* object, bool redirected, float& out) = nullptr;
    bool (*Heal)(VRTTIBase* object, float amount, Handle causer) = nullptr;           // redirected
    // A hit of amount, as a weapon (causer) of its instigator would deal it.
    bool (*Damage)(VRTTIBase* object, float amount, Handle instigator, Handle causer) = nullptr; // redirected
    bool (*SetMaxHealth)(VRTTIBase* object, float value) = nullptr;                   // redirected
    bool (*SetHurtAnim)(VRTTIBase* object, HashedString sequence) = nullptr;          // direct
    // The script kill: health 1 through a refill, then a hit of 1 on behalf
    // of the other (its handler or base as the instigator). Direct.
    bool (*Kill)(VRTTIBase* object, Handle other) = nullptr;

    // AI.
    bool (*ChooseNextBehavior)(VRTTIBase* object) = nullptr;
    bool (*SetMoveAttempt)(VRTTIBase* object, const VVec3& move, bool jump, float distance) = nullptr;
    bool (*TurnAround)(VRTTIBase* object) = nullptr;
    bool (*SetWaitTime)(VRTTIBase* object, float seconds) = nullptr;
    bool (*SelectBehaviorSet)(VRTTIBase* object, HashedString name) = nullptr;
    bool (*ClearMoveAttempt)(VRTTIBase* object) = nullptr;
    bool (*SetSleeping)(VRTTIBase* object, bool sleeping) = nullptr;
    // False also without an AI component.
    bool (*IsFacingPlayer)(VRTTIBase* object) = nullptr;
};

ScriptBehaviourHooks& GetScriptBehaviourHooks();
