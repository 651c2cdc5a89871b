// What the script words ask of the spatial, collision and facing components,
// which live above the entity framework. Each hook answers "the object has no
// such component" until the subsystem that owns the component installs its
// entry: physics at RegisterPhysicsComponents, the facing vector with the
// facing component. Main thread only.
#pragma once

#include "foundation/Handle.h"
#include "foundation/HashedString.h"
#include "foundation/VVec3.h"

#include <cstdint>

class VEntity;
class VRTTIBase;

// The first contact of a sweep; blocked is false when it reached its end.
struct ScriptSweepResult
{
    bool blocked = false;
    float time = 0.0f;
    VEntity* hitEntity = nullptr;
};

struct ScriptWorldHooks
{
    // The object's sprite: its subpalette override (isOverride) or its
    // subpalette name := name, then its subpalette is resolved again.
    void (*SetSubpalette)(Handle object, HashedString name, bool isOverride) = nullptr;
    // The Current position of the object's spatial component.
    bool (*CurrentPosition)(Handle object, VVec3& out) = nullptr;
    // The object's spatial component stops dead: Current velocity and
    // acceleration to zero, then the history reset to Current.
    void (*ZeroMovement)(Handle object) = nullptr;
    // VCollisionComponent::SetEnabled on the object's collision component.
    void (*SetCollisionEnabled)(VRTTIBase* object, bool on) = nullptr;
    // The facing vector of the object's facing component.
    bool (*FacingVector)(Handle object, VVec3& out) = nullptr;
    // Sweeps a primitive of the object's collision component (the named one,
    // the active one when primitive is null) through the collision world,
    // from the spatial component's Current position along direction x
    // length. False, with nothing swept, without a spatial or collision
    // component or without that primitive.
    bool (*SweepPrimitive)(Handle object, const HashedString* primitive, const VVec3& direction, float length,
                           uint32_t traceFlags, uint32_t filterMask, ScriptSweepResult& out) = nullptr;
};

// The installed hooks (all null at start); a subsystem sets its own entries.
ScriptWorldHooks& GetScriptWorldHooks();
