// ByteCursor: reads little-endian fields from bytes in memory, never past
// their end. A read that does not fit reads nothing and answers false, so a
// caller can stop at the first short field.
#pragma once

#include "foundation/VString.h"

#include <cstddef>
#include <cstdint>

class ByteCursor
{
public:
    ByteCursor(const uint8_t* data, std::size_t size) : mData(data), mSize(data != nullptr ? size : 0) {}

    std::size_t GetOffset() const { return mOffset; }
    std::size_t GetLeft() const { return mSize - mOffset; }
    // True when count items of itemSize bytes each could still be read.
    bool Holds(int64_t count, std::size_t itemSize) const;

    bool ReadU8(uint8_t& out);
    bool ReadS8(int32_t& out);
    bool ReadI32(int32_t& out);
    bool ReadF32(float& out);
    bool ReadBytes(uint8_t* out, std::size_t count);
    bool Skip(std::size_t count);

    enum class TextResult
    {
        Ok,
        Short,   // the count or the bytes run past the end
        TooLong, // the count is negative or over the limit
    };
    // An i32 byte count and that many bytes, as outside text.
    TextResult ReadText(VString& out, uint32_t maxLength, int32_t* outLength = nullptr);

private:
    const uint8_t* mData;
    std::size_t mSize;
    std::size_t mOffset = 0;
};
