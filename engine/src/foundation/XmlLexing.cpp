// Lexical scans shared by the XML readers.
#include "foundation/XmlLexing.h"

#include <cstring>

namespace xmllex
{

namespace
{

// The scans move a cursor forward by reference and stop at a delimiter or at the end, whichever
// comes first; the read functions return the characters passed over as a string. An empty name
// means that the cursor already stood on a delimiter or at the end, which the tree readers take as
// no name.
VString Slice(const char* from, const char* to)
{
    return VString(from, static_cast<int32_t>(to - from));
}

} // namespace

const char* FindEnd(const char* text, int32_t length)
{
    if (text == nullptr)
    {
        return nullptr;
    }
    if (length < 0)
    {
        return text + std::strlen(text);
    }
    // The search is bounded by length, so the text needs no terminator; "ab", a zero byte and "cd"
    // with length 5 end at offset 2.
    const void* zero = std::memchr(text, 0, static_cast<size_t>(length));
    return zero != nullptr ? static_cast<const char*>(zero) : text + length;
}

void SkipSpace(const char*& p, const char* end)
{
    while (p < end && IsSpace(*p))
    {
        ++p;
    }
}

void SkipPastClose(const char*& p, const char* end)
{
    while (p < end && *p != '>')
    {
        ++p;
    }
    if (p < end)
    {
        ++p;
    }
}

VString ReadElementName(const char*& p, const char* end)
{
    const char* start = p;
    while (p < end && !IsSpace(*p) && *p != '/' && *p != '>')
    {
        ++p;
    }
    return Slice(start, p);
}

VString ReadAttributeName(const char*& p, const char* end)
{
    const char* start = p;
    while (p < end && !IsSpace(*p) && *p != '/' && *p != '=' && *p != '>')
    {
        ++p;
    }
    return Slice(start, p);
}

VString ReadValue(const char*& p, const char* end)
{
    if (p < end && (*p == '"' || *p == '\''))
    {
        char quote = *p++;
        const char* start = p;
        while (p < end && *p != quote)
        {
            ++p;
        }
        VString value = Slice(start, p);
        if (p < end)
        {
            ++p;
        }
        return value;
    }
    // An unquoted value also stops at '/', so b/c gives just b.
    return ReadElementName(p, end);
}

} // namespace xmllex
