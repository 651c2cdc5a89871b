// Placeholder filling for texts that come from data.
#include "shell/LocalisedFormat.h"

#include <cstdio>
#include <cstring>

namespace
{
// With these limits a padded integer always fits the 96-byte piece buffer in FillPlaceholders;
// only a very large number under f or F can outgrow it, and that is cut there.
constexpr int kMaxWidth = 32;
constexpr int kMaxPrecision = 9;

// Appends to a fixed buffer and keeps it terminated after each Put. The length never passes size -
// 1; what does not fit is dropped. With size 8 and length 5 there is room for 2 more characters.
struct Writer
{
    char* out;
    size_t size;
    size_t length = 0;

    void Put(const char* text, size_t n)
    {
        // Without this, size - 1 would wrap round to a huge room.
        if (size == 0)
        {
            return;
        }
        const size_t room = size - 1 - length;
        const size_t take = n < room ? n : room;
        std::memcpy(out + length, text, take);
        length += take;
        out[length] = 0;
    }
};

bool IsFlag(char c)
{
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

bool IsIntConversion(char c)
{
    return c == 'd' || c == 'i' || c == 'u' || c == 'x' || c == 'X';
}

bool IsFloatConversion(char c)
{
    return c == 'f' || c == 'F' || c == 'e' || c == 'E' || c == 'g' || c == 'G';
}
} // namespace

// Walks the text once. Plain runs are copied whole; each placeholder is parsed, rebuilt in spec
// and formatted into piece before Writer appends it. Arguments are used up in order. The result
// excludes the terminator, so it is at most outSize - 1.
size_t FillPlaceholders(char* out, size_t outSize, const char* text, const LocFormatArg* args,
                        size_t argCount)
{
    Writer w{out, outSize};
    if (outSize > 0)
    {
        out[0] = 0;
    }
    if (text == nullptr)
    {
        return 0;
    }
    size_t next = 0;
    const char* p = text;
    while (*p != 0)
    {
        if (*p != '%')
        {
            const char* start = p;
            while (*p != 0 && *p != '%')
            {
                ++p;
            }
            w.Put(start, static_cast<size_t>(p - start));
            continue;
        }
        // Remembers the percent sign, so a placeholder that is not filled can be copied from its
        // beginning.
        const char* start = p++;
        if (*p == '%')
        {
            w.Put("%", 1);
            ++p;
            continue;
        }
        // The conversion we format with is rebuilt from checked parts only.
        char spec[16];
        size_t n = 0;
        spec[n++] = '%';
        while (IsFlag(*p))
        {
            // Repeated flags are dropped, which leaves at most five. The longest spec is then 13
            // bytes with its terminator: percent sign, five flags, "*.*", "ll", the conversion and
            // the 0.
            if (n < 7 && std::memchr(spec + 1, *p, n - 1) == nullptr)
            {
                spec[n++] = *p;
            }
            ++p;
        }
        int width = -1;
        while (*p >= '0' && *p <= '9')
        {
            width = (width < 0 ? 0 : width) * 10 + (*p - '0');
            // Limiting after each digit keeps the number from overflowing however many digits
            // follow: "999" goes 9, 32, 32.
            width = width > kMaxWidth ? kMaxWidth : width;
            ++p;
        }
        // -1 means no precision was written; a dot without digits means 0, as in printf.
        int precision = -1;
        if (*p == '.')
        {
            ++p;
            precision = 0;
            while (*p >= '0' && *p <= '9')
            {
                precision = precision * 10 + (*p - '0');
                precision = precision > kMaxPrecision ? kMaxPrecision : precision;
                ++p;
            }
        }
        // Length modifiers are skipped because the value is always passed as a long long or a
        // double, whatever size the text names.
        while (*p == 'l' || *p == 'h' || *p == 'L' || *p == 'q' || *p == 'j' || *p == 'z' || *p == 't')
        {
            ++p;
        }
        const char conv = *p;
        const bool isInt = IsIntConversion(conv);
        const bool isFloat = IsFloatConversion(conv);
        if ((!isInt && !isFloat) || next >= argCount)
        {
            // Not ours to fill: the text stays as written.
            if (conv != 0)
            {
                // At the end of the text there is no conversion to step over, and moving on would
                // pass the terminator. No argument is used up in this branch.
                ++p;
            }
            w.Put(start, static_cast<size_t>(p - start));
            continue;
        }
        ++p;
        // Width and precision travel as arguments, not as digits: "%05.2f" becomes "%0*.*f" with 5
        // and 2, and 3.14159 gives "03.14".
        spec[n++] = '*';
        if (precision >= 0 || isFloat)
        {
            spec[n++] = '.';
            spec[n++] = '*';
        }
        char piece[96];
        const LocFormatArg& arg = args[next++];
        const int wArg = width < 0 ? 0 : width;
        int len = 0;
        if (isInt)
        {
            // An argument of the other kind is converted, not refused: 2.9 under %d prints 2.
            const long long value =
                arg.isFloat ? static_cast<long long>(arg.f) : static_cast<long long>(arg.i);
            spec[n++] = 'l';
            spec[n++] = 'l';
            spec[n++] = conv == 'i' ? 'd' : conv;
            spec[n] = 0;
            const bool isSigned = conv == 'd' || conv == 'i';
            if (precision >= 0)
            {
                len = isSigned ? std::snprintf(piece, sizeof(piece), spec, wArg, precision, value)
                               : std::snprintf(piece, sizeof(piece), spec, wArg, precision,
                                               static_cast<unsigned long long>(value));
            }
            else
            {
                len = isSigned ? std::snprintf(piece, sizeof(piece), spec, wArg, value)
                               : std::snprintf(piece, sizeof(piece), spec, wArg,
                                               static_cast<unsigned long long>(value));
            }
        }
        else
        {
            const double value = arg.isFloat ? arg.f : static_cast<double>(arg.i);
            spec[n++] = conv;
            spec[n] = 0;
            // The spec for floats always has a precision, so printf's default of 6 is passed when
            // none was written.
            len = std::snprintf(piece, sizeof(piece), spec, wArg, precision < 0 ? 6 : precision, value);
        }
        if (len > 0)
        {
            // snprintf returns the length the full text would have had, so it is limited to the 95
            // characters piece really holds.
            const size_t got =
                static_cast<size_t>(len) < sizeof(piece) ? static_cast<size_t>(len) : sizeof(piece) - 1;
            w.Put(piece, got);
        }
    }
    return w.length;
}
