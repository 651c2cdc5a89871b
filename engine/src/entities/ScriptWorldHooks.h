// What the script words ask of the spatial, collision, physics, facing,
// basing and shadow components, which live above the entity framework. Each
// hook answers "the object has no such component" until physics installs its
// entries (RegisterPhysicsComponents, with the world components'
// RegisterWorldComponents for facing and basing). Main thread only.
#pragma once

#include "foundation/Handle.h"
#include "foundation/HashedString.h"
#include "foundation/VArray.h"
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

// The physics component's flags the script words read or set.
enum class ScriptPhysicsFlag
{
    Grounded,        // bGrounded
    SuppressPhysics, // bSuppressPhysics
    AllowRejump,     // bAllowRejump
    PhysicsDisabled, // bPhysicsDisabled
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
    // The facing values the script words set.
    static constexpr int32_t kFacingLeft = 1;
    static constexpr int32_t kFacingRight = 2;

    // The facing vector of the object's facing component.
    bool (*FacingVector)(Handle object, VVec3& out) = nullptr;
    // Sets the facing of the object's facing component.
    void (*SetFacing)(Handle object, int32_t facing) = nullptr;
    // VFacingComponent::FaceToward on the object's facing component.
    void (*FaceToward)(Handle object, Handle target) = nullptr;
    // Appends the entities that the object's basing component carries, in
    // order, that have an attachment component and are based on the object's
    // entity.
    void (*CollectAttached)(Handle object, VArray<Handle>& out) = nullptr;
    // Sweeps a primitive of the object's collision component (the named one,
    // the active one when primitive is null) through the collision world,
    // from the spatial component's Current position along direction x
    // length. False, with nothing swept, without a spatial or collision
    // component or without that primitive.
    bool (*SweepPrimitive)(Handle object, const HashedString* primitive, const VVec3& direction, float length,
                           uint32_t traceFlags, uint32_t filterMask, ScriptSweepResult& out) = nullptr;

    // The physics component of the object (through ObjectCast); each answers
    // false, changing nothing, when there is none.
    bool (*GetPhysicsFlag)(VRTTIBase* object, ScriptPhysicsFlag flag, bool& out) = nullptr;
    bool (*SetPhysicsFlag)(VRTTIBase* object, ScriptPhysicsFlag flag, bool on) = nullptr;
    // Its derived MOVEMENT_SPEED.
    bool (*MovementSpeed)(VRTTIBase* object, float& out) = nullptr;
    // VPhysicsComponent::SetConstants with these values.
    bool (*SetPhysicsConstants)(VRTTIBase* object, float footSpeed, float jumpHeight, float jumpTime,
                                float shortJumpScalar, float effectsThreshold) = nullptr;
    // VPhysicsComponent::SelectConstantSet: the named set becomes the live
    // one and the live constants are derived from it (the baseline stays).
    bool (*SelectPhysicsConstantSet)(VRTTIBase* object, HashedString name) = nullptr;
    // The filter mask of an object that is itself a collision primitive
    // (no walk through owners); false for any other object.
    bool (*PrimitiveFilter)(VRTTIBase* object, uint32_t& out) = nullptr;

    // VShadowComponent::SetLocked on the object's shadow component.
    void (*SetShadowLocked)(VRTTIBase* object, bool locked) = nullptr;
};

// The installed hooks (all null at start); a subsystem sets its own entries.
ScriptWorldHooks& GetScriptWorldHooks();
