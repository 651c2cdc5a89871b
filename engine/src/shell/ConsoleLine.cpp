// The console's line tokeniser over one growable shared work buffer.
#include "shell/ConsoleLine.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The console's own input line never exceeds this; longer texts grow the buffer.
constexpr size_t kBaseBufferSize = 65;

std::vector<char>& WorkBuffer()
{
    static std::vector<char> buffer(kBaseBufferSize, 0);
    return buffer;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

bool TokenizeConsoleLine(ConsoleArgs& out, const char* text, int32_t length)
{
    std::vector<char>& buffer = WorkBuffer();
    size_t n = 0;
    if (text != nullptr)
    {
        // Unbounded, an image-code lead byte (a typed DEL) near the end would be
        // measured past the terminator.
        n = length >= 0 ? static_cast<size_t>(length) : std::strlen(text);
    }
    if (n == 0)
    {
        // Drops whatever a long line grew the buffer to.
        std::vector<char>(kBaseBufferSize, 0).swap(buffer);
        out.RemoveAll();
        return false;
    }
    // The text may lie in the buffer itself (a handler passing on its own
    // word), so it is copied before the buffer is replaced.
    std::vector<char> fresh(n + 1 > kBaseBufferSize ? n + 1 : kBaseBufferSize, 0);
    std::memcpy(fresh.data(), text, n);
    buffer.swap(fresh);
    out.RemoveAll();

    char* data = buffer.data();
    bool ended = false;
    size_t p = 0;
    while (p < n)
    {
        while (p < n && IsSpace(data[p]))
        {
            data[p++] = 0;
        }
        if (p >= n)
        {
            break;
        }
        size_t start = p;
        if (data[p] == '\'' || data[p] == '"')
        {
            const char quote = data[p];
            data[p] = 0;
            start = ++p;
            while (p < n && data[p] != quote)
            {
                ++p;
            }
        }
        else
        {
            while (p < n && !IsSpace(data[p]))
            {
                ++p;
            }
        }
        if (p < n)
        {
            data[p++] = 0;
            ended = true;
        }
        out.Add(data + start);
    }
    return ended;
}

VString MakeCommandLineText(int argc, const char* const* argv)
{
    std::string line;
    for (int i = 0; i < argc; ++i)
    {
        const char* word = argv[i] != nullptr ? argv[i] : "";
        bool spaced = false;
        bool hasDouble = false;
        for (const char* c = word; *c != 0; ++c)
        {
            spaced = spaced || IsSpace(*c);
            hasDouble = hasDouble || *c == '"';
        }
        if (!line.empty())
        {
            line += ' ';
        }
        if (spaced || *word == 0 || *word == '\'' || *word == '"')
        {
            // A word holding both quotes and white space cannot be kept whole.
            const char quote = hasDouble ? '\'' : '"';
            line += quote;
            line += word;
            line += quote;
        }
        else
        {
            line += word;
        }
    }
    return VString(line.c_str(), static_cast<int32_t>(line.size()));
}
