// Base-32 text code for packed bits.
//
// The alphabet is the ten digits, the 21 upper-case consonants and '-':
// "0123456789BCDFGHJKLMNPQRSTVWXYZ-". Bits are read most significant first,
// from the top bit of the first byte.
#pragma once

#include "foundation/VArray.h"
#include "foundation/VString.h"

#include <cstdint>

// A field of a packed list: its low width bits (1..32) carry the value.
struct VBitField
{
    uint32_t value = 0;
    int32_t width = 0;

    bool operator==(const VBitField& other) const { return value == other.value && width == other.width; }
};

// 'a'..'z' upper-cased; any other byte unchanged.
char ToUpperAscii(char c);

// Position of the character (or of its upper case) in the alphabet; 0 when absent.
int32_t Base32DecodeChar(char c);

// The width (1..8) bits at the bit offset, most significant first across byte
// boundaries; bits at or beyond totalBits read as 0 and are never touched.
uint32_t ReadBitsFromBytes(int32_t bitOffset, const uint8_t* bytes, int32_t totalBits, int32_t width);

// ceil(totalBits / 5) alphabet characters into out; returns their count times 8.
int32_t Base32Encode(const uint8_t* bytes, int32_t totalBits, VString& out);

// Decodes textBits / 8 characters (fewer when the text ends sooner) into
// (n * 5 + 7) / 8 bytes; returns the byte count times 8.
int32_t Base32Decode(int32_t textBits, const char* text, VArray<uint8_t>& out);
