// Colours and their packed and text forms.
#include "foundation/VColor.h"

namespace
{

// Converts colours between floats, packed bytes and hexadecimal text. For text, ParseHexColor,
// ReadByte and ParseHexDigit share one cursor, which stops at the terminating zero, so the missing
// digits of a short text read as 0.
std::uint8_t ChannelToByte(float c)
{
    // Limited in float first, so that no value converts out of range.
    const float v = c * 255.0f;
    // Negated so that NaN, which fails every comparison, also lands here; values below 1 would
    // truncate to 0 anyway.
    if (!(v >= 1.0f))
    {
        return 0;
    }
    if (v >= 255.0f)
    {
        return 255;
    }
    return static_cast<std::uint8_t>(static_cast<int>(v));
}

std::uint8_t ReadByte(const char*& cursor)
{
    // Two statements fix the reading order, which a single expression would leave open. "7F" gives
    // 7 * 16 + 15 = 127.
    const int high = ParseHexDigit(cursor);
    const int low = ParseHexDigit(cursor);
    return static_cast<std::uint8_t>(high * 16 + low);
}

} // namespace

std::uint32_t VPackedColor::ToWord() const
{
    return (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}

VPackedColor VColor::ToBytes(const VColor& colour)
{
    VPackedColor out;
    out.b = ChannelToByte(colour.b);
    out.g = ChannelToByte(colour.g);
    out.r = ChannelToByte(colour.r);
    out.a = ChannelToByte(colour.a);
    return out;
}

VColor VColor::FromBytes(const VPackedColor& bytes)
{
    const float k = 1.0f / 255.0f;
    return VColor(bytes.r * k, bytes.g * k, bytes.b * k, bytes.a * k);
}

int ParseHexDigit(const char*& cursor)
{
    if (cursor == nullptr || *cursor == '\0')
    {
        return 0;
    }
    const char c = *cursor++;
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    return 0;
}

VPackedColor ParseHexColor(const char* text)
{
    VPackedColor out;
    if (text == nullptr)
    {
        return out;
    }
    const char* cursor = text;
    if (*cursor == '#')
    {
        ++cursor;
    }
    out.r = ReadByte(cursor);
    out.g = ReadByte(cursor);
    out.b = ReadByte(cursor);
    // With no text left, alpha keeps its initial 255. A lone digit "8" counts as the high one and
    // gives 128.
    if (*cursor != '\0')
    {
        out.a = ReadByte(cursor);
    }
    return out;
}
