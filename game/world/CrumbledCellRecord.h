// CrumbledCellRecord: a crumbled cell and what it held, to bring it back.
#pragma once

#include "worldfiles/MapCell.h"

#include <cstdint>

struct CrumbledCellRecord
{
    int32_t RoomX = 0;
    int32_t RoomY = 0;
    int32_t CellX = 0;
    int32_t CellY = 0;
    // Interpolated game time, seconds.
    float Time = 0.0f;
    // The layer-1 cell before it crumbled.
    MapCell SavedCell;
};
