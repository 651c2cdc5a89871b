// The instant transition: the load in its End.
#include "game/flow/LoadLocationSequence.h"

#include "game/flow/LocationLoading.h"

LoadLocationSequence::LoadLocationSequence(HashedString map, int32_t roomX, int32_t roomY, HashedString entry)
    : mMap(map), mRoomX(roomX), mRoomY(roomY), mEntry(entry)
{
    updateMask = kFixedStep;
    skipDelay = -1.0f;
    blocksInput = false;
}

void LoadLocationSequence::Begin()
{
    VTimedSequence::Begin();
    // Set after the base Begin, so these zeros stand whatever that call leaves in the two fields.
    duration = 0.0f;
    elapsed = 0.0f;
}

bool LoadLocationSequence::Update(float time, float delta)
{
    return VTimedSequence::Update(time, delta);
}

// The interrupted flag goes to the base class alone.
void LoadLocationSequence::End(bool interrupted)
{
    VTimedSequence::End(interrupted);
    // Room flags are 0 here and 1 in the door transition, while forceReload is 1 in both.
    locationloading::Load(mMap, mEntry, 0, 1, mRoomX, mRoomY);
    locationloading::HidePreviousMeshes();
}
