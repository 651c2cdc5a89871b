// MapFileInstance: an entity instance record of a map file. The game keeps
// only the id (the room's InstanceIds); the rest is for tools.
#pragma once

#include "foundation/VString.h"

#include <cstdint>

struct MapFileInstance
{
    // The room the record was listed under.
    int32_t RoomX = 0;
    int32_t RoomY = 0;
    VString Name;
    VString Definition;
    // From version 3.4.
    VString Extra;
    int32_t Id = 0;
    // Placement in the room, in pixels.
    float X = 0.0f;
    float Y = 0.0f;
    // From version 3.3.
    uint8_t Reserved[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};
