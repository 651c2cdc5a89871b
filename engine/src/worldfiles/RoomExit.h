// RoomExit: where leaving a room through one of its sides leads.
#pragma once

#include "foundation/HashedString.h"

#include <cstdint>

struct RoomExit
{
    // The flag bits of an exit record.
    static constexpr uint8_t kFlagRoom = 0x01;
    static constexpr uint8_t kFlagMap = 0x02;
    static constexpr uint8_t kFlagEntry = 0x04;
    static constexpr uint8_t kFlagOffset = 0x08;
    // Options[0..3] are the bits 0x10, 0x20, 0x40, 0x80.
    static constexpr uint8_t kFirstOptionBit = 0x10;
    static constexpr int32_t kOptionCount = 4;

    int32_t Kind = 0;
    bool HasRoom = false;
    int32_t RoomX = 0;
    int32_t RoomY = 0;
    bool HasMap = false;
    HashedString MapName;
    bool HasEntry = false;
    HashedString EntryName;
    bool HasOffset = false;
    int32_t OffsetX = 0;
    int32_t OffsetY = 0;
    bool Options[kOptionCount] = {false, false, false, false};

    // The flag byte that stores this exit.
    uint8_t GetFlags() const;

    bool operator==(const RoomExit& other) const = default;
};
