// Percent and Base64 encodings for form bodies and the authorisation line.
#include "shell/http/HttpEncoding.h"

#include <string>

namespace
{

// Encodes raw bytes as text, taking a pointer and a length so that zero bytes count as data.
// PercentEncode asks NeedsPercent about each byte; the percent sign is itself in the escaped
// ranges, so text that is already encoded gets encoded a second time, and a space becomes "%20",
// not "+".
bool NeedsPercent(uint8_t c)
{
    return (c >= 0x20 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E) || c == 0x0D || c == 0x0A || c == 0x00;
}

} // namespace

VString PercentEncode(const uint8_t* bytes, int32_t length)
{
    if (bytes == nullptr || length <= 0)
    {
        return VString();
    }
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Room for the worst case, where each byte grows to three characters.
    out.reserve(static_cast<size_t>(length) * 3);
    for (int32_t i = 0; i < length; ++i)
    {
        uint8_t c = bytes[i];
        if (NeedsPercent(c))
        {
            out.push_back('%');
            // High half first: 0x2F becomes "%2F".
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
        else
        {
            out.push_back(static_cast<char>(c));
        }
    }
    return VString(out.c_str(), static_cast<int32_t>(out.size()));
}

VString Base64Encode(const uint8_t* bytes, int32_t length)
{
    if (bytes == nullptr || length <= 0)
    {
        return VString();
    }
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve(static_cast<size_t>(length + 2) / 3 * 4);
    for (int32_t i = 0; i < length; i += 3)
    {
        // Three bytes are packed into 24 bits and read back as four groups of 6. The two bytes
        // 0x4D 0x61 give 0x4D6100, hence the indices 19, 22 and 4 and the text "TWE=".
        uint32_t n = static_cast<uint32_t>(bytes[i]) << 16;
        int32_t left = length - i;
        if (left > 1)
        {
            n |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        }
        if (left > 2)
        {
            n |= bytes[i + 2];
        }
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        // Missing bytes were left as zero bits in n; padding takes the place of the groups that
        // would hold nothing else.
        out.push_back(left > 1 ? kAlphabet[(n >> 6) & 63] : '=');
        out.push_back(left > 2 ? kAlphabet[n & 63] : '=');
    }
    return VString(out.c_str(), static_cast<int32_t>(out.size()));
}
