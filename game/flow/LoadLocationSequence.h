// LoadLocationSequence: an instant move of the player to another location,
// without a fade. It loads in its End, which comes at once (its duration is
// 0), and loads even when it is removed before its first update. Added
// under "Instant Transition".
#pragma once

#include "foundation/HashedString.h"
#include "shell/VTimedSequence.h"

#include <cstdint>

class LoadLocationSequence : public VTimedSequence
{
public:
    static constexpr const char* kKey = "Instant Transition";

    LoadLocationSequence(HashedString map, int32_t roomX, int32_t roomY, HashedString entry);

    void Begin() override;
    void End(bool interrupted) override;
    bool Update(float time, float delta) override;

private:
    HashedString mMap;
    int32_t mRoomX = 0;
    int32_t mRoomY = 0;
    HashedString mEntry;
};
