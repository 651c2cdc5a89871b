// RoomTransitionPan: the scroll from one room of the side-view world to the
// next when the player walks through a room edge. The room camera carries
// the old room out while the game camera brings the new one in; phase 1
// lines the cameras up across the direction of travel, phase 2 steps one
// room (256 x 208) and carries the player a box width into the new room.
// Its End puts everything at the end, hides the old room's meshes and
// spawns the new room, whether it ran out or was replaced.
//
// Mode 0 is instant (no time); mode 1 takes "TransitionSpeed" x 2 ms per
// unit moved (a speed below 0 counts as 0). Any other mode is instant too,
// so a bad mode can never leave a pan that never finishes. Added by the
// player's transition step under "Room Transition".
#pragma once

#include "foundation/VVec3.h"
#include "shell/VTimedSequence.h"

#include <cstdint>

class RoomTransitionPan : public VTimedSequence
{
public:
    static constexpr const char* kKey = "Room Transition";
    static constexpr float kRoomWidth = 256.0f;
    static constexpr float kRoomHeight = 208.0f;
    // Seconds per unit at speed 1.
    static constexpr float kSecondsPerUnit = 0.002f;

    // offset: the player's shift between the rooms (x and y used);
    // (stepX, stepY) the room step, one of them non-zero.
    RoomTransitionPan(int32_t mode, const VVec3& offset, int32_t stepX, int32_t stepY);

    void End(bool interrupted) override;
    bool Update(float time, float delta) override;

    // Places the cameras and the player for a time on the pan's clock.
    void Apply(float u);

    int32_t GetMode() const { return mMode; }
    float GetAlignTime() const { return mT1; }
    float GetStepTime() const { return mT2; }
    const VVec3& GetPlayerStart() const { return mP0; }
    const VVec3& GetPlayerEnd() const { return mP1; }

private:
    int32_t mMode = 0;
    VVec3 mS0, mS1, mS2;
    VVec3 mT0, mT1v, mT2v, mT3;
    float mT1 = 0.0f;
    float mT2 = 0.0f;
    VVec3 mP0, mP1;
};
