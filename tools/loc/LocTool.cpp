// The text-table tool's operations.
#include "loc/LocTool.h"

#include "common/ToolFiles.h"

#include "foundation/HashedString.h"
#include "foundation/IniFile.h"
#include "platform/Files.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace loctool
{

namespace
{

// In bytes, without the line end. NormaliseTable's error text spells the same number out, so the
// two must change together.
constexpr size_t kMaxLine = 1023;

// Length of the UTF-8 sequence at text[at], 0 when it is not well formed.
size_t Utf8Length(const std::string& text, size_t at)
{
    const unsigned char c = static_cast<unsigned char>(text[at]);
    size_t n = 0;
    unsigned int min = 0;
    if (c < 0x80)
        return 1;
    // The high bits of the first byte give the sequence length n; min is the smallest code that
    // needs that many bytes.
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
    // Keeps the payload bits of the first byte: the mask is 0x1F for n = 2, 0x0F for n = 3 and
    // 0x07 for n = 4. Each following byte then adds six bits.
    unsigned int code = c & (0xFF >> (n + 1));
    for (size_t k = 1; k < n; ++k)
    {
        const unsigned char d = static_cast<unsigned char>(text[at + k]);
        if ((d & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (d & 0x3F);
    }
    // Refuses codes written longer than needed, surrogate halves and anything past the Unicode
    // range. The bytes C0 80, for instance, decode to 0, which is below the min of 0x80.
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

// Changes ASCII letters only, so the bytes of longer UTF-8 sequences pass through untouched.
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Named placeholders the game replaces as words (the split table's labels).
const char* const kNamedPlaceholders[] = {"%level", "%num"};

// Empty when every placeholder is one the engine or the game fills; else the bad one.
std::string BadPlaceholder(const std::string& value)
{
    // Each accepted placeholder leaves k on its last character, and the loop's own step then moves
    // past it.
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
        // "%1".."%9" alone: a numbered slot the engine replaces as text.
        if (j < value.size() && value[j] >= '1' && value[j] <= '9' &&
            (j + 1 >= value.size() || std::string("0123456789.diuxXfFeEgGs").find(value[j + 1]) == std::string::npos))
        {
            // The character after the digit decides: "%1 of" is a numbered slot, while in "%1d"
            // the 1 is a width and the conversion checks below take over.
            k = j;
            continue;
        }
        bool named = false;
        for (const char* word : kNamedPlaceholders)
        {
            const std::string name(word);
            if (value.compare(k, name.size(), name) == 0)
            {
                k += name.size() - 1;
                named = true;
                break;
            }
        }
        if (named)
            continue;
        // Walks flags, width and precision in the order printf expects. For "%-5.2f", j passes
        // '-', then '5', then ".2", and stops on 'f'.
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
        // Returns the text from '%' to the offending character, or to the end when the value stops
        // first: "%y" gives "%y", and a trailing "5%" gives "%".
        if (j >= value.size() || std::string("diuxXfFeEgGs").find(value[j]) == std::string::npos)
            return value.substr(k, j < value.size() ? j - k + 1 : j - k);
        // A string slot is accepted only bare; "%5s" has j past k + 1 and is refused.
        if (value[j] == 's' && j != k + 1)
            return value.substr(k, j - k + 1);
        k = j;
    }
    return std::string();
}

} // namespace

namespace
{

// Every word a "{a..b}" or "{x,y}" group stands for, all groups combined.
bool ExpandWord(const std::string& word, std::vector<std::string>& out, std::string& reason)
{
    // Only the first group is expanded here; the rebuilt word goes through this function again for
    // the next one. "a{1..2}{x,y}" therefore gives a1x, a1y, a2x, a2y. Results are appended to
    // out, which is not cleared.
    const size_t open = word.find('{');
    if (open == std::string::npos)
    {
        if (word.find('}') != std::string::npos)
        {
            reason = "a '}' without its '{'";
            return false;
        }
        out.push_back(word);
        return true;
    }
    const size_t close = word.find('}', open);
    if (close == std::string::npos)
    {
        reason = "a '{' without its '}'";
        return false;
    }
    const std::string inside = word.substr(open + 1, close - open - 1);
    std::vector<std::string> choices;
    // Looked for before commas, so a group holding ".." is read as a count even when it has a
    // comma too.
    const size_t dots = inside.find("..");
    if (dots != std::string::npos)
    {
        const std::string a = inside.substr(0, dots);
        const std::string b = inside.substr(dots + 2);
        // At most six digits keeps std::stoi within the range of int.
        const auto digits = [](const std::string& t)
        { return !t.empty() && t.size() <= 6 && t.find_first_not_of("0123456789") == std::string::npos; };
        if (!digits(a) || !digits(b) || std::stoi(a) > std::stoi(b))
        {
            reason = "a count is {a..b} with whole numbers a <= b";
            return false;
        }
        // Both ends are included and leading zeros are lost: {01..03} gives 1, 2 and 3.
        for (int i = std::stoi(a); i <= std::stoi(b); ++i)
        {
            choices.push_back(std::to_string(i));
        }
    }
    else
    {
        size_t at = 0;
        while (true)
        {
            const size_t comma = inside.find(',', at);
            // Empty texts count as choices, so "key{,_short}" stands for both "key" and
            // "key_short".
            choices.push_back(inside.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
            if (comma == std::string::npos)
            {
                break;
            }
            at = comma + 1;
        }
    }
    // Counts the words already finished plus this group's choices, and runs again at every level
    // of the recursion, so groups that multiply are stopped as well.
    if (out.size() + choices.size() > 100000)
    {
        reason = "too many keys from one line";
        return false;
    }
    for (const std::string& choice : choices)
    {
        if (!ExpandWord(word.substr(0, open) + choice + word.substr(close + 1), out, reason))
        {
            return false;
        }
    }
    return true;
}

} // namespace

bool FindMissingKeys(const std::string& keyList, const std::string& listName,
                     const std::vector<std::pair<std::string, std::string>>& tables, std::vector<std::string>& missing,
                     std::string& error)
{
    std::map<std::string, IniFile> read;
    // The tables are parsed once up front, since the list may look up many keys in the same one.
    for (const auto& [name, text] : tables)
    {
        read[name].ReadText(text.data(), static_cast<int32_t>(text.size()));
    }
    std::istringstream in(keyList);
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        std::istringstream words(line);
        std::vector<std::string> parts;
        std::string word;
        while (words >> word)
        {
            parts.push_back(word);
        }
        if (parts.empty() || parts[0][0] == ';')
        {
            continue;
        }
        const std::string where = listName + ":" + std::to_string(number) + ": ";
        if (parts.size() != 3)
        {
            error = where + "a key line is <file> <section or -> <key>";
            return false;
        }
        std::vector<std::string> sections, keys;
        std::string reason;
        if (!ExpandWord(parts[1], sections, reason) || !ExpandWord(parts[2], keys, reason))
        {
            error = where + reason;
            return false;
        }
        const auto table = read.find(parts[0]);
        for (const std::string& section : sections)
        {
            // "-" turns into the empty section id, under which the reader is asked for keys that
            // stand before any section line.
            const HashedString sectionId = section == "-" ? HashedString::None() : HashedString::FromText(section.c_str());
            for (const std::string& key : keys)
            {
                // A file name that matches no table is not an error of the list: each of its keys
                // is reported missing instead. The name has to match exactly, case included.
                if (table == read.end() || !table->second.HasValue(sectionId, HashedString::FromText(key.c_str())))
                {
                    missing.push_back(where + "no table has " + parts[0] + " [" + section + "] " + key);
                }
            }
        }
    }
    return true;
}

// Checks and copies line by line. The text of a line is kept as written, spaces included; only the
// byte-order mark and the line ends change. On failure out holds the lines before the fault, so
// callers must not use it.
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
    // Stands for keys before any section line. Names from section lines are lower-cased, so even a
    // "[NULL]" section cannot share this entry.
    std::string section = "NULL";
    // Section, then key, then the line that first gave the key. A section opened a second time
    // finds its earlier entry again, so duplicates across its parts are caught.
    std::map<std::string, std::map<std::string, int>> seen;
    size_t start = 0;
    while (start < body.size())
    {
        size_t end = body.find('\n', start);
        if (end == std::string::npos)
            end = body.size();
        std::string line = body.substr(start, end - start);
        // One past the line end. For a last line without '\n' this lies beyond the text and ends
        // the loop, and that line still gets its CR LF.
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > kMaxLine)
            return fail("line of " + std::to_string(line.size()) + " bytes, more than 1023");
        // Runs on the untrimmed line so that the byte position in the error, counted from 1,
        // matches the source.
        for (size_t k = 0; k < line.size();)
        {
            const size_t n = Utf8Length(line, k);
            if (n == 0)
                return fail("not UTF-8 at byte " + std::to_string(k + 1));
            // Only single bytes can be control characters. Tab is allowed; a '\r' anywhere but at
            // the line's end is refused here.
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
            // With the line trimmed, a ']' at index 1 means "[]", a section without a name.
            if (close == std::string::npos || close == 1)
                return fail("a section line is \"[name]\"");
            section = Lower(trimmed.substr(1, close - 1));
            out += line + "\r\n";
            continue;
        }
        // The first of either sign splits the line, so "link: a=b" has the key "link" and the
        // value "a=b".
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
    // A table with nothing in it is a lost or cut file, not an empty table.
    if (out.find_first_not_of(" \t\r\n") == std::string::npos)
    {
        number = std::max(number, 1);
        return fail("the table is empty: no section, key or comment");
    }
    return true;
}

const char* Usage()
{
    return "usage: loc <source> <output>\n       loc --missing <key list> <table>...\n";
}

// Exit code 2 is a wrong command line; 1 is a file that cannot be read or written, a refused
// source or, with --missing, keys that were not found.
int RunLoc(const std::vector<std::string>& args, std::string& err)
{
    if (!args.empty() && args[0] == "--missing")
    {
        if (args.size() < 3)
        {
            err = "usage: loc --missing <key list> <table>...\n";
            return 2;
        }
        std::vector<uint8_t> bytes;
        std::vector<std::pair<std::string, std::string>> tables;
        // Starts at the key list itself, which becomes tables[0]; the real tables follow it and
        // are passed on as the rest of the vector.
        for (size_t i = 1; i < args.size(); ++i)
        {
            if (!platform::ReadWholeFile(args[i], bytes))
            {
                err = "loc: cannot read " + args[i] + "\n";
                return 1;
            }
            // Key lists name a table by its file name alone, so the folder part is cut off:
            // "data/text/menu.ini" is looked up as "menu.ini".
            const size_t slash = args[i].rfind('/');
            tables.emplace_back(slash == std::string::npos ? args[i] : args[i].substr(slash + 1),
                                std::string(bytes.begin(), bytes.end()));
        }
        std::vector<std::string> missing;
        std::string error;
        if (!FindMissingKeys(tables[0].second, args[1], {tables.begin() + 1, tables.end()}, missing, error))
        {
            err = error + "\n";
            return 1;
        }
        for (const std::string& line : missing)
        {
            // Missing keys are a result rather than a failed run, yet they go to err and give exit
            // code 1 so that a build step stops on them.
            err += line + "\n";
        }
        return missing.empty() ? 0 : 1;
    }
    if (args.size() != 2)
    {
        err = Usage();
        return 2;
    }
    const std::string refusal = toolfiles::RefuseOverwrite(args[1], {args[0]});
    if (!refusal.empty())
    {
        err = "loc: " + refusal + "\n";
        return 1;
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
    // Reached only when the whole table has passed, so a refused source never replaces an earlier
    // output.
    if (!platform::WriteWholeFile(args[1], out.data(), out.size()))
    {
        err = "loc: cannot write " + args[1] + "\n";
        return 1;
    }
    return 0;
}

} // namespace loctool
