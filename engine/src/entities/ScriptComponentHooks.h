// What the script words ask of components that live in libraries above this
// one (the spawn, frob and pickup components of physics/). The library that
// owns each component installs its entry; a missing entry does nothing (a
// condition answers false). Main thread only.
#pragma once

#include <cstdint>

class VRTTIBase;

struct ScriptComponentHooks
{
    // VSpawnComponent::Spawn of the object's spawn component.
    void (*Spawn)(VRTTIBase* target) = nullptr;
    void (*SetSpawnerActive)(VRTTIBase* target, bool active) = nullptr;
    // The "canspawn" test on the object's spawn component; false without one.
    bool (*CanSpawn)(VRTTIBase* target, int32_t count) = nullptr;
    void (*SetFrobbable)(VRTTIBase* target, bool frobbable) = nullptr;
    // The object's pickup component picked up by picker (null: none).
    void (*PickUp)(VRTTIBase* target, VRTTIBase* picker) = nullptr;
};

ScriptComponentHooks& GetScriptComponentHooks();
