// Base-32 text code: the alphabet, bit reading and the two conversions.
#include "foundation/Base32.h"

namespace
{

// Turns packed bits into base-32 text and back, five bits to a character, most significant bit
// first. A character's index in this table is its value, so the encoder indexes the table with
// what ReadBitsFromBytes returns and the decoder searches it through Base32DecodeChar.
constexpr char kAlphabet[] = "0123456789BCDFGHJKLMNPQRSTVWXYZ-";

} // namespace

char ToUpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

int32_t Base32DecodeChar(char c)
{
    char upper = ToUpperAscii(c);
    for (int32_t i = 0; i < 32; ++i)
    {
        if (kAlphabet[i] == c || kAlphabet[i] == upper)
        {
            return i;
        }
    }
    return 0;
}

uint32_t ReadBitsFromBytes(int32_t bitOffset, const uint8_t* bytes, int32_t totalBits, int32_t width)
{
    uint32_t value = 0;
    for (int32_t k = bitOffset; k < bitOffset + width; ++k)
    {
        uint32_t bit = 0;
        if (k >= 0 && k < totalBits)
        {
            bit = (bytes[k / 8] >> (7 - k % 8)) & 1u;
        }
        value = (value << 1) | bit;
    }
    return value;
}

int32_t Base32Encode(const uint8_t* bytes, int32_t totalBits, VString& out)
{
    VArray<char> text;
    for (int32_t offset = 0; offset < totalBits; offset += 5)
    {
        // Bits past totalBits pad the last character with zeros: 8 bits give two characters, the
        // second holding 3 bits and two zeros.
        text.Add(kAlphabet[ReadBitsFromBytes(offset, bytes, totalBits, 5)]);
    }
    text.Add(0);
    out = VString(text.items, static_cast<int32_t>(text.count) - 1);
    return out.GetLength() * 8;
}

int32_t Base32Decode(int32_t textBits, const char* text, VArray<uint8_t>& out)
{
    int32_t n = 0;
    while (text != nullptr && n < textBits / 8 && text[n] != 0)
    {
        ++n;
    }
    out.RemoveAll();
    // Rounds up to whole bytes, so the two characters made from 1 byte (10 bits) decode to 2
    // bytes.
    out.SetCount(static_cast<uint32_t>(n > 0 ? (n * 5 + 7) / 8 : 0));
    for (uint32_t i = 0; i < out.count; ++i)
    {
        // Cleared first because the loop below only sets bits.
        out[i] = 0;
    }
    for (int32_t i = 0; i < n; ++i)
    {
        uint32_t value = static_cast<uint32_t>(Base32DecodeChar(text[i]));
        for (int32_t b = 0; b < 5; ++b)
        {
            int32_t k = i * 5 + b;
            if ((value >> (4 - b)) & 1u)
            {
                out[static_cast<uint32_t>(k / 8)] |= static_cast<uint8_t>(0x80u >> (k % 8));
            }
        }
    }
    return static_cast<int32_t>(out.count) * 8;
}
