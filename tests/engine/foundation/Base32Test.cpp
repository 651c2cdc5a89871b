/*
 * Checks the Base32 text coder and the bit array that packs fields of varying width into 32-bit
 * words. Fields go in with the highest bit first; MakeCode packs a list and turns the words into
 * text, and ReadCode goes the other way into a list whose widths the caller has set. Reader and
 * writer must therefore agree on the widths and their order, as the text carries neither. Short
 * input, odd widths and word boundaries are covered because bits there could leak into
 * neighbouring fields.
 */
#include "foundation/Base32.h"
#include "foundation/VBitArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Each entry is a value followed by its width in bits.
VArray<VBitField> Fields(std::initializer_list<VBitField> fields)
{
    VArray<VBitField> list;
    for (const VBitField& f : fields)
    {
        list.Add(f);
    }
    return list;
}

} // namespace

TEST(Base32, DecodeChar)
{
    struct Case
    {
        char c;
        int32_t value;
    };
    // Letters count on from the digits in either case, and '-' is the last value, 31. 'A' and 'e'
    // give 0 just as '0' does, so a character without a value of its own cannot be told from a
    // real zero.
    const Case cases[] = {{'b', 10}, {'B', 10}, {'A', 0},  {'0', 0}, {'-', 31},
                          {'9', 9},  {'z', 30}, {'\0', 0}, {'e', 0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(Base32DecodeChar(c.c), c.value) << int(c.c);
    }
    EXPECT_EQ(ToUpperAscii('q'), 'Q');
    EXPECT_EQ(ToUpperAscii('Q'), 'Q');
    EXPECT_EQ(ToUpperAscii('-'), '-');
}

TEST(Base32, EncodeAndDecodeOneByte)
{
    const uint8_t byte = 0xFF;
    VString code;
    // Eight one-bits split into 11111 and 111 padded to 11100, that is 31 and 28, written '-' and
    // 'X'. The result 16 counts 8 bits for each of the two characters.
    EXPECT_EQ(Base32Encode(&byte, 8, code), 16);
    EXPECT_EQ(code, "-X");
    VArray<uint8_t> bytes;
    EXPECT_EQ(Base32Decode(16, "-X", bytes), 16);
    // Two characters carry ten bits, which need two bytes; the padding shows up as the zero second
    // byte.
    ASSERT_EQ(bytes.count, 2u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0x00);
    // A length of zero also empties the array that the previous call filled.
    EXPECT_EQ(Base32Decode(0, "", bytes), 0);
    EXPECT_EQ(bytes.count, 0u);
}

TEST(Base32, DecodeStopsAtTheEndOfTheText)
{
    VArray<uint8_t> bytes;
    EXPECT_EQ(Base32Decode(80, "-X", bytes), 16); // length claims 10 characters
}

TEST(Base32, ReadBitsNeverReadsPastTheData)
{
    const uint8_t bytes[] = {0xA5, 0x3C};
    // Arguments are the start bit, the bytes, the number of valid bits and the number to read. Bit
    // 0 is the top bit of the first byte, so 0xA5 begins with 1010.
    EXPECT_EQ(ReadBitsFromBytes(0, bytes, 16, 4), 0xAu);
    EXPECT_EQ(ReadBitsFromBytes(6, bytes, 16, 4), 0x4u); // 01|00 across the boundary
    EXPECT_EQ(ReadBitsFromBytes(6, bytes, 8, 4), 0x4u);  // second byte beyond the data reads 0
    // Bits 14 and 15 are 00, and the three beyond the data read as zero.
    EXPECT_EQ(ReadBitsFromBytes(14, bytes, 16, 5), 0x0u);
}

TEST(VBitArray, PackAndUnpackRoundTrip)
{
    VArray<VBitField> fields = Fields({{5, 3}, {1, 1}, {1000, 10}});
    VBitArray bits;
    bits.Pack(fields);
    EXPECT_EQ(bits.GetBitLength(), 14);
    ASSERT_EQ(bits.GetWords().count, 1u);
    // 101, 1, then the ten bits of 1000.
    EXPECT_EQ(bits.GetWords()[0] >> 18, 0b10111111101000u);
    VArray<VBitField> read = Fields({{0, 3}, {0, 1}, {0, 10}});
    bits.Unpack(read);
    EXPECT_EQ(read[0].value, 5u);
    EXPECT_EQ(read[1].value, 1u);
    EXPECT_EQ(read[2].value, 1000u);
}

TEST(VBitArray, FieldAcrossAWordBoundaryIsSplit)
{
    VBitArray bits;
    bits.AppendField({0, 30});
    bits.AppendField({0b10111, 5});
    ASSERT_EQ(bits.GetWords().count, 2u);
    EXPECT_EQ(bits.GetWords()[0], 0b10u);
    // Two bits fit into the first word, and the other three start at the top of the second: 32 - 3
    // = 29.
    EXPECT_EQ(bits.GetWords()[1], 0b111u << 29);
    VBitField field{0, 5};
    int32_t cursor = 30;
    bits.ReadField(field, cursor);
    EXPECT_EQ(field.value, 0b10111u);
    // ReadField moves the cursor on by the width, 30 + 5, so successive reads follow one another.
    EXPECT_EQ(cursor, 35);
}

TEST(VBitArray, CodeLengthFollowsTheWords)
{
    struct Case
    {
        int32_t bits;
        int32_t characters;
    };
    // The text covers whole words at five bits a character, rounded up: 32 bits take 7, 64 take 13
    // and 96 take 20. Even a single bit costs a full word.
    const Case cases[] = {{1, 7}, {32, 7}, {33, 13}, {64, 13}, {65, 20}};
    for (const Case& c : cases)
    {
        VArray<VBitField> fields;
        for (int32_t left = c.bits; left > 0; left -= 16)
        {
            // Cuts the total into fields of up to 16 bits with all bits set; 33 becomes 16, 16 and
            // 1.
            fields.Add({0xFFFFu >> (16 - (left < 16 ? left : 16)), left < 16 ? left : 16});
        }
        EXPECT_EQ(VBitArray::MakeCode(fields).GetLength(), c.characters) << c.bits;
    }
}

TEST(VBitArray, CodeRoundTrip)
{
    VArray<VBitField> fields = Fields({{5, 3}, {1, 1}, {1000, 10}, {0xDEADBEEF, 32}, {3, 2}, {77, 7}});
    VString code = VBitArray::MakeCode(fields);
    // The copy supplies the widths ReadCode needs; the values are then cleared so that a field
    // left unread would fail.
    VArray<VBitField> read = fields;
    for (VBitField& f : read)
    {
        f.value = 0;
    }
    VBitArray::ReadCode(code.GetText(), read);
    for (uint32_t i = 0; i < fields.count; ++i)
    {
        EXPECT_EQ(read[i].value, fields[i].value) << i;
    }
    // Lower-case codes read the same.
    VBitArray::ReadCode(code.ToLower().GetText(), read);
    EXPECT_EQ(read[3].value, 0xDEADBEEFu);
}

TEST(VBitArray, ShortCodeReadsMissingBitsAsZero)
{
    // The values start at 9 so that the test can tell a field written as zero from one left
    // untouched.
    VArray<VBitField> read = Fields({{9, 8}, {9, 32}, {9, 32}, {9, 32}});
    VBitArray::ReadCode("-X", read); // 10 bits of data
    EXPECT_EQ(read[0].value, 0xFFu);
    EXPECT_EQ(read[1].value, 0u);
    EXPECT_EQ(read[3].value, 0u);
    VBitArray::ReadCode("", read);
    EXPECT_EQ(read[0].value, 0u);
}

TEST(VBitArray, BadWidthsAndOversizedValuesLeaveNeighboursAlone)
{
    VArray<VBitField> fields = Fields({{1, 4}, {0xFFFF, 0}, {0xFF, 2}, {1, 4}});
    VBitArray bits;
    bits.Pack(fields);
    // The field of width 0 adds nothing, so 4 + 2 + 4 = 10. The value 0xFF is cut to its two bits
    // and reads back as 3.
    EXPECT_EQ(bits.GetBitLength(), 10);
    VArray<VBitField> read = Fields({{0, 4}, {0, 2}, {0, 4}});
    bits.Unpack(read);
    EXPECT_EQ(read[0].value, 1u);
    EXPECT_EQ(read[1].value, 3u);
    EXPECT_EQ(read[2].value, 1u);
}

TEST(VBitArray, ConstructionCopiesWholeBytesOnly)
{
    const uint8_t bytes[] = {0x12, 0x34, 0xFF};
    VBitArray bits(20, bytes);
    EXPECT_EQ(bits.GetBitLength(), 20);
    ASSERT_EQ(bits.GetWords().count, 1u);
    // The bytes are copied in memory order; swapping puts the first byte at the top of the word,
    // where the bit order expects it.
    bits.SwapWordBytes();
    EXPECT_EQ(bits.GetWords()[0], 0x12340000u); // the partial third byte is not copied
}
