// ByteCursor: bounded little-endian reads.
#include "worldfiles/ByteCursor.h"

#include <cstring>

// Decodes values by comparing the bytes needed with GetLeft() first, then copying and advancing
// mOffset. Because every advance follows such a check, mOffset stays at or below mSize and the
// subtraction in GetLeft() cannot wrap. ReadS8 and ReadF32 go through ReadU8 and ReadI32 and
// inherit their checks.
bool ByteCursor::Holds(int64_t count, std::size_t itemSize) const
{
    if (count < 0)
    {
        return false;
    }
    if (itemSize == 0 || count == 0)
    {
        return true;
    }
    // Divides the bytes left instead of multiplying, so a huge count cannot overflow: with 10
    // bytes left and items of 4, 10 / 4 gives 2 and a count of 3 is refused.
    return static_cast<uint64_t>(count) <= GetLeft() / itemSize;
}

bool ByteCursor::ReadU8(uint8_t& out)
{
    if (GetLeft() < 1)
    {
        return false;
    }
    out = mData[mOffset++];
    return true;
}

bool ByteCursor::ReadS8(int32_t& out)
{
    uint8_t byte = 0;
    if (!ReadU8(byte))
    {
        return false;
    }
    // The cast through int8_t extends the sign, so byte 0xFF becomes -1, not 255.
    out = static_cast<int8_t>(byte);
    return true;
}

bool ByteCursor::ReadI32(int32_t& out)
{
    if (GetLeft() < 4)
    {
        return false;
    }
    const uint8_t* at = mData + mOffset;
    const uint32_t bits = static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
                          (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
    out = static_cast<int32_t>(bits);
    mOffset += 4;
    return true;
}

bool ByteCursor::ReadF32(float& out)
{
    int32_t bits = 0;
    if (!ReadI32(bits))
    {
        return false;
    }
    std::memcpy(&out, &bits, sizeof(out));
    return true;
}

bool ByteCursor::ReadBytes(uint8_t* out, std::size_t count)
{
    if (GetLeft() < count)
    {
        return false;
    }
    if (count > 0)
    {
        std::memcpy(out, mData + mOffset, count);
    }
    mOffset += count;
    return true;
}

bool ByteCursor::Skip(std::size_t count)
{
    if (GetLeft() < count)
    {
        return false;
    }
    mOffset += count;
    return true;
}

ByteCursor::TextResult ByteCursor::ReadText(VString& out, uint32_t maxLength, int32_t* outLength)
{
    out = VString();
    const std::size_t start = mOffset;
    int32_t length = 0;
    if (!ReadI32(length))
    {
        return TextResult::Short;
    }
    // Handed out before the limit check, so the caller can name a refused length.
    if (outLength != nullptr)
    {
        *outLength = length;
    }
    if (length < 0 || static_cast<uint32_t>(length) > maxLength)
    {
        // Rewinds over the count already read, so a refused text consumes nothing.
        mOffset = start;
        return TextResult::TooLong;
    }
    if (GetLeft() < static_cast<std::size_t>(length))
    {
        mOffset = start;
        return TextResult::Short;
    }
    out = VString::FromOutside(reinterpret_cast<const char*>(mData + mOffset), static_cast<std::size_t>(length));
    mOffset += static_cast<std::size_t>(length);
    return TextResult::Ok;
}
