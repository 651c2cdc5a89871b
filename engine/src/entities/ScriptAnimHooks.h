// What the script words "anim" and "setidleanim" ask of the anim component,
// which lives above the entity framework. The behaviours library installs
// the entries when it registers the anim component; until then the words
// only note that they wait. Each entry answers false when the object has no
// anim component. Main thread only.
#pragma once

#include "foundation/HashedString.h"

class VRTTIBase;

struct ScriptAnimHooks
{
    bool (*PlaySequence)(VRTTIBase* object, HashedString sequence, bool restart, float rate) = nullptr;
    bool (*StopSequence)(VRTTIBase* object, HashedString sequence, bool reset) = nullptr;
    bool (*StopAllSequences)(VRTTIBase* object, bool reset) = nullptr;
    bool (*StopAllAndPlay)(VRTTIBase* object, HashedString sequence, bool reset) = nullptr;
    // The default sequence becomes the given one: the old default stops
    // (with reset) and the new one plays from where it stood.
    bool (*SetIdleAnim)(VRTTIBase* object, HashedString sequence) = nullptr;
};

// The installed hooks (all null at start).
ScriptAnimHooks& GetScriptAnimHooks();
