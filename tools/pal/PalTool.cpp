// The palette tool's operations.
#include "pal/PalTool.h"

#include "common/ToolFiles.h"

#include "platform/Files.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace paltool
{

namespace
{

// Turns palette text into the bytes of a RIFF palette, checking the picture colours against a
// computed NTSC table. RunPal drives it: ParsePaletteSource builds 256 entries, WriteRiffPalette
// serialises them, and the file is written only when both are done. ComputeNtscColours, which gets
// its colours from YiqToRgb, supplies the bytes the parser expects and the lines
// FormatPaletteSource prints, so a change to the formula changes which source text is accepted. No
// state is kept between calls, and errors travel back as text.
constexpr float kLow[4] = {-0.117f, 0.0f, 0.308f, 0.715f};
// The lower and upper signal level of each row. Row 0 has -0.117 and 0.397, which gives its
// coloured entries a luma of 0.14 and a chroma amplitude of 0.514.
constexpr float kHigh[4] = {0.397f, 0.681f, 1.0f, 1.0f};
constexpr float kTwoPi = 6.2831855f;

// Sixteen indices make a row but only its first 14 columns count, so 13 passes while 14, 15 and 30
// do not.
bool IsPictureIndex(int index)
{
    return index >= 0 && index < 64 && (index % 16) < 14;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Pair k sits at characters 1 + 2k and 2 + 2k. A bad digit can leave the first bytes of out
// already written, so out is valid only on true.
bool ParseHexColour(const std::string& word, uint8_t out[4])
{
    if (word.size() != 9 || word[0] != '#')
    {
        return false;
    }
    for (int k = 0; k < 4; ++k)
    {
        const int hi = HexDigit(word[1 + 2 * k]);
        const int lo = HexDigit(word[2 + 2 * k]);
        if (hi < 0 || lo < 0)
        {
            return false;
        }
        out[k] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return true;
}

// The ban on a leading digit keeps names apart from indices: the picture tool tries a colour word
// as a number before it looks for a name.
bool ValidName(const std::string& name)
{
    if (name.empty() || name.size() > 32)
    {
        return false;
    }
    for (char c : name)
    {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
        {
            return false;
        }
    }
    return !(name[0] >= '0' && name[0] <= '9');
}

std::string Hex(const PaletteEntry& e)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", e.red, e.green, e.blue, e.flags);
    return buffer;
}

// Lowest byte first, as RIFF requires: 1040 (0x410) becomes 10 04 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

} // namespace

std::array<uint8_t, 4> YiqToRgb(float y, float i, float q)
{
    // A level below zero, such as row 0 column 13 at -0.117, becomes plain black; clearing i and q
    // keeps chroma from tinting it.
    if (y < 0.0f)
    {
        y = i = q = 0.0f;
    }
    const float luma[3] = {1.0f * y, 1.0f * y, 1.0f * y};
    const float chroma[3] = {0.9563f * i + 0.621f * q, -0.2721f * i - 0.6474f * q, -1.107f * i + 1.7046f * q};
    float c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = luma[k] + chroma[k];
    // Bounded: each pass scales the over-range chroma down; a few suffice.
    for (int pass = 0; pass < 64 && (c[0] > 1.00001f || c[1] > 1.00001f || c[2] > 1.00001f); ++pass)
    {
        float s = 1.0f;
        for (int k = 0; k < 3; ++k)
        {
            // The factor that brings this channel to 1: with luma 0.8 and chroma 0.4 it is 0.5.
            // Factors multiply, so two channels over the range shrink the chroma further than
            // either needs alone.
            if (c[k] > 1.0f && chroma[k] != 0.0f)
                s *= (1.0f - luma[k]) / chroma[k];
        }
        for (int k = 0; k < 3; ++k)
            c[k] = luma[k] + chroma[k] * s;
    }
    for (float& v : c)
        v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    // Clamping can change the brightness, so all channels are scaled by the ratio of y to the
    // weighted sum. Black has sum 0 and takes k = 0 instead of dividing.
    const float sum = 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2];
    const float k = sum != 0.0f ? y / sum : 0.0f;
    uint8_t bytes[3];
    for (int n = 0; n < 3; ++n)
    {
        // The product is truncated, so a level of 0.397 gives 101, and 1.0 gives 256, which the
        // next line caps at 255.
        const int v = static_cast<int>(c[n] * k * 256.0f);
        bytes[n] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
    return {bytes[2], bytes[1], bytes[0], 255};
}

std::array<std::array<uint8_t, 3>, 256> ComputeNtscColours(float tint, float iScalar, float qScalar)
{
    std::array<std::array<uint8_t, 3>, 256> out{};
    for (int r = 0; r < 4; ++r)
    {
        const float lo = kLow[r];
        const float hi = kHigh[r];
        // Column 0 is the grey of the high level, column 13 that of the low one, and columns 1 to
        // 12 go round the colour circle. Columns 14 and 15 stay zero.
        for (int c = 0; c < 14; ++c)
        {
            float y = 0.0f, i = 0.0f, q = 0.0f;
            if (c == 0)
            {
                y = hi;
            }
            else if (c == 13)
            {
                y = lo;
            }
            else
            {
                y = (lo + hi) / 2.0f;
                // The hues are 30 degrees apart: with tint 0, column 1 is at 0 and column 4 at a
                // quarter turn, where i reaches its peak.
                const float phase = static_cast<float>(c - 1) / 12.0f * kTwoPi + tint;
                const float u = iScalar * std::sin(phase);
                const float v = qScalar * std::cos(phase);
                const float length = std::sqrt(u * u + v * v);
                // Dividing by the length keeps the chroma amplitude at hi - lo whatever the
                // scalars are; they only turn its direction. Two zero scalars give length 0 and
                // the entry stays grey.
                if (length > 0.0f)
                {
                    i = (hi - lo) * u / length;
                    q = (hi - lo) * v / length;
                }
            }
            const std::array<uint8_t, 4> bgra = YiqToRgb(y, i, q);
            out[16 * r + c] = {bgra[2], bgra[1], bgra[0]};
        }
    }
    return out;
}

// Stops at the first error and then leaves out partly filled. Syntax is checked first, then
// duplicates, then the value against the formula; missing entries can be found only after the last
// line.
bool ParsePaletteSource(const std::string& text, const std::string& fileName, std::vector<PaletteEntry>& out,
                        std::string& error)
{
    out.assign(256, PaletteEntry{});
    for (PaletteEntry& e : out)
        e.flags = 255;
    // The line each index was given on. Lines count from 1, so 0 means not given yet.
    std::vector<int> lineOf(256, 0);
    const auto computed = ComputeNtscColours(0.0f, 1.0f, 1.0f);
    auto fail = [&](int line, const std::string& reason)
    {
        error = fileName + ":" + std::to_string(line) + ": " + reason;
        return false;
    };
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::istringstream words(line);
        std::string indexWord, name, colour, extra;
        words >> indexWord >> name >> colour;
        // A fourth word is an error, so a comment cannot follow an entry on its line.
        if (colour.empty() || (words >> extra))
            return fail(number, "expected \"<index> <name> #RRGGBBFF\"");
        char* end = nullptr;
        const long index = std::strtol(indexWord.c_str(), &end, 10);
        // The test of *end rejects trailing characters: strtol alone would take "12x" as 12.
        if (end == indexWord.c_str() || *end != 0 || index < 0 || index > 255)
            return fail(number, "index \"" + indexWord + "\" is not 0 to 255");
        if (!ValidName(name))
            return fail(number, "name \"" + name + "\" is not lower-case letters, digits and _");
        uint8_t rgba[4];
        if (!ParseHexColour(colour, rgba))
            return fail(number, "colour \"" + colour + "\" is not #RRGGBBFF");
        if (lineOf[index] != 0)
            return fail(number, "index " + std::to_string(index) + " already given on line " +
                                    std::to_string(lineOf[index]));
        for (int k = 0; k < 256; ++k)
        {
            if (lineOf[k] != 0 && out[k].name == name)
                return fail(number,
                            "name \"" + name + "\" already given on line " + std::to_string(lineOf[k]));
        }
        PaletteEntry& e = out[index];
        e = {name, rgba[0], rgba[1], rgba[2], rgba[3]};
        lineOf[index] = number;
        if (IsPictureIndex(index))
        {
            const PaletteEntry want{name, computed[index][0], computed[index][1], computed[index][2], 255};
            if (e.red != want.red || e.green != want.green || e.blue != want.blue || e.flags != 255)
                return fail(number, "colour " + std::to_string(index) + " is " + Hex(e) +
                                        " but the formula gives " + Hex(want));
        }
        else if (index == 15 && !(e.red == 255 && e.green == 0 && e.blue == 255 && e.flags == 0))
        {
            return fail(number, "entry 15 is the transparent magenta #FF00FF00");
        }
    }
    // A missing entry has no line of its own, so the number of the last line read is reported.
    for (int k = 0; k < 256; ++k)
    {
        if ((IsPictureIndex(k) || k == 15) && lineOf[k] == 0)
            return fail(number, "entry " + std::to_string(k) + " is missing");
    }
    return true;
}

std::vector<uint8_t> WriteRiffPalette(const std::vector<PaletteEntry>& entries)
{
    const uint32_t count = static_cast<uint32_t>(entries.size());
    std::vector<uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out the first 8 bytes. For 256 entries it is 1040, the data chunk is
    // 1028, and the whole file has 1048 bytes.
    Put32(out, 4 + 8 + 4 + 4 * count);
    out.insert(out.end(), {'P', 'A', 'L', ' ', 'd', 'a', 't', 'a'});
    Put32(out, 4 + 4 * count);
    // The palette version 0x0300, low byte first, followed by the count: 256 is written as 00 01.
    out.push_back(0x00);
    out.push_back(0x03);
    out.push_back(static_cast<uint8_t>(count));
    out.push_back(static_cast<uint8_t>(count >> 8));
    for (const PaletteEntry& e : entries)
        out.insert(out.end(), {e.red, e.green, e.blue, e.flags});
    return out;
}

std::string FormatPaletteSource()
{
    const auto computed = ComputeNtscColours(0.0f, 1.0f, 1.0f);
    std::string text;
    for (int index = 0; index < 64; ++index)
    {
        if (!IsPictureIndex(index))
            continue;
        // Index 17 is printed as c1_1. These lines match the parser's check because both use the
        // same table, but the parser also needs a line for entry 15.
        const PaletteEntry e{"", computed[index][0], computed[index][1], computed[index][2], 255};
        text += std::to_string(index) + " c" + std::to_string(index / 16) + "_" + std::to_string(index % 16) +
                " " + Hex(e) + "\n";
    }
    return text;
}

const char* Usage()
{
    return "usage: pal <source.txt> <output.pal>\n       pal --print\n";
}

// Returns 2 for a wrong number of arguments, 1 for a refused, unreadable, invalid or unwritable
// file and 0 for success. Parse errors already begin with file and line, so they get no "pal: " in
// front.
int RunPal(const std::vector<std::string>& args, std::string& out, std::string& err)
{
    if (toolfiles::AsksForHelp(args))
    {
        out = Usage();
        return 0;
    }
    if (args.size() == 1 && args[0] == "--print")
    {
        out = FormatPaletteSource();
        return 0;
    }
    if (args.size() != 2)
    {
        err = Usage();
        return 2;
    }
    const std::string refusal = toolfiles::RefuseOverwrite(args[1], {args[0]});
    if (!refusal.empty())
    {
        err = "pal: " + refusal + "\n";
        return 1;
    }
    std::vector<uint8_t> bytes;
    if (!platform::ReadWholeFile(args[0], bytes))
    {
        err = "pal: cannot read " + args[0] + "\n";
        return 1;
    }
    std::vector<PaletteEntry> entries;
    std::string error;
    if (!ParsePaletteSource(std::string(bytes.begin(), bytes.end()), args[0], entries, error))
    {
        err = error + "\n";
        return 1;
    }
    const std::vector<uint8_t> riff = WriteRiffPalette(entries);
    if (!platform::WriteWholeFile(args[1], riff.data(), riff.size()))
    {
        err = "pal: cannot write " + args[1] + "\n";
        return 1;
    }
    return 0;
}

} // namespace paltool
