// ClimbComponent ("Climb"): marks an entity that can climb ladders, and the
// climbing rules the player control calls with it: grabbing, staying on,
// the pull to the ladder's centre line, the ladder top, letting go.
//
// Ladders are cells of tile kind 9 in the room's tile collision, 8 x 8
// world units each, read through PlayerHooks::tileCollision (no tile world
// means no ladders). The cell box is the active primitive's swept bounds at
// the entity's position divided by 8 and floored; rows grow downwards. The
// rules take anything of the entity (a component, the entity) and use its
// anim, collision, spatial and physics components. No fields, nothing saved.
// Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VVec3.h"

class ClimbComponent : public VSerialComponent
{
    VOST_RTTI(ClimbComponent, VSerialComponent)

public:
    static constexpr int32_t kLadderKind = 9;
    static constexpr float kCellSize = 8.0f;

    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    // The sequence "Climb" is playing.
    static bool IsClimbing(VRTTIBase* object);
    // Plays "Climb" when a ladder can be grabbed (downward for both inputs).
    static bool TryGrab(VRTTIBase* object, bool downward);
    static void Stop(VRTTIBase* object);
    // Any ladder in the body's columns and rows yA..yB: yB is the feet row,
    // or the row under it when downward; yA is yB when feetOnly, else the
    // head row. Bounds without the primitive's offset or the skin.
    static bool CanGrabLadder(VRTTIBase* object, bool downward, bool feetOnly);
    // Climbing, the upper body (rows y0..y1-2) off the ladder and the feet
    // (rows y0..y1+1) still on it.
    static bool IsAtLadderTop(VRTTIBase* object);
    // The x the body is pulled to: beside a ladder in only its left or right
    // column, else the nearest multiple of 8; y and z as they are.
    static VVec3 FindLadderCentreX(VRTTIBase* object);
    // Every fixed step while climbing: ends the climb off the ladder, else
    // pulls towards the centre line while moving mostly up or down.
    static void UpdateClimb(VRTTIBase* object, float dt);
};
