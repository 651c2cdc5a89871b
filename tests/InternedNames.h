// Names as the process's table spells them. Names compare ignoring case and
// keep the spelling of their first interning, which in a test program may be
// any earlier test's; a test that looks at the texts the engine writes builds
// what it expects from these.
#pragma once

#include "foundation/HashedString.h"

#include <string>
#include <vector>

namespace testnames
{

inline std::string Interned(const char* text)
{
    return HashedString::FromText(text).GetText();
}

inline std::vector<std::string> InternedList(const std::vector<std::string>& texts)
{
    std::vector<std::string> out;
    for (const std::string& text : texts)
    {
        out.push_back(Interned(text.c_str()));
    }
    return out;
}

// The text with each "{name}" in it replaced by the name's spelling.
inline std::string Spelled(const std::string& text)
{
    std::string out;
    std::size_t at = 0;
    for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', at))
    {
        const std::size_t close = text.find('}', open);
        if (close == std::string::npos)
        {
            break;
        }
        out.append(text, at, open - at);
        out += Interned(text.substr(open + 1, close - open - 1).c_str());
        at = close + 1;
    }
    out.append(text, at, std::string::npos);
    return out;
}

} // namespace testnames
