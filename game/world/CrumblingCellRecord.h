// CrumblingCellRecord: a cell counting down to crumble.
#pragma once

#include <cstdint>

struct CrumblingCellRecord
{
    int32_t RoomX = 0;
    int32_t RoomY = 0;
    int32_t CellX = 0;
    int32_t CellY = 0;
    // Interpolated game time, seconds.
    float Time = 0.0f;
    int32_t StepsLeft = 3;
};
