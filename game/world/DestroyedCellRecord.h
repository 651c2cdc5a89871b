// DestroyedCellRecord: a cell queued for destruction, in its room's frame.
#pragma once

#include <cstdint>

struct DestroyedCellRecord
{
    int32_t RoomX = 0;
    int32_t RoomY = 0;
    int32_t CellX = 0;
    int32_t CellY = 0;
};
