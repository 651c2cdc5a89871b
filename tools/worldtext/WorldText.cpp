// The statement lines of the map and swatch sources, and their outputs.
#include "worldtext/WorldText.h"

#include "platform/Files.h"

#include <charconv>
#include <cmath>

namespace worldtext
{

namespace
{

// Counting '\r' as blank lets Trim remove it from files with CRLF line ends. '\n' is not needed,
// because SplitLines has already cut the text there.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// For text that is all blanks the first loop brings begin up to end, the second does not run and
// the result is empty.
std::string Trim(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
    {
        ++begin;
    }
    while (end > begin && IsBlank(text[end - 1]))
    {
        --end;
    }
    return text.substr(begin, end - begin);
}

} // namespace

// Cuts the text at '\n', trims each line and splits it into words, with quotes and escapes
// resolved. Blank and '#' lines give no Line but are counted, so numbers match the source file. On
// failure out keeps the lines read before the bad one.
bool SplitLines(const std::string& text, const std::string& file, std::vector<Line>& out, std::string& error)
{
    out.clear();
    int32_t number = 0;
    std::size_t start = 0;
    // With <= a text ending in '\n' has one more, empty line, which is skipped below; find accepts
    // a start equal to the size.
    while (start <= text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
        {
            end = text.size();
        }
        ++number;
        const std::string raw = Trim(text.substr(start, end - start));
        start = end + 1;
        // A '#' starts a comment only as the first character of the trimmed line; later it is an
        // ordinary character.
        if (raw.empty() || raw[0] == '#')
        {
            if (end == text.size())
            {
                break;
            }
            continue;
        }
        Line line;
        line.number = number;
        std::size_t first = 0;
        while (first < raw.size() && !IsBlank(raw[first]))
        {
            ++first;
        }
        // Taken from the raw line before quotes are read, so rest keeps quotes and backslashes as
        // written.
        line.rest = Trim(raw.substr(first));
        if (raw.substr(0, first) == "data")
        {
            // XML as written: its quotes are its own.
            line.words.push_back("data");
            out.push_back(std::move(line));
            if (end == text.size())
            {
                break;
            }
            continue;
        }
        std::string word;
        // Kept apart from word.empty() so that "" counts as a word: a "" b gives three words, the
        // middle one empty. Quotes may also open inside a word: name="a b" becomes the single word
        // name=a b, which SplitKey can then divide.
        bool inWord = false;
        bool quoted = false;
        for (std::size_t i = 0; i < raw.size(); ++i)
        {
            const char c = raw[i];
            if (quoted)
            {
                // Escapes exist only inside quotes; elsewhere a backslash is an ordinary
                // character.
                if (c == '\\')
                {
                    if (i + 1 >= raw.size() || (raw[i + 1] != '"' && raw[i + 1] != '\\'))
                    {
                        error = file + ":" + std::to_string(number) + ": only \\\" and \\\\ may follow \\ in quotes";
                        return false;
                    }
                    word.push_back(raw[++i]);
                }
                else if (c == '"')
                {
                    quoted = false;
                }
                else
                {
                    word.push_back(c);
                }
            }
            else if (IsBlank(c))
            {
                if (inWord)
                {
                    line.words.push_back(word);
                    word.clear();
                    inWord = false;
                }
            }
            else
            {
                inWord = true;
                if (c == '"')
                {
                    quoted = true;
                }
                else
                {
                    word.push_back(c);
                }
            }
        }
        if (quoted)
        {
            error = file + ":" + std::to_string(number) + ": the quote is not closed";
            return false;
        }
        // The line is trimmed, so no blank follows the last word and it has to be stored here.
        if (inWord)
        {
            line.words.push_back(word);
        }
        out.push_back(std::move(line));
        if (end == text.size())
        {
            break;
        }
    }
    return true;
}

std::string At(const std::string& file, const Line& line)
{
    return file + ":" + std::to_string(line.number) + ": ";
}

// The whole word must be a number: "12x" stops at x, before end, and fails. The bounds must lie
// within int32_t for the cast to keep the value. On failure out is unchanged.
bool ParseInt(const std::string& word, int64_t lo, int64_t hi, int32_t& out)
{
    int64_t value = 0;
    const char* begin = word.data();
    const char* end = begin + word.size();
    if (begin != end && *begin == '+')
    {
        return false;
    }
    const auto [at, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || at != end || value < lo || value > hi)
    {
        return false;
    }
    out = static_cast<int32_t>(value);
    return true;
}

bool ParseFloat(const std::string& word, float& out)
{
    const char* begin = word.data();
    const char* end = begin + word.size();
    float value = 0.0f;
    const auto [at, ec] = std::from_chars(begin, end, value);
    // from_chars also reads "inf" and "nan", which isfinite turns away. It ignores the locale, so
    // the decimal point is always '.'.
    if (ec != std::errc() || at != end || !std::isfinite(value))
    {
        return false;
    }
    out = value;
    return true;
}

std::string FormatFloat(float value)
{
    char buffer[64];
    // Without a precision to_chars writes the shortest text that reads back as the same float, so
    // 0.1f gives "0.1" and ParseFloat restores it exactly.
    const auto [at, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return ec == std::errc() ? std::string(buffer, at) : std::string("0");
}

// The counterpart of the quote handling in SplitLines: it escapes exactly the two characters
// accepted there after a backslash. The text must hold no '\n', because SplitLines cuts lines
// before it looks at quotes.
std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
        {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

bool SplitKey(const std::string& word, std::string& key, std::string& value)
{
    // The first '=' divides, so "a=b=c" gives key "a" and value "b=c". "a=" has an empty value and
    // is accepted; "=a" has no key and is refused.
    const std::size_t at = word.find('=');
    if (at == std::string::npos || at == 0)
    {
        return false;
    }
    key = word.substr(0, at);
    value = word.substr(at + 1);
    return true;
}

bool WriteOutput(const std::string& path, const std::string& bytes, std::string& error)
{
    const std::string part = path + ".part";
    // The target is touched only by the final replace, so a failed write leaves the old file in
    // place and just the ".part" file to remove.
    if (!platform::WriteWholeFile(part, bytes.data(), bytes.size()) || !platform::ReplaceFile(part, path))
    {
        platform::DeleteFile(part);
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace worldtext
