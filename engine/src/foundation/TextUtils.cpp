// Small text services: parsing, numerals, search, UTF conversion, hashes, durations.
#include "foundation/TextUtils.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

unsigned char LowerAscii(unsigned char c)
{
    // 'A' is 65 and 'a' is 97. Bytes from 0x80 up pass unchanged, whatever the locale.
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

bool SameNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        if (LowerAscii(static_cast<unsigned char>(*a)) != LowerAscii(static_cast<unsigned char>(*b)))
        {
            return false;
        }
        // The two bytes matched, so a zero here means both texts ended. A mere prefix fails
        // earlier: "tru" against "true" compares 0 with 'e'.
        if (*a == 0)
        {
            return true;
        }
    }
}

constexpr char32_t kReplacement = 0xFFFD;

// One code point from UTF-8 at *p, advancing *p; malformed input gives U+FFFD.
char32_t DecodeUtf8(const unsigned char*& p)
{
    // The first byte is consumed even when it proves invalid, so a caller's loop moves on with
    // every call.
    unsigned char b = *p++;
    if (b < 0x80)
    {
        return b;
    }
    int extra;
    char32_t cp;
    char32_t minimum;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (b >= 0xC2 && b <= 0xDF)
    {
        extra = 1, cp = b & 0x1F, minimum = 0x80;
    }
    else if (b >= 0xE0 && b <= 0xEF)
    {
        extra = 2, cp = b & 0x0F, minimum = 0x800;
    }
    else if (b >= 0xF0 && b <= 0xF4)
    {
        extra = 3, cp = b & 0x07, minimum = 0x10000;
    }
    else
    {
        return kReplacement;
    }
    for (int i = 0; i < extra; ++i)
    {
        // The terminator fails this test too, so a sequence cut off by the end of the text never
        // reads past it.
        if ((*p & 0xC0) != 0x80)
        {
            return kReplacement; // cut short; the byte that broke it is read next
        }
        // Each continuation byte adds six bits: E2 82 AC starts with 2, becomes 0x82 and then
        // 0x20AC.
        cp = (cp << 6) | (*p++ & 0x3F);
    }
    // Well-formed bytes can still be wrong: E0 80 80 decodes to 0, below the three-byte minimum
    // 0x800, and F4 90 80 80 gives 0x110000, above the Unicode range. Surrogates are refused as
    // well.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    {
        return kReplacement;
    }
    return cp;
}

// Expects a valid code point; the branches choose one to four bytes by size, the lead byte
// carrying the top bits and each later byte six more.
void EncodeUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80)
    {
        out.push_back(static_cast<char>(cp));
    }
    else if (cp < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else if (cp < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

bool ParseBool(const char* text)
{
    if (text == nullptr)
    {
        return false;
    }
    static const char* const kTrue[] = {"true", "t", "yes", "y", "on"};
    static const char* const kFalse[] = {"false", "f", "no", "n", "off"};
    for (const char* word : kTrue)
    {
        if (SameNoCase(text, word))
        {
            return true;
        }
    }
    for (const char* word : kFalse)
    {
        if (SameNoCase(text, word))
        {
            return false;
        }
    }
    // Whole 64-bit parse: a large number such as 4294967296 must not wrap to 0.
    return std::strtoll(text, nullptr, 10) != 0;
}

int32_t HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return -1;
}

int32_t ParseHex(const char* text)
{
    // Unsigned, so long input wraps instead of overflowing: each digit shifts the rest up four
    // bits and only the last eight survive.
    uint32_t result = 0;
    for (; text != nullptr && *text != 0; ++text)
    {
        char c = *text;
        uint32_t digit = 0;
        if (c >= '1' && c <= '9')
        {
            digit = static_cast<uint32_t>(c - '0');
        }
        else if (c >= 'A' && c <= 'F')
        {
            digit = static_cast<uint32_t>(c - 'A' + 10);
        }
        else if (c >= 'a' && c <= 'f')
        {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        }
        // "1F" gives 1, then 1 * 16 + 15 = 31. "0x1F" gives 31 as well, since its 'x' counts as a
        // leading zero.
        result = result * 16 + digit;
    }
    return static_cast<int32_t>(result);
}

void ParseFloatList(const char* text, float out[4])
{
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    if (text == nullptr)
    {
        return;
    }
    const char* p = text;
    for (int n = 0; n < 4 && *p != 0;)
    {
        // Text that is no number reads as 0 but still takes its place: "1 x 3" gives 1, 0, 3, 0.
        out[n++] = static_cast<float>(std::atof(p));
        // *p is not zero here, so p + 1 is at worst the terminator.
        const char* space = std::strchr(p + 1, ' ');
        if (space == nullptr)
        {
            break;
        }
        while (*space == ' ')
        {
            ++space;
        }
        // Trailing spaces end the list here instead of adding one more value.
        if (*space == 0)
        {
            break;
        }
        p = space;
    }
}

VString RomanNumeral(int32_t value)
{
    if (value < 1 || value > 3999)
    {
        return VString();
    }
    // Rows are decimal places, columns the digit. The thousands row is blank from 4 on, which the
    // limit of 3999 keeps out of reach.
    static const char* const kGroups[4][10] = {
        {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"},
        {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"},
        {"", "C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"},
        {"", "M", "MM", "MMM", "", "", "", "", "", ""},
    };
    std::string numeral;
    int32_t divisor = 1000;
    // 1994 is built from the thousands down: "M", "CM", "XC", "IV". A digit 0 adds the empty text.
    for (int place = 3; place >= 0; --place, divisor /= 10)
    {
        numeral += kGroups[place][(value / divisor) % 10];
    }
    return VString(numeral.c_str());
}

// Plain lengths: console text is outside input and holds no image codes.
const char* FindTextNoCase(const char* haystack, const char* needle)
{
    if (haystack == nullptr || needle == nullptr)
    {
        return nullptr;
    }
    size_t haystackLength = std::strlen(haystack);
    size_t needleLength = std::strlen(needle);
    if (needleLength > haystackLength)
    {
        return nullptr;
    }
    // The bound keeps start + i inside the haystack, and the check above ensures that at least one
    // start is tried.
    for (size_t start = 0; start + needleLength <= haystackLength; ++start)
    {
        size_t i = 0;
        while (i < needleLength && LowerAscii(static_cast<unsigned char>(haystack[start + i])) ==
                                       LowerAscii(static_cast<unsigned char>(needle[i])))
        {
            ++i;
        }
        if (i == needleLength)
        {
            return haystack + start;
        }
    }
    return nullptr;
}

int32_t Utf8ToWide(const char* text, char16_t** out)
{
    *out = nullptr;
    if (text == nullptr)
    {
        return 0;
    }
    std::u16string wide;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0)
    {
        char32_t cp = DecodeUtf8(p);
        // Code points beyond 16 bits become a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
        // whose upper ten bits give D83D and lower ten DE00.
        if (cp >= 0x10000)
        {
            cp -= 0x10000;
            wide.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            wide.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
        else
        {
            wide.push_back(static_cast<char16_t>(cp));
        }
    }
    // Pushed explicitly so that the copy and the returned size include it: an empty text returns 2
    // bytes.
    wide.push_back(0);
    *out = new char16_t[wide.size()];
    std::memcpy(*out, wide.data(), wide.size() * sizeof(char16_t));
    return static_cast<int32_t>(wide.size() * sizeof(char16_t));
}

int32_t WideToUtf8(const char16_t* text, char** out)
{
    *out = nullptr;
    if (text == nullptr)
    {
        return 0;
    }
    std::string narrow;
    for (const char16_t* p = text; *p != 0; ++p)
    {
        char32_t unit = *p;
        char32_t cp = unit;
        // Reading p[1] stays in bounds because *p is not zero; at the end of the text it is the
        // terminator, which fails the range test.
        if (unit >= 0xD800 && unit <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF)
        {
            cp = 0x10000 + ((unit - 0xD800) << 10) + (p[1] - 0xDC00);
            // Skips the second half of the pair; the loop's own step then passes the first.
            ++p;
        }
        else if (unit >= 0xD800 && unit <= 0xDFFF)
        {
            cp = kReplacement;
        }
        EncodeUtf8(narrow, cp);
    }
    *out = new char[narrow.size() + 1];
    std::memcpy(*out, narrow.c_str(), narrow.size() + 1);
    return static_cast<int32_t>(narrow.size() + 1);
}

uint32_t ElfHash(const char* text)
{
    uint32_t h = 0;
    for (; text != nullptr && *text != 0; ++text)
    {
        // The sign matters for bytes from 0x80 up: 0xE9 adds -23, not 233, modulo 2^32.
        h = (h << 4) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*text)));
        // The top four bits are folded into bits 4 to 7 and then cleared, so h stays below
        // 0x10000000 and the next shift loses nothing.
        uint32_t g = h & 0xF0000000u;
        if (g != 0)
        {
            h ^= g >> 24;
        }
        h &= ~g;
    }
    return h;
}

SplitTime SplitSeconds(float seconds)
{
    SplitTime result;
    double x = std::isnan(seconds) ? 0.0 : std::fabs(static_cast<double>(seconds));
    double whole = std::floor(x);
    int32_t n;
    // Durations beyond the 32-bit range (and infinity) are held at its top.
    if (whole >= static_cast<double>(INT32_MAX))
    {
        // fraction keeps its default of 0 on this path.
        n = INT32_MAX;
    }
    else
    {
        n = static_cast<int32_t>(whole);
        // x came from a float, so its fraction fits a float exactly and cannot round up to 1.
        result.fraction = static_cast<float>(x - whole);
    }
    // 90061.5 seconds split into 1 day, 1 hour, 1 minute, 1 second and a fraction of 0.5.
    result.seconds = n % 60;
    result.minutes = (n / 60) % 60;
    result.hours = (n / 3600) % 24;
    result.days = n / 86400;
    return result;
}
