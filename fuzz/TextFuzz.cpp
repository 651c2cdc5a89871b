// Feeds outside text (localisation lines, console words, codes) through the
// string readers: measuring, image tokens, splitting, conversions and codes.
#include "foundation/TextUtils.h"
#include "foundation/VBitArray.h"
#include "foundation/VString.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Sends one input through the string readers in two forms: first by pointer and length, then as a
// zero-terminated copy for functions that take no length. Results are mostly dropped; the calls
// themselves are the test.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
    {
        return 0;
    }
    const char* bytes = reinterpret_cast<const char*>(data);
    const int32_t length = static_cast<int32_t>(size);
    StrLength(bytes, length);

    VString text(bytes, length);
    text.CountChars();
    text.ByteOffsetOfChar(text.GetCharCount() / 2);
    VString expanded = text.ExpandImageTokens();
    // The count is taken from the expanded text, so this asks for the offset just past its last
    // character.
    expanded.ByteOffsetOfChar(expanded.GetCharCount());
    expanded.ToLower();
    VArray<VString> pieces;
    text.Split(",", pieces);
    text.Replace("a", "bb").UnescapeNewlines();
    // Covers a negative count, and counts larger than the text that is left.
    text.Trim().Left(-1).Right(3).Mid(1, 4);
    text.ToInt();
    text.ToFloatPercent();
    text.ToBool();
    text.ToHexInt();
    text.ToVec4();
    FindTextNoCase("ConsoleCommand", text.GetText());

    // Zero-terminated copies for the C-text readers.
    std::vector<char> terminated(bytes, bytes + size);
    terminated.push_back(0);
    // Both converters hand back arrays that are released here; starting from null keeps delete[]
    // valid if nothing was allocated.
    char16_t* wide = nullptr;
    Utf8ToWide(terminated.data(), &wide);
    char* narrow = nullptr;
    WideToUtf8(wide, &narrow);
    delete[] wide;
    delete[] narrow;
    ElfHash(terminated.data());

    VArray<VBitField> fields;
    for (int32_t i = 0; i < 6; ++i)
    {
        // The second values come out as 1, 8, 15, 22, 29 and 4; the modulo keeps them within 1 to
        // 32.
        fields.Add(VBitField{0, 1 + (i * 7) % 32});
    }
    VBitArray::ReadCode(terminated.data(), fields);
    VBitArray::MakeCode(fields);
    return 0;
}
