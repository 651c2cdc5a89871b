// LocationTransitionSequence: a door-style move of the player to another
// location (map and room). The picture fades out (0 to 0.65 s), stays dark
// (to 0.9 s) with the load at 0.775 s, fades in (to 1.55 s), and only then
// are the new room's entities spawned and the player shown again. Added
// under "Door Transition" by doors and by the command "teleport".
//
// The load happens once, in the step that crosses 0.775 s, however long that
// step is; a transition ended early (interrupted) does not load, but still
// clears the fade and spawns the current room. Without a player it fades but
// does not load.
//
// Entities left behind (the room entity whose own script started the move,
// which cannot be destroyed while that script runs) are destroyed by the
// transition's first update, or by its End if it never updated.
#pragma once

#include "foundation/Handle.h"
#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "shell/VTimedSequence.h"

#include <cstdint>

class LocationTransitionSequence : public VTimedSequence
{
public:
    static constexpr const char* kKey = "Door Transition";
    static constexpr float kDuration = 1.55f;
    static constexpr float kLoadTime = 0.775f;

    LocationTransitionSequence(HashedString map, int32_t roomX, int32_t roomY, HashedString entry);

    void Begin() override;
    void End(bool interrupted) override;
    bool Update(float time, float delta) override;

    // The step to time x: the load when it crosses the load time (unless
    // skipLoad), then the fade level.
    void Step(float x, bool skipLoad);
    // The palette's fade level at time x.
    static float FadeAt(float x);

    // An entity to destroy once no script of it runs.
    void LeaveBehind(Handle entity);
    // The entities still to destroy, handed over (to a transition that replaces this one).
    VArray<Handle> TakeLeftBehind();

    HashedString GetMap() const { return mMap; }
    int32_t GetRoomX() const { return mRoomX; }
    int32_t GetRoomY() const { return mRoomY; }
    HashedString GetEntry() const { return mEntry; }

private:
    void DestroyLeftBehind();

    HashedString mMap;
    int32_t mRoomX = 0;
    int32_t mRoomY = 0;
    HashedString mEntry;
    float mPreviousTime = -1.0f;
    VArray<Handle> mLeftBehind;
};
