// VPhysicsConstants: one tuned constant set of the platformer physics (foot
// speed, the heights of a multi-jump, the canonical jump time, short and
// moving jumps, fast fall, friction overrides), as designers write it in a
// "Constants" element of a "Physics" definition.
//
// Sets are copied by value; the height list is duplicated. Definitions are
// outside input: a value that is not finite or whose size exceeds
// kMaxPhysicsValue is refused and logged (the field keeps its value), and a
// set holds at most kMaxJumpHeights heights.
#pragma once

#include "foundation/EZNode.h"
#include "foundation/HashedString.h"
#include "foundation/VArray.h"

#include <cstdint>

// The largest size a read speed, height, time or factor may have.
constexpr float kMaxPhysicsValue = 1.0e7f;
// The most jump heights one set may hold (also the largest saved list size).
constexpr uint32_t kMaxJumpHeights = 64;

// A read value that may be stored: finite and not absurdly large.
bool IsSanePhysicsValue(float value);

class VPhysicsConstants
{
public:
    void CopyFrom(const VPhysicsConstants& source);

    // Applies a "Constants" element: "ClearJumps", the "Jump" heights
    // (appended), then every float key present. "Name" and "Default" are the
    // component's matter.
    void ReadElement(const EZNode& element);
    // Appends a height unless the list is full or the value is refused.
    void AddJumpHeight(float height, const char* source);

    float FootSpeed = 0.0f;
    VArray<float> JumpHeights;
    float JumpTime = 0.0f;
    float ShortJumpScalar = 1.0f;
    float EffectsThreshold = 0.0f;
    float MovingJumpScalar_DEPREC = 1.0f;
    float MovingJumpDelta = 0.0f;
    float FastFallGravMult = 1.0f;
    bool bHasGroundFriction = false;
    float GroundFriction = 0.0f;
    bool bHasAirFriction = false;
    float AirFriction = 0.0f;
    float MovementThreshold = -1.0f;
};
