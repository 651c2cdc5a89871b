// VBitArray: appending and reading bit fields, and the code made from them.
#include "foundation/VBitArray.h"

#include <cstring>

namespace
{

// Packs bit fields of 1 to 32 bits back to back into 32-bit words, filling each word from its top
// bit, and reads them back in order with a cursor. Making a code packs the fields, reverses the
// bytes of each word and base-32 encodes the words; reading a code decodes, reverses and unpacks.
// A code holds no widths, so the reader must pass fields with the same widths in the same order as
// the maker did.
bool ValidWidth(int32_t width)
{
    return width >= 1 && width <= 32;
}

uint32_t LowBits(uint32_t value, int32_t width)
{
    // Shifting a 32-bit value by 32 is undefined, so the full width skips the mask. Width 5 gives
    // the mask 31.
    return width >= 32 ? value : value & ((1u << width) - 1u);
}

} // namespace

VBitArray::VBitArray(int32_t bitCount, const uint8_t* bytes)
{
    if (bitCount <= 0)
    {
        return;
    }
    // Widened to 64 bits so that adding 31 cannot overflow; 33 bits take 2 words.
    mWords.SetCount(static_cast<uint32_t>((static_cast<int64_t>(bitCount) + 31) / 32));
    for (uint32_t& word : mWords)
    {
        word = 0;
    }
    if (bytes != nullptr)
    {
        std::memcpy(mWords.items, bytes, static_cast<size_t>(bitCount / 8));
    }
    mBitLength = bitCount;
}

void VBitArray::AppendField(const VBitField& field)
{
    const int32_t width = field.width;
    if (!ValidWidth(width))
    {
        return;
    }
    // Bits above the width would spill into the neighbours.
    const uint32_t value = LowBits(field.value, width);
    const int32_t b = mBitLength % 32;
    while (static_cast<int64_t>(mWords.count) * 32 < static_cast<int64_t>(mBitLength) + width)
    {
        mWords.Add(0u);
    }
    // Holds because the word count is the bit length divided by 32, rounded up, so the new field
    // ends in the last word. The OR below relies on unused bits being 0.
    uint32_t last = mWords.count - 1;
    if (b + width <= 32)
    {
        mWords[last] |= value << (32 - b - width);
    }
    else
    {
        // The field straddles two words. With b = 30 and width 5, the top 2 bits (value >> 3) end
        // the previous word and the low 3 bits (value << 29) start the last one.
        mWords[last - 1] |= value >> (b + width - 32);
        mWords[last] |= value << (64 - b - width);
    }
    mBitLength += width;
}

void VBitArray::ReadField(VBitField& field, int32_t& cursor) const
{
    const int32_t width = field.width;
    if (!ValidWidth(width) || cursor < 0)
    {
        // The cursor stays put, matching AppendField, which adds nothing for such a width; later
        // fields keep their places.
        field.value = 0;
        return;
    }
    auto word = [this](int64_t index)
    { return index < mWords.count ? mWords[static_cast<uint32_t>(index)] : 0u; };
    const int32_t b = cursor % 32;
    const int64_t w = cursor / 32;
    uint32_t value;
    if (b + width <= 32)
    {
        value = word(w) >> (32 - b - width);
    }
    else
    {
        // Mirrors the split in AppendField; bits of the preceding field that come along are masked
        // off by LowBits.
        value = (word(w) << (b + width - 32)) | (word(w + 1) >> (64 - b - width));
    }
    field.value = LowBits(value, width);
    cursor += width;
}

void VBitArray::Pack(const VArray<VBitField>& fields)
{
    mWords.RemoveAll();
    mBitLength = 0;
    for (const VBitField& field : fields)
    {
        AppendField(field);
    }
}

void VBitArray::Unpack(VArray<VBitField>& fields) const
{
    int32_t cursor = 0;
    for (VBitField& field : fields)
    {
        ReadField(field, cursor);
    }
}

void VBitArray::SwapWordBytes()
{
    for (uint32_t& word : mWords)
    {
        word = __builtin_bswap32(word);
    }
}

VString VBitArray::MakeCode(const VArray<VBitField>& fields)
{
    VBitArray bits;
    bits.Pack(fields);
    bits.SwapWordBytes();
    VString code;
    Base32Encode(reinterpret_cast<const uint8_t*>(bits.mWords.items),
                 static_cast<int32_t>(bits.mWords.count) * 32, code);
    return code;
}

void VBitArray::ReadCode(const char* code, VArray<VBitField>& fields)
{
    VArray<uint8_t> bytes;
    int32_t textBits = code != nullptr ? static_cast<int32_t>(std::strlen(code)) * 8 : 0;
    int32_t bitCount = Base32Decode(textBits, code, bytes);
    VBitArray bits(bitCount, bytes.items);
    bits.SwapWordBytes();
    bits.Unpack(fields);
}
