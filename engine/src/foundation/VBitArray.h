// VBitArray: fields of given bit widths packed one after another into 32-bit
// words, most significant bit first; with the base-32 code it makes and reads
// the compact codes of small number lists.
#pragma once

#include "foundation/Base32.h"
#include "foundation/VArray.h"
#include "foundation/VString.h"

#include <cstdint>

class VBitArray
{
public:
    VBitArray() = default;
    // (bitCount + 31) / 32 zeroed words, then the first bitCount / 8 bytes
    // copied in as raw memory.
    VBitArray(int32_t bitCount, const uint8_t* bytes);
    virtual ~VBitArray() = default;

    // Appends the field's low width bits. Widths outside 1..32 add nothing.
    void AppendField(const VBitField& field);
    // Reads field.width bits at the cursor into field.value and advances the
    // cursor. Bits beyond the words read as 0.
    void ReadField(VBitField& field, int32_t& cursor) const;
    // Empties the words, then appends every field in order.
    void Pack(const VArray<VBitField>& fields);
    // Reads every field in order from bit 0, filling in the values.
    void Unpack(VArray<VBitField>& fields) const;
    // Reverses the byte order of every word (to and from the code's byte order).
    void SwapWordBytes();

    const VArray<uint32_t>& GetWords() const { return mWords; }
    int32_t GetBitLength() const { return mBitLength; }

    // The code of the fields: whole 32-bit words, ceil(32 * words / 5) characters.
    static VString MakeCode(const VArray<VBitField>& fields);
    // Fills in the values of the fields from a code; missing bits read as 0.
    static void ReadCode(const char* code, VArray<VBitField>& fields);

private:
    VArray<uint32_t> mWords;
    int32_t mBitLength = 0;
};
