// RoomExit: the flag byte of a stored exit.
#include "worldfiles/RoomExit.h"

// Packs the Has flags into the low four bits and Options into the high four: HasMap, HasEntry and
// Options[1] give 0x26.
uint8_t RoomExit::GetFlags() const
{
    uint8_t flags = 0;
    flags |= HasRoom ? kFlagRoom : 0;
    flags |= HasMap ? kFlagMap : 0;
    flags |= HasEntry ? kFlagEntry : 0;
    flags |= HasOffset ? kFlagOffset : 0;
    for (int32_t i = 0; i < kOptionCount; ++i)
    {
        if (Options[i])
        {
            flags |= static_cast<uint8_t>(kFirstOptionBit << i);
        }
    }
    return flags;
}
