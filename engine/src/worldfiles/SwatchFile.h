// SwatchFile: the three companion files of a swatch image (collision grid,
// custom tiles, animations), read from and written to bytes.
//
// Each begins with two version bytes that are read and not checked; then
// little-endian fields without padding, a text being an i32 byte count and
// its bytes. Reading checks every count and length against the bytes left
// and the limits below.
#pragma once

#include "worldfiles/SwatchInfo.h"

#include <cstddef>
#include <cstdint>
#include <string>

class SwatchFile
{
public:
    static constexpr int32_t kMaxGridSide = 4096;
    static constexpr int32_t kMaxEntries = 65536;
    static constexpr int32_t kMaxVariants = 4096;
    static constexpr int32_t kMaxAnimations = 65536;
    static constexpr int32_t kMaxFrames = 4096;
    static constexpr uint32_t kMaxNameLength = 1023;
    static constexpr uint32_t kMaxPropertiesLength = 65536;

    // Each reader first empties what it fills (the grid, Customs, Animations);
    // on damage it returns false with a reason and leaves that part empty.
    static bool ReadCollision(const uint8_t* data, std::size_t size, SwatchInfo& swatch, std::string& error);
    static bool ReadCustoms(const uint8_t* data, std::size_t size, SwatchInfo& swatch, std::string& error);
    static bool ReadAnimations(const uint8_t* data, std::size_t size, SwatchInfo& swatch, std::string& error);

    // The files of a swatch, version 1.0. False with a reason when the grid
    // does not match its sizes or a text is over its limit.
    static bool WriteCollision(const SwatchInfo& swatch, std::string& out, std::string& error);
    static bool WriteCustoms(const SwatchInfo& swatch, std::string& out, std::string& error);
    static bool WriteAnimations(const SwatchInfo& swatch, std::string& out, std::string& error);
};
