// The text-table tool's operations.
#include "loc/LocTool.h"

#include "platform/Files.h"

#include <map>
#include <set>
#include <sstream>

namespace loctool
{

namespace
{

constexpr size_t kMaxLine = 1023;

// Length of the UTF-8 sequence at text[at], 0 when it is not well formed.
size_t Utf8Length(const std::string& text, size_t at)
{
    const unsigned char c = static_cast<unsigned char>(text[at]);
    size_t n = 0;
    unsigned int min = 0;
    if (c < 0x80)
        return 1;
    if ((c & 0xE0) == 0xC0)
        n = 2, min = 0x80;
    else if ((c & 0xF0) == 0xE0)
        n = 3, min = 0x800;
    else if ((c & 0xF8) == 0xF0)
        n = 4, min = 0x10000;
    else
        return 0;
    if (at + n > text.size())
        return 0;
    unsigned int code = c & (0xFF >> (n + 1));
    for (size_t k = 1; k < n; ++k)
    {
        const unsigned char d = static_cast<unsigned char>(text[at + k]);
        if ((d & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (d & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return n;
}

std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return std::string();
    const size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Empty when every placeholder is one the engine fills; else the bad one.
std::string BadPlaceholder(const std::string& value)
{
    for (size_t k = 0; k < value.size(); ++k)
    {
        if (value[k] != '%')
            continue;
        size_t j = k + 1;
        if (j < value.size() && value[j] == '%')
        {
            k = j;
            continue;
        }
        while (j < value.size() && std::string("-+ #0").find(value[j]) != std::string::npos)
            ++j;
        while (j < value.size() && value[j] >= '0' && value[j] <= '9')
            ++j;
        if (j < value.size() && value[j] == '.')
        {
            ++j;
            while (j < value.size() && value[j] >= '0' && value[j] <= '9')
                ++j;
        }
        if (j >= value.size() || std::string("diuxXfFeEgGs").find(value[j]) == std::string::npos)
            return value.substr(k, j < value.size() ? j - k + 1 : j - k);
        if (value[j] == 's' && j != k + 1)
            return value.substr(k, j - k + 1);
        k = j;
    }
    return std::string();
}

} // namespace

bool NormaliseTable(const std::string& text, const std::string& fileName, std::string& out,
                    std::string& error)
{
    out.clear();
    int number = 0;
    auto fail = [&](const std::string& reason)
    {
        error = fileName + ":" + std::to_string(number) + ": " + reason;
        return false;
    };
    std::string body = text;
    if (body.compare(0, 3, "\xEF\xBB\xBF") == 0)
        body.erase(0, 3);
    std::string section = "NULL";
    std::map<std::string, std::map<std::string, int>> seen;
    size_t start = 0;
    while (start < body.size())
    {
        size_t end = body.find('\n', start);
        if (end == std::string::npos)
            end = body.size();
        std::string line = body.substr(start, end - start);
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > kMaxLine)
            return fail("line of " + std::to_string(line.size()) + " bytes, more than 1023");
        for (size_t k = 0; k < line.size();)
        {
            const size_t n = Utf8Length(line, k);
            if (n == 0)
                return fail("not UTF-8 at byte " + std::to_string(k + 1));
            if (n == 1 && (static_cast<unsigned char>(line[k]) < 0x20 && line[k] != '\t'))
                return fail("control character at byte " + std::to_string(k + 1));
            k += n;
        }
        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == ';')
        {
            out += line + "\r\n";
            continue;
        }
        if (trimmed[0] == '[')
        {
            const size_t close = trimmed.find(']');
            if (close == std::string::npos || close == 1)
                return fail("a section line is \"[name]\"");
            section = Lower(trimmed.substr(1, close - 1));
            out += line + "\r\n";
            continue;
        }
        const size_t separator = trimmed.find_first_of(":=");
        if (separator == std::string::npos || separator == 0)
            return fail("neither a section, a comment nor \"key: value\"");
        const std::string key = Lower(Trim(trimmed.substr(0, separator)));
        const std::string value = Trim(trimmed.substr(separator + 1));
        auto& keys = seen[section];
        if (keys.count(key) != 0)
            return fail("key \"" + Trim(trimmed.substr(0, separator)) + "\" already given on line " +
                        std::to_string(keys[key]));
        keys[key] = number;
        const std::string bad = BadPlaceholder(value);
        if (!bad.empty())
            return fail("placeholder \"" + bad + "\" is not one the engine fills");
        out += line + "\r\n";
    }
    return true;
}

int RunLoc(const std::vector<std::string>& args, std::string& err)
{
    if (args.size() != 2)
    {
        err = "usage: loc <source> <output>\n";
        return 2;
    }
    std::vector<uint8_t> bytes;
    if (!platform::ReadWholeFile(args[0], bytes))
    {
        err = "loc: cannot read " + args[0] + "\n";
        return 1;
    }
    std::string out, error;
    if (!NormaliseTable(std::string(bytes.begin(), bytes.end()), args[0], out, error))
    {
        err = error + "\n";
        return 1;
    }
    if (!platform::WriteWholeFile(args[1], out.data(), out.size()))
    {
        err = "loc: cannot write " + args[1] + "\n";
        return 1;
    }
    return 0;
}

} // namespace loctool
