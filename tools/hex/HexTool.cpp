// hex: the text reader and writer and the command line.
#include "hex/HexTool.h"

#include "common/ToolFiles.h"

#include <fstream>
#include <iterator>

namespace hextool
{
namespace
{
constexpr const char* kUsage = "usage: hex <in.hex> <out>\n"
                               "       hex --dump <in> <out.hex>\n";

// Gives 0 to 15 for a digit in either case and -1 for any other character; ParseHex relies on the
// negative value to report a bad character.
int Digit(char c)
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

bool ReadFile(const std::string& path, std::string& out)
{
    // Binary mode keeps line ends and every other byte as they are on disk, which the dump needs
    // to be exact.
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so the stream state tested next also covers a write that
    // fails only at the end, such as on a full disk.
    file.close();
    return static_cast<bool>(file);
}
} // namespace

bool ParseHex(const std::string& text, const std::string& name, std::vector<uint8_t>& out, std::string& error)
{
    out.clear();
    int line = 1;
    // The first digit of a byte waiting for its second, or -1 between bytes.
    int high = -1;
    bool comment = false;
    for (const char c : text)
    {
        if (c == '\n')
        {
            comment = false;
            if (high >= 0)
            {
                // Reported before the line count moves on, so the error names the line that holds
                // the lone digit.
                error = name + ":" + std::to_string(line) + ": a byte is cut in half at the line's end";
                return false;
            }
            ++line;
            continue;
        }
        if (comment)
        {
            continue;
        }
        if (c == '#')
        {
            // A digit still pending here, as in "4#", stays in high, and the test at the line's
            // end or the text's end reports it.
            comment = true;
            continue;
        }
        // Counting '\r' as white space lets text with CR LF line ends parse like text with LF
        // alone.
        if (c == ' ' || c == '\t' || c == '\r')
        {
            if (high >= 0)
            {
                error = name + ":" + std::to_string(line) + ": a byte is cut in half";
                return false;
            }
            continue;
        }
        const int d = Digit(c);
        if (d < 0)
        {
            error = name + ":" + std::to_string(line) + ": not a hexadecimal digit";
            return false;
        }
        if (high < 0)
        {
            high = d;
        }
        else
        {
            // For "4f", high is 4 and d is 15, so the byte is 4 * 16 + 15 = 79.
            out.push_back(static_cast<uint8_t>(high * 16 + d));
            high = -1;
        }
    }
    // The last line may lack a '\n', so a pending digit has to be tested once more after the loop.
    if (high >= 0)
    {
        error = name + ":" + std::to_string(line) + ": a byte is cut in half at the end";
        return false;
    }
    if (out.empty())
    {
        error = name + ":1: no bytes";
        return false;
    }
    return true;
}

std::string FormatHex(const std::vector<uint8_t>& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
        // Each byte is followed by one separator: 33 bytes give a line of 32, a line of 1 and a
        // final line end.
        text += (i % 32 == 31 || i + 1 == bytes.size()) ? '\n' : ' ';
    }
    return text;
}

int RunHex(const std::vector<std::string>& args, std::string& out, std::string& err)
{
    if (toolfiles::AsksForHelp(args))
    {
        out = kUsage;
        return 0;
    }
    const bool dump = args.size() == 3 && args[0] == "--dump";
    if (!dump && args.size() != 2)
    {
        err = kUsage;
        return 2;
    }
    const std::string& input = args[dump ? 1 : 0];
    const std::string& output = args[dump ? 2 : 1];
    if (toolfiles::IsFolder(input))
    {
        err = kUsage;
        return 2;
    }
    // Tested before anything is read or written; a non-empty result is the reason to stop.
    if (const std::string refused = toolfiles::RefuseOverwrite(output, {input}); !refused.empty())
    {
        err = refused + "\n";
        return 1;
    }
    std::string source;
    if (!ReadFile(input, source))
    {
        err = input + ": cannot be read\n";
        return 1;
    }
    std::string bytes;
    if (dump)
    {
        if (source.empty())
        {
            err = input + ":1: no bytes\n";
            return 1;
        }
        bytes = FormatHex(std::vector<uint8_t>(source.begin(), source.end()));
    }
    else
    {
        std::vector<uint8_t> parsed;
        std::string error;
        if (!ParseHex(source, input, parsed, error))
        {
            err = error + "\n";
            return 1;
        }
        bytes.assign(parsed.begin(), parsed.end());
    }
    // The output is opened only after the whole input has been converted, so a source that fails
    // to parse leaves an existing output untouched.
    if (!WriteFile(output, bytes))
    {
        err = output + ": cannot be written\n";
        return 1;
    }
    return 0;
}
} // namespace hextool
