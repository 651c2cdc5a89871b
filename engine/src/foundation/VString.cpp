// VString: construction, slicing, search and conversions of the engine's text value.
#include "foundation/VString.h"
#include "foundation/TextUtils.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace
{

// Compared by address as the mark of a text no string owns: Release and CopyOut skip delete[] for
// it, and Adopt swaps it in for any zero-length text.
char gEmptyText[1] = {0};

bool IsSpace(unsigned char c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20;
}

// Works on bytes and ignores the locale, so bytes of 0x80 and above come back unchanged and
// multi-byte characters survive case folding.
unsigned char LowerAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

// Offset of the character after the one at i; never beyond length, so an image
// code that lost its payload ends at the end of the text.
int32_t NextChar(const char* text, int32_t length, int32_t i)
{
    unsigned char b = static_cast<unsigned char>(text[i]);
    // The lead byte is not checked against the number of continuation bytes: all that follow are
    // swallowed, so C3 A9 is one character, and a stray A9 at the start of a text counts as one
    // too.
    if (b >= 0x80)
    {
        ++i;
        while (i < length && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
        {
            ++i;
        }
        return i;
    }
    if (b == VString::kImageCodeByte)
    {
        return (length - i < VString::kImageCodeLength) ? length : i + VString::kImageCodeLength;
    }
    return i + 1;
}

// Lowest byte first whatever the machine's byte order: 0x01020304 is appended as 04 03 02 01, the
// order the image code layout asks for.
void AppendU32(std::string& out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
}

} // namespace

int32_t StrLength(const char* text, int32_t size)
{
    if (text == nullptr)
    {
        return 0;
    }
    int32_t i = 0;
    for (;;)
    {
        // Tested before the byte is read, so a text of known size needs no terminating zero. A
        // negative size turns the bound off, and the walk then relies on a zero byte outside any
        // image code.
        if (size >= 0 && i >= size)
        {
            return size;
        }
        unsigned char b = static_cast<unsigned char>(text[i]);
        if (b == 0)
        {
            return i;
        }
        if (b == VString::kImageCodeByte)
        {
            // An image code cut short by the bound takes the rest of the text. With size 5 and
            // 0x7F at offset 2 only 3 bytes remain, so the result is 5; with size 20 the walk goes
            // on at offset 15.
            if (size >= 0 && size - i < VString::kImageCodeLength)
            {
                return size;
            }
            i += VString::kImageCodeLength;
        }
        else
        {
            ++i;
        }
    }
}

namespace
{
// A C text's length for the C-text operations: up to its terminating zero and
// never past it, even where a 0x7F would step over it.
int32_t CTextLength(const char* text)
{
    // strlen knows nothing of image codes, so a zero byte inside a payload ends the text here.
    // Passing this length to StrLength as its size keeps a bare 0x7F near the end from stepping
    // over the terminator.
    const size_t bound = std::strlen(text);
    return static_cast<int32_t>(bound < size_t(INT32_MAX) ? bound : size_t(INT32_MAX));
}
} // namespace

char* StrDupLimited(const char* text, int32_t limit)
{
    if (text == nullptr)
    {
        return nullptr;
    }
    int32_t length = StrLength(text, limit);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

// Copies by the given lengths and never looks for a zero byte, so image code payloads come through
// whole. The class also uses it with "" and 0 as a plain copy of a known number of bytes.
char* StrJoin(const char* first, int32_t firstLength, const char* second, int32_t secondLength)
{
    if (first == nullptr || second == nullptr || firstLength < 0 || secondLength < 0)
    {
        return nullptr;
    }
    char* joined = new char[firstLength + secondLength + 1];
    std::memcpy(joined, first, firstLength);
    std::memcpy(joined + firstLength, second, secondLength);
    joined[firstLength + secondLength] = 0;
    return joined;
}

const char* VString::EmptyText()
{
    return gEmptyText;
}

VString::VString() : mText(gEmptyText), mLength(0), mCharCount(0), mKind(kNotScanned)
{
}

VString::VString(const char* text, int32_t limit) : VString()
{
    // Measured once; an empty text keeps the shared empty buffer.
    const int32_t length =
        text == nullptr ? 0 : StrLength(text, limit >= 0 ? limit : CTextLength(text));
    // For an empty or null text the delegated default constructor has already set up a complete
    // empty string, so nothing is allocated.
    if (length > 0)
    {
        Adopt(StrJoin(text, length, "", 0), length);
    }
}

VString::VString(const VString& other) : VString()
{
    // Adopt counts the characters anew, so copying an uncounted slice yields a counted string,
    // whereas moving one keeps its count of -1.
    Adopt(StrJoin(other.mText, other.mLength, "", 0), other.mLength);
    // Adopt has just reset the kind; the bytes are the same, so the source's scan result still
    // holds.
    mKind = other.mKind;
}

VString::VString(VString&& other) noexcept
    : mText(other.mText), mLength(other.mLength), mCharCount(other.mCharCount), mKind(other.mKind)
{
    // The source must let go of the buffer, or both destructors would free it. It is left as a
    // normal empty string that can be used again.
    other.mText = gEmptyText;
    other.mLength = 0;
    other.mCharCount = 0;
    other.mKind = kNotScanned;
}

VString::VString(HashedString id) : VString()
{
    const char* text = id.GetText();
    if (text != nullptr)
    {
        int32_t length = StrLength(text, static_cast<int32_t>(std::strlen(text)));
        Adopt(StrDupLimited(text, length), length);
    }
}

VString::~VString()
{
    Release();
}

// Leaves the object without a usable text (null, length -1), so each caller other than the
// destructor has to set all the fields again at once.
void VString::Release()
{
    if (mText != gEmptyText)
    {
        delete[] mText;
    }
    mText = nullptr;
    mLength = -1;
    mCharCount = -1;
}

// Takes ownership of a new text (the shared empty text stands in for empty ones)
// and recounts. The old text is freed only now, so the new one may have been
// made from it.
void VString::Adopt(char* text, int32_t length)
{
    // The zero-length buffer is freed here because the string will point at the shared text
    // instead; a null text with length 0 is fine too, since delete[] ignores null.
    if (length == 0)
    {
        delete[] text;
        text = gEmptyText;
    }
    Release();
    mText = text;
    mLength = length;
    mKind = kNotScanned;
    // Must come after the new text and length are in place, as CountChars reads both.
    mCharCount = CountChars(-1);
}

// Trusts the given length and does not measure, so zero bytes are kept and a slice may even end in
// the middle of an image code.
VString VString::FromBytes(const char* bytes, int32_t length, bool count)
{
    VString result;
    if (length > 0)
    {
        result.Adopt(StrJoin(bytes, length, "", 0), length);
    }
    // -1 marks the text as uncounted; ByteOffsetOfChar then returns 0 for it.
    if (!count)
    {
        result.mCharCount = -1;
    }
    return result;
}

VString& VString::operator=(const VString& other)
{
    if (&other != this)
    {
        int32_t kind = other.mKind;
        Adopt(StrJoin(other.mText, other.mLength, "", 0), other.mLength);
        mKind = kind;
    }
    return *this;
}

VString& VString::operator=(VString&& other) noexcept
{
    if (&other != this)
    {
        // Freeing our text first is fine here because two different strings never share an owned
        // buffer; self-assignment, excluded above, would lose the text.
        Release();
        mText = other.mText;
        mLength = other.mLength;
        mCharCount = other.mCharCount;
        mKind = other.mKind;
        other.mText = gEmptyText;
        other.mLength = 0;
        other.mCharCount = 0;
        other.mKind = kNotScanned;
    }
    return *this;
}

VString& VString::operator=(const char* text)
{
    if (text == nullptr)
    {
        Adopt(nullptr, 0);
    }
    else
    {
        // The text may lie inside our own; it is copied before ours is freed.
        int32_t length = StrLength(text, CTextLength(text));
        Adopt(StrDupLimited(text, length), length);
    }
    return *this;
}

VString& VString::operator+=(const VString& other)
{
    int32_t kind = mKind;
    int32_t length = mLength + other.mLength;
    // The joined buffer is complete before Adopt frees the old text, so appending a string to
    // itself works.
    Adopt(StrJoin(mText, mLength, other.mText, other.mLength), length);
    mKind = kind;
    return *this;
}

VString& VString::operator+=(const char* text)
{
    if (text != nullptr)
    {
        int32_t kind = mKind;
        int32_t added = StrLength(text, CTextLength(text));
        // The new length is computed before Adopt runs, while mLength still describes the old
        // text, and the added text may point into our own buffer.
        Adopt(StrJoin(mText, mLength, text, added), mLength + added);
        mKind = kind;
    }
    return *this;
}

VString VString::operator+(const VString& other) const
{
    VString result;
    result.Adopt(StrJoin(mText, mLength, other.mText, other.mLength), mLength + other.mLength);
    return result;
}

VString VString::operator+(const char* text) const
{
    if (text == nullptr)
    {
        return *this;
    }
    int32_t added = StrLength(text, CTextLength(text));
    VString result;
    result.Adopt(StrJoin(mText, mLength, text, added), mLength + added);
    return result;
}

bool VString::operator==(const VString& other) const
{
    // The length test comes first so that memcmp stays inside both texts. Character count and text
    // kind play no part in equality.
    return mLength == other.mLength && std::memcmp(mText, other.mText, mLength) == 0;
}

bool VString::operator==(const char* text) const
{
    if (text == nullptr)
    {
        return mLength == 0;
    }
    return std::strcmp(mText, text) == 0;
}

bool VString::operator<(const VString& other) const
{
    const int32_t common = mLength < other.mLength ? mLength : other.mLength;
    const int order = std::memcmp(mText, other.mText, common);
    // When the shared part is equal the shorter text sorts first: for "ab" and "abc" the first 2
    // bytes match and 2 < 3 decides.
    return order != 0 ? order < 0 : mLength < other.mLength;
}

bool VString::EqualsNoCase(const char* text) const
{
    if (text == nullptr)
    {
        return mLength == 0;
    }
    const unsigned char* a = reinterpret_cast<const unsigned char*>(mText);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text);
    for (;; ++a, ++b)
    {
        if (LowerAscii(*a) != LowerAscii(*b))
        {
            return false;
        }
        // Both bytes are equal at this point apart from case, so a zero here means that both texts
        // end together.
        if (*a == 0)
        {
            return true;
        }
    }
}

bool VString::EqualsNoCase(const VString& other) const
{
    if (other.mLength != mLength)
    {
        return false;
    }
    for (int32_t i = 0; i < mLength; ++i)
    {
        if (LowerAscii(static_cast<unsigned char>(mText[i])) !=
            LowerAscii(static_cast<unsigned char>(other.mText[i])))
        {
            return false;
        }
    }
    return true;
}

VString VString::FromOutside(const char* bytes, size_t size)
{
    if (bytes == nullptr)
    {
        return VString();
    }
    // Clamped before the cast so that a huge size cannot turn negative, which the constructor
    // would take as "no limit" and measure with strlen.
    const size_t limit = size < size_t(INT32_MAX) ? size : size_t(INT32_MAX);
    return VString(bytes, static_cast<int32_t>(limit));
}

VString VString::FromOutside(const char* terminated)
{
    return terminated != nullptr ? FromOutside(terminated, std::strlen(terminated)) : VString();
}

VString VString::Left(int32_t n) const
{
    if (n < 0)
    {
        // With 5 bytes, Left(-2) becomes 3 and keeps the first three, dropping the last two.
        // Left(-9) becomes -4, which the next step clamps to 0.
        n += mLength;
    }
    int32_t k = n < 0 ? 0 : (n < mLength ? n : mLength);
    return FromBytes(mText, k, false);
}

VString VString::Right(int32_t n) const
{
    if (n < 0)
    {
        // With 5 bytes, Right(-2) becomes 3 and returns the bytes from offset 2 on, so the first
        // two are dropped.
        n += mLength;
    }
    int32_t k = n < 0 ? 0 : (n < mLength ? n : mLength);
    return FromBytes(mText + (mLength - k), k, false);
}

VString VString::Mid(int32_t start, int32_t count) const
{
    start = start < 0 ? 0 : (start > mLength ? mLength : start);
    // Compared with the remaining bytes rather than adding start and count, which could overflow
    // for a large count. With 5 bytes, Mid(2, 10) yields 3 bytes; a negative count yields none.
    int32_t k = count < mLength - start ? count : mLength - start;
    return FromBytes(mText + start, k < 0 ? 0 : k, false);
}

VString VString::Trim() const
{
    int32_t begin = 0;
    int32_t end = mLength;
    while (begin < end && IsSpace(static_cast<unsigned char>(mText[begin])))
    {
        ++begin;
    }
    // Stops at begin, so a text made only of spaces shrinks to an empty range rather than crossing
    // over.
    while (end > begin && IsSpace(static_cast<unsigned char>(mText[end - 1])))
    {
        --end;
    }
    return FromBytes(mText + begin, end - begin, false);
}

int32_t VString::Find(const VString& sub, int32_t from) const
{
    if (sub.mLength <= 0 || from > mLength)
    {
        return -1;
    }
    // A negative from searches from the start. The search moves byte by byte and does not step
    // over image codes.
    for (int32_t i = from < 0 ? 0 : from; i + sub.mLength <= mLength; ++i)
    {
        if (std::memcmp(mText + i, sub.mText, sub.mLength) == 0)
        {
            return i;
        }
    }
    return -1;
}

int32_t VString::Split(const VString& delimiter, VArray<VString>& out) const
{
    // Emptying and filling out may free this string or the delimiter when they
    // are elements of it; work on copies then.
    std::less_equal<const VString*> le;
    // std::less and std::less_equal give a total order even for pointers into unrelated objects,
    // which the built-in operators do not promise.
    std::less<const VString*> lt;
    const VString* first = out.items;
    // The range spans the whole capacity, not just the elements in use.
    const VString* last = out.items + out.capacity;
    if (first != nullptr &&
        ((le(first, this) && lt(this, last)) || (le(first, &delimiter) && lt(&delimiter, last))))
    {
        VString text(*this);
        VString by(delimiter);
        // Recurses once at most: both copies are locals, which lie outside the storage of out.
        return text.Split(by, out);
    }
    out.RemoveAll();
    const int32_t step = delimiter.mLength;
    if (step <= 0)
    {
        return 0;
    }
    int32_t start = 0;
    int32_t i = 0;
    while (i < mLength)
    {
        if (i + step <= mLength && std::memcmp(mText + i, delimiter.mText, step) == 0)
        {
            // "a,,b" split by "," adds "a" (offset 0, 1 byte), then an empty piece at offset 2,
            // and after the loop "b", returning 3. The piece length also bounds the measuring, so
            // a 0x7F inside a piece cannot reach beyond it.
            out.Add(VString(mText + start, i - start));
            i += step;
            start = i;
        }
        else
        {
            ++i;
        }
    }
    // Runs even when nothing is left, so a text ending in the delimiter gets an empty last piece
    // and an empty text gives one empty piece. A result of 0 therefore means an empty delimiter.
    out.Add(VString(mText + start, mLength - start));
    return static_cast<int32_t>(out.count);
}

VString VString::Replace(const VString& find, const VString& replacement) const
{
    VArray<VString> pieces;
    if (Split(find, pieces) == 0)
    {
        return VString();
    }
    std::string joined;
    for (uint32_t i = 0; i < pieces.count; ++i)
    {
        // The replacement goes between pieces, so n pieces receive n - 1 of them, one for each
        // match found.
        if (i > 0)
        {
            joined.append(replacement.mText, replacement.mLength);
        }
        joined.append(pieces[i].mText, pieces[i].mLength);
    }
    return FromBytes(joined.data(), static_cast<int32_t>(joined.size()), true);
}

VString VString::UnescapeNewlines() const
{
    return Replace("\\n", "\n");
}

VString VString::ExpandImageTokens() const
{
    VArray<VString> pieces;
    Split("<img>", pieces);
    std::string expanded;
    VArray<VString> fields;
    for (uint32_t i = 0; i < pieces.count; ++i)
    {
        // Pieces at even positions lie outside the markers: "a<img>s:i<img>b" splits into "a",
        // "s:i" and "b", and only the piece at index 1 becomes an image code.
        if (i % 2 == 0)
        {
            expanded.append(pieces[i].mText, pieces[i].mLength);
            continue;
        }
        pieces[i].Split(":", fields);
        HashedString set = fields.count >= 1 ? HashedString::FromText(fields[0].mText) : HashedString();
        HashedString image = fields.count >= 2 ? HashedString::FromText(fields[1].mText) : HashedString();
        // The third field matters only when it is "no" in any letter case; with anything else, or
        // without it, the flag is 0.
        bool literal = fields.count >= 3 && fields[2].EqualsNoCase("no");
        expanded.push_back(static_cast<char>(kImageCodeByte));
        AppendU32(expanded, set.GetId());
        AppendU32(expanded, image.GetId());
        expanded.push_back(literal ? 1 : 0);
        // The reserved bytes bring the code to 1 + 4 + 4 + 1 + 3 = 13 bytes, the distance
        // StrLength and NextChar step over. A shorter code would make them swallow the text behind
        // it.
        expanded.append(3, '\0');
    }
    // The length is passed on as it is because ids and reserved bytes may be zero.
    return FromBytes(expanded.data(), static_cast<int32_t>(expanded.size()), true);
}

VString VString::ToLower() const
{
    // A fresh copy is changed in place. An empty one points at the shared empty text, but the loop
    // then does not run, so that text is never written.
    VString result = FromBytes(mText, mLength, true);
    for (int32_t i = 0; i < result.mLength;)
    {
        unsigned char b = static_cast<unsigned char>(result.mText[i]);
        if (b == kImageCodeByte)
        {
            i = NextChar(result.mText, result.mLength, i); // ids are not letters
            continue;
        }
        result.mText[i] = static_cast<char>(LowerAscii(b));
        ++i;
    }
    return result;
}

bool VString::HasOuterSpace() const
{
    // The length test also keeps the last-byte access from reading before the text when it is
    // empty.
    return mLength > 0 && (IsSpace(static_cast<unsigned char>(mText[0])) ||
                           IsSpace(static_cast<unsigned char>(mText[mLength - 1])));
}

bool VString::HasNoUpperCase() const
{
    for (const char* p = mText; *p != 0; ++p)
    {
        if (*p >= 'A' && *p <= 'Z')
        {
            return false;
        }
    }
    return true;
}

void VString::ScanTextKind()
{
    // An empty text counts as ASCII. The result is stored in the string, and Adopt resets it when
    // a new text is taken.
    mKind = kAscii;
    for (int32_t i = 0; i < mLength; ++i)
    {
        if (static_cast<unsigned char>(mText[i]) >= 0x80)
        {
            mKind = kExtended;
            return;
        }
    }
}

int32_t VString::CountChars(int32_t limit) const
{
    int32_t n = (limit < 0 || limit > mLength) ? mLength : limit;
    int32_t count = 0;
    // NextChar gets the full length, not n, so a character that starts before the limit counts
    // even if it ends beyond it: for 'a' C3 A9 'b' and limit 2 the offsets are 0, 1, 3 and the
    // count is 2.
    for (int32_t i = 0; i < n; i = NextChar(mText, mLength, i))
    {
        ++count;
    }
    return count;
}

int32_t VString::ByteOffsetOfChar(int32_t n) const
{
    // A negative n, or one above the count, means all characters. For 'a' C3 A9 'b' and n = 2 the
    // offset goes 0, 1, 3. An uncounted text gives k = -1, so the loop is skipped.
    int32_t k = (n >= 0 && n <= mCharCount) ? n : mCharCount;
    int32_t offset = 0;
    for (int32_t i = 0; i < k && offset < mLength; ++i)
    {
        offset = NextChar(mText, mLength, offset);
    }
    return offset;
}

int32_t VString::CopyOut(char** destination) const
{
    // The destination must be initialised before the call, since its old value is freed. What is
    // stored is a separate allocation even for an empty string, so the caller has to free it.
    if (*destination != gEmptyText)
    {
        delete[] * destination;
    }
    *destination = StrJoin(mText, mLength, "", 0);
    return mLength;
}

VString VString::ParseForm() const
{
    // Texts that are already clean skip the two intermediate strings made by Trim and ToLower.
    if (!HasOuterSpace() && HasNoUpperCase())
    {
        return *this;
    }
    return Trim().ToLower();
}

int32_t VString::ToInt() const
{
    // The temporary string lives until the end of the full expression, so its text stays valid
    // during the parse. Parsing stops at the first character that is not a digit: "12px" gives 12,
    // and a text without leading digits gives 0.
    return static_cast<int32_t>(std::strtol(ParseForm().mText, nullptr, 10));
}

float VString::ToFloat() const
{
    return static_cast<float>(std::atof(ParseForm().mText));
}

float VString::ToFloatPercent() const
{
    VString parsed = ParseForm();
    float value = static_cast<float>(std::atof(parsed.mText));
    // atof stops at the percent sign, so "50%" reads as 50 and becomes 0.5. ParseForm has already
    // removed trailing spaces, so "50% " is recognised as well.
    if (parsed.mLength > 0 && parsed.mText[parsed.mLength - 1] == '%')
    {
        value /= 100.0f;
    }
    return value;
}

bool VString::ToBool() const
{
    return ParseBool(ParseForm().mText);
}

int32_t VString::ToHexInt() const
{
    return ParseHex(ParseForm().mText);
}

VVec4 VString::ToVec4() const
{
    float values[4];
    ParseFloatList(ParseForm().mText, values);
    return VVec4(values[0], values[1], values[2], values[3]);
}

HashedString VString::ToHashedId() const
{
    // Takes the text as it stands: unlike the number conversions it does not go through ParseForm,
    // so outer spaces and upper case reach FromText.
    return HashedString::FromText(mText);
}
