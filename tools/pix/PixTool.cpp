// The pixel-art tool's operations.
#include "pix/PixTool.h"

#include "common/ToolFiles.h"

#include "foundation/VMersenneTwister.h"
#include "pal/PalTool.h"
#include "platform/Files.h"
#include "renderer/VGlyphAtlas.h"
#include "renderer/VImage.h"
#include "renderer/VUiGlyphSheet.h"
#include "renderer/VXboxGlyphAtlas.h"

#include <filesystem>
#include <iterator>
#include <map>
#include <sstream>

namespace pixtool
{

namespace
{

// Draws a picture from a text script, one statement at a time, and encodes it as BMP or DDS bytes.
// RunPix reads the source, ParsePicture runs the statements into a Picture, EncodePicture picks
// the format from the output name, and the file is written last. Legend, palette, cells, shapes
// and the current area carry over from line to line, so order counts: size comes first, a palette
// before the legend lines that name its colours, a legend character before its use. A pixel keeps
// both colour bytes and a palette index, because an 8-bit file stores the index.
constexpr int32_t kMaxSide = 4096;

// One pixel value in the byte order of Picture::bgra. The index is the palette entry it came from,
// or -1 for a free colour, which an 8-bit BMP cannot store.
struct Colour
{
    uint8_t b = 0, g = 0, r = 0, a = 0;
    int32_t index = -1;
};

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

// Accepts a whole decimal word from low to high, both included. The limit of nine characters keeps
// the value inside 32 bits, and out is left unchanged on failure.
bool ParseInt(const std::string& word, int32_t low, int32_t high, int32_t& out)
{
    if (word.empty() || word.size() > 9)
        return false;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (end == word.c_str() || *end != 0 || v < low || v > high)
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A rectangle in picture pixels with its top-left corner at x and y; drawing coordinates are
// relative to that corner.
struct Area
{
    int32_t x = 0, y = 0, w = 0, h = 0;
};

// Only s is lower-cased, so tail must be given in lower case: "A.BMP" then matches ".bmp".
bool EndsWith(const std::string& s, const std::string& tail)
{
    if (s.size() < tail.size())
        return false;
    for (size_t k = 0; k < tail.size(); ++k)
    {
        char c = s[s.size() - tail.size() + k];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != tail[k])
            return false;
    }
    return true;
}

} // namespace

// The tables are copied on the first call and live until the program ends, so ParsePicture can
// hold the returned pointer. An unknown name gives null.
const std::vector<VNamedSpriteRect>* FindLayout(const std::string& name)
{
    static const std::vector<VNamedSpriteRect> ui(VUiGlyphSheet::GetCells(),
                                                  VUiGlyphSheet::GetCells() + VUiGlyphSheet::kCellCount);
    static const std::vector<VNamedSpriteRect> pad(VXboxGlyphAtlas::GetCells(),
                                                   VXboxGlyphAtlas::GetCells() + VXboxGlyphAtlas::kCellCount);
    static const std::vector<VNamedSpriteRect> touchpad(VGlyphAtlas::GetCells(),
                                                        VGlyphAtlas::GetCells() + VGlyphAtlas::kCellCount);
    if (name == "ui")
        return &ui;
    if (name == "pad")
        return &pad;
    if (name == "touchpad")
        return &touchpad;
    return nullptr;
}

// Each line is handled in one of three modes: a row of a shape, a row drawn into the area, or a
// statement. The first error ends the run with the current line number and leaves out half drawn.
bool ParsePicture(const std::string& text, const std::string& fileName, Picture& out, std::string& error)
{
    out = Picture{};
    std::map<char, Colour> legend;
    std::vector<paltool::PaletteEntry> palette;
    int number = 0;
    auto fail = [&](const std::string& reason)
    {
        error = fileName + ":" + std::to_string(number) + ": " + reason;
        return false;
    };
    // Drawing statements work inside the current area: the whole picture or a named cell.
    Area area;
    std::map<std::string, Area> cells;
    std::map<std::string, std::vector<std::vector<Colour>>> shapes;
    std::string layoutName;
    const std::vector<VNamedSpriteRect>* layout = nullptr;
    // Coordinates are relative to the current area and are not checked here, so callers must keep
    // them inside it. With the area at (16, 8) in a picture 64 wide, set(2, 1) writes pixel 9 * 64
    // + 18 = 594.
    auto set = [&](int32_t x, int32_t y, const Colour& c)
    {
        const size_t at = static_cast<size_t>(area.y + y) * static_cast<size_t>(out.width) +
                          static_cast<size_t>(area.x + x);
        out.bgra[4 * at + 0] = c.b;
        out.bgra[4 * at + 1] = c.g;
        out.bgra[4 * at + 2] = c.r;
        out.bgra[4 * at + 3] = c.a;
        out.index[at] = c.index;
    };
    // Names the area for error messages; a cell that covers the whole picture is also called
    // "picture".
    auto areaName = [&]()
    {
        return std::string(
            area.x == 0 && area.y == 0 && area.w == out.width && area.h == out.height ? "picture" : "cell");
    };
    // Takes picture coordinates, unlike set, so callers add the origin of the area or cell
    // themselves.
    auto get = [&](int32_t x, int32_t y)
    {
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x);
        Colour c;
        c.b = out.bgra[4 * at + 0];
        c.g = out.bgra[4 * at + 1];
        c.r = out.bgra[4 * at + 2];
        c.a = out.bgra[4 * at + 3];
        c.index = out.index[at];
        return c;
    };
    // Tries a hex colour, then a palette index, then a palette name. Only the hex form works
    // without a palette.
    auto colourOf = [&](const std::string& word, Colour& c)
    {
        c = Colour{};
        if (!word.empty() && word[0] == '#' && (word.size() == 7 || word.size() == 9))
        {
            uint8_t v[4] = {0, 0, 0, 255};
            // Seven characters give three pairs and leave the preset alpha of 255; nine give a
            // fourth pair for the alpha.
            for (size_t k = 0; k + 1 < word.size(); k += 2)
            {
                const int hi = HexDigit(word[1 + k]);
                const int lo = HexDigit(word[2 + k]);
                if (hi < 0 || lo < 0)
                    return false;
                v[k / 2] = static_cast<uint8_t>(hi * 16 + lo);
            }
            c = {v[2], v[1], v[0], v[3], -1};
            // Gives a hex colour the index of the first named, opaque entry with the same bytes,
            // so that it can be used in an 8-bit picture. A transparent entry has to be given by
            // name or number to get its index.
            for (size_t k = 0; k < palette.size(); ++k)
            {
                const auto& e = palette[k];
                if (e.red == v[0] && e.green == v[1] && e.blue == v[2] && !e.name.empty() && v[3] == 255 &&
                    e.flags == 255)
                {
                    c.index = static_cast<int32_t>(k);
                    break;
                }
            }
            return true;
        }
        int32_t index = -1;
        // A number can also pick an entry that has no name. Names cannot start with a digit, so a
        // word is never both.
        if (!ParseInt(word, 0, 255, index))
        {
            for (size_t k = 0; k < palette.size(); ++k)
            {
                if (palette[k].name == word)
                    index = static_cast<int32_t>(k);
            }
        }
        if (index < 0 || palette.empty())
            return false;
        // The flags byte becomes the alpha, so entry 15 with its flags of 0 draws a clear pixel.
        const auto& e = palette[static_cast<size_t>(index)];
        c = {e.blue, e.green, e.red, e.flags, index};
        return true;
    };
    auto charColour = [&](const std::string& word, Colour& c)
    {
        // The count test has to come before the lookup, since indexing the map with an unknown
        // character would add it to the legend.
        if (word.size() != 1 || legend.count(word[0]) == 0)
            return false;
        c = legend[word[0]];
        return true;
    };

    std::istringstream lines(text);
    std::string line;
    bool inRows = false;
    std::string shapeName;
    int32_t rowX = 0, rowY = 0;
    while (std::getline(lines, line))
    {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Both row modes are handled before statements are parsed, so inside them '#' can be a
        // legend character instead of a comment. A line that is exactly "end" closes the block and
        // can never be a row.
        if (!shapeName.empty())
        {
            if (line == "end")
            {
                // The place statement reads the first row of a shape without a test, so a shape
                // must have at least one.
                if (shapes[shapeName].empty())
                    return fail("the shape \"" + shapeName + "\" has no rows");
                shapeName.clear();
                continue;
            }
            auto& rows = shapes[shapeName];
            if (!rows.empty() && rows[0].size() != line.size())
                return fail("the shape's rows differ in width");
            std::vector<Colour> row;
            for (char ch : line)
            {
                if (legend.count(ch) == 0)
                    return fail(std::string("character '") + ch + "' is not in the legend");
                row.push_back(legend[ch]);
            }
            // Reached for an empty first row; a later empty one already fails the width test.
            if (row.empty())
                return fail("a shape row is empty");
            rows.push_back(row);
            continue;
        }
        if (inRows)
        {
            if (line == "end")
            {
                inRows = false;
                continue;
            }
            // Tested before any pixel of the row is set, since set does not check. A shorter row
            // leaves the pixels to its right as they were, and an empty line skips one row.
            if (rowY >= area.h || rowX + static_cast<int32_t>(line.size()) > area.w)
                return fail("the row leaves the " + areaName());
            for (size_t k = 0; k < line.size(); ++k)
            {
                if (legend.count(line[k]) == 0)
                    return fail(std::string("character '") + line[k] + "' is not in the legend");
                set(rowX + static_cast<int32_t>(k), rowY, legend[line[k]]);
            }
            ++rowY;
            continue;
        }
        std::istringstream in(line);
        std::vector<std::string> w;
        for (std::string word; in >> word;)
            w.push_back(word);
        if (w.empty() || w[0][0] == '#')
            continue;
        const std::string& op = w[0];
        // Width 0 means that no size was given yet. The statements below rely on the pixel arrays
        // and the area that size sets up.
        if (op != "size" && out.width == 0)
            return fail("the first statement is \"size <width> <height>\"");
        if (op == "size")
        {
            if (out.width != 0)
                return fail("the size is given twice");
            if (w.size() != 3 || !ParseInt(w[1], 1, kMaxSide, out.width) ||
                !ParseInt(w[2], 1, kMaxSide, out.height))
                return fail("expected \"size <width> <height>\", each 1 to 4096");
            // The picture starts clear and with no palette index, so an 8-bit picture needs each
            // pixel drawn in a palette colour before it can be encoded.
            out.bgra.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4, 0);
            out.index.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), -1);
            area = {0, 0, out.width, out.height};
        }
        else if (op == "palette")
        {
            if (w.size() != 2)
                return fail("expected \"palette <file>\"");
            // The path is relative to the folder of the source file, not to the working directory.
            const std::string path = (std::filesystem::path(fileName).parent_path() / w[1]).string();
            std::vector<uint8_t> bytes;
            if (!platform::ReadWholeFile(path, bytes))
                return fail("cannot read the palette " + path);
            std::string palError;
            // The palette's error has its own file and line; fail puts the position in this script
            // in front of it.
            if (!paltool::ParsePaletteSource(std::string(bytes.begin(), bytes.end()), path, palette,
                                             palError))
                return fail(palError);
            out.palette.clear();
            // Stored red first, the reverse of the pixel order. The 256 entries of 4 bytes make
            // the 1024 that EncodePicture tests for.
            for (const auto& e : palette)
                out.palette.insert(out.palette.end(), {e.red, e.green, e.blue, e.flags});
        }
        else if (op == "bits")
        {
            if (w.size() != 2 || (w[1] != "8" && w[1] != "24" && w[1] != "32"))
                return fail("expected \"bits 8\", \"bits 24\" or \"bits 32\"");
            out.bits = std::stoi(w[1]);
        }
        else if (op == "legend")
        {
            Colour c;
            if (w.size() != 3 || w[1].size() != 1)
                return fail("expected \"legend <char> <colour>\"");
            // The colour is resolved at this point, so a hex colour given before the palette
            // statement keeps index -1 even if the palette contains it.
            if (!colourOf(w[2], c))
                return fail("\"" + w[2] + "\" is no palette name, index or #RRGGBB[AA]");
            if (legend.count(w[1][0]) != 0)
                return fail("'" + w[1] + "' is in the legend already");
            legend[w[1][0]] = c;
        }
        else if (op == "fill")
        {
            Colour c;
            if (w.size() != 2 || !charColour(w[1], c))
                return fail("expected \"fill <legend char>\"");
            for (int32_t y = 0; y < area.h; ++y)
                for (int32_t x = 0; x < area.w; ++x)
                    set(x, y, c);
        }
        else if (op == "rect")
        {
            int32_t x = 0, y = 0, rw = 0, rh = 0;
            Colour c;
            if (w.size() != 6 || !ParseInt(w[1], 0, kMaxSide, x) || !ParseInt(w[2], 0, kMaxSide, y) ||
                !ParseInt(w[3], 1, kMaxSide, rw) || !ParseInt(w[4], 1, kMaxSide, rh) || !charColour(w[5], c))
                return fail("expected \"rect <x> <y> <w> <h> <legend char>\"");
            // Each operand is at most 4096, so the sums cannot overflow.
            if (x + rw > area.w || y + rh > area.h)
                return fail("the rectangle leaves the " + areaName());
            for (int32_t yy = y; yy < y + rh; ++yy)
                for (int32_t xx = x; xx < x + rw; ++xx)
                    set(xx, yy, c);
        }
        else if (op == "noise")
        {
            int32_t seed = 0;
            if (w.size() != 3 || !ParseInt(w[1], 0, 999999999, seed))
                return fail("expected \"noise <seed> <legend chars>\"");
            std::vector<Colour> choices;
            // A character listed twice is chosen about twice as often: "aab" gives a two chances
            // in three.
            for (char ch : w[2])
            {
                if (legend.count(ch) == 0)
                    return fail(std::string("character '") + ch + "' is not in the legend");
                choices.push_back(legend[ch]);
            }
            // A new generator for each statement makes the result depend on this seed, these
            // characters and the area's size, not on noise drawn earlier.
            VMersenneTwister random(static_cast<uint32_t>(seed));
            for (int32_t y = 0; y < area.h; ++y)
                for (int32_t x = 0; x < area.w; ++x)
                    set(x, y, choices[random.Next() % choices.size()]);
        }
        else if (op == "rows")
        {
            if (w.size() != 3 || !ParseInt(w[1], 0, kMaxSide, rowX) || !ParseInt(w[2], 0, kMaxSide, rowY))
                return fail("expected \"rows <x> <y>\"");
            // The start position is relative to the area and is compared with it when the rows
            // arrive, not here.
            inRows = true;
        }
        else if (op == "scale")
        {
            int32_t n = 0;
            if (w.size() != 2 || !ParseInt(w[1], 1, 64, n) || out.width * n > kMaxSide ||
                out.height * n > kMaxSide)
                return fail("expected \"scale <n>\", the result at most 4096 a side");
            // The enlarged pixels go into a second picture because each source pixel is read n * n
            // times. Copying out first carries over the members that are not resized here, such as
            // bits and palette.
            Picture big = out;
            big.width = out.width * n;
            big.height = out.height * n;
            big.bgra.assign(static_cast<size_t>(big.width) * static_cast<size_t>(big.height) * 4, 0);
            big.index.assign(static_cast<size_t>(big.width) * static_cast<size_t>(big.height), -1);
            for (int32_t y = 0; y < big.height; ++y)
                for (int32_t x = 0; x < big.width; ++x)
                {
                    // Integer division repeats a pixel n times both ways: with n = 4, x from 4 to
                    // 7 reads column 1.
                    const size_t from = static_cast<size_t>(y / n) * static_cast<size_t>(out.width) +
                                        static_cast<size_t>(x / n);
                    const size_t to =
                        static_cast<size_t>(y) * static_cast<size_t>(big.width) + static_cast<size_t>(x);
                    for (int k = 0; k < 4; ++k)
                        big.bgra[4 * to + k] = out.bgra[4 * from + k];
                    big.index[to] = out.index[from];
                }
            out = std::move(big);
            // Cells and the area grow with the pixels, so later statements still reach the same
            // parts. Shapes are not enlarged: one defined earlier is placed at its old pixel size.
            for (auto& [name, cell] : cells)
                cell = {cell.x * n, cell.y * n, cell.w * n, cell.h * n};
            area = {area.x * n, area.y * n, area.w * n, area.h * n};
        }
        else if (op == "layout")
        {
            // Cells given earlier would not have been compared with the layout, so it has to come
            // before them.
            if (w.size() != 2 || !layoutName.empty() || !cells.empty())
                return fail("expected one \"layout ui|pad|touchpad\" before any cell");
            layout = FindLayout(w[1]);
            if (layout == nullptr)
                return fail("the layouts are \"ui\", \"pad\" and \"touchpad\"");
            // The layout holds fractions of the picture's size. Each product must be a whole
            // number, or the casts in the cell statement would cut it short: 0.125 gives 8 at
            // width 64 but 12.5 at width 100.
            for (const VNamedSpriteRect& c : *layout)
                for (float f :
                     {c.rect.u * static_cast<float>(out.width), c.rect.v * static_cast<float>(out.height),
                      c.rect.du * static_cast<float>(out.width), c.rect.dv * static_cast<float>(out.height)})
                    if (f != static_cast<float>(static_cast<int32_t>(f)))
                        return fail("a picture of " + std::to_string(out.width) + " x " +
                                    std::to_string(out.height) + " does not divide into the " + w[1] +
                                    " layout's cells");
            layoutName = w[1];
        }
        else if (op == "cell")
        {
            Area cell;
            if (w.size() != 2 && w.size() != 6)
                return fail("expected \"cell <name> [<x> <y> <w> <h>]\"");
            const bool given = w.size() == 6;
            if (given && (!ParseInt(w[2], 0, kMaxSide, cell.x) || !ParseInt(w[3], 0, kMaxSide, cell.y) ||
                          !ParseInt(w[4], 1, kMaxSide, cell.w) || !ParseInt(w[5], 1, kMaxSide, cell.h)))
                return fail("expected \"cell <name> [<x> <y> <w> <h>]\"");
            // With a layout the place comes from its table, and numbers in the script are only
            // compared with it. The fractions are applied to the current size, so this also holds
            // after a scale.
            if (layout != nullptr)
            {
                const VNamedSpriteRect* found = nullptr;
                for (const VNamedSpriteRect& c : *layout)
                    if (w[1] == c.name)
                        found = &c;
                if (found == nullptr)
                    return fail("the " + layoutName + " layout has no cell \"" + w[1] + "\"");
                const Area fixed{static_cast<int32_t>(found->rect.u * static_cast<float>(out.width)),
                                 static_cast<int32_t>(found->rect.v * static_cast<float>(out.height)),
                                 static_cast<int32_t>(found->rect.du * static_cast<float>(out.width)),
                                 static_cast<int32_t>(found->rect.dv * static_cast<float>(out.height))};
                if (given &&
                    (cell.x != fixed.x || cell.y != fixed.y || cell.w != fixed.w || cell.h != fixed.h))
                    return fail("the engine cuts \"" + w[1] + "\" at " + std::to_string(fixed.x) + " " +
                                std::to_string(fixed.y) + " " + std::to_string(fixed.w) + " " +
                                std::to_string(fixed.h));
                cell = fixed;
            }
            else if (!given)
            {
                // Without a layout, the first mention of a cell needs its four numbers; after that
                // the name alone selects it.
                if (cells.count(w[1]) == 0)
                    return fail("the cell \"" + w[1] + "\" has no place yet");
                cell = cells[w[1]];
            }
            // A cell cannot move, so from and place find the same pixels under its name. Numbers
            // are in current pixels: after "scale 2", a cell given as 8 0 8 8 has to be repeated
            // as 16 0 16 16.
            if (cells.count(w[1]) != 0 && given)
            {
                const Area& old = cells[w[1]];
                if (old.x != cell.x || old.y != cell.y || old.w != cell.w || old.h != cell.h)
                    return fail("the cell \"" + w[1] + "\" has another place already");
            }
            // Later statements test only against the area, so an area inside the picture is what
            // keeps set and get within the arrays.
            if (cell.x + cell.w > out.width || cell.y + cell.h > out.height)
                return fail("the cell leaves the picture");
            cells[w[1]] = cell;
            area = cell;
        }
        else if (op == "whole")
        {
            if (w.size() != 1)
                return fail("expected \"whole\"");
            area = {0, 0, out.width, out.height};
        }
        else if (op == "from")
        {
            if (w.size() != 2 || cells.count(w[1]) == 0)
                return fail("expected \"from <cell>\" naming a cell given before");
            const Area src = cells[w[1]];
            if (src.w != area.w || src.h != area.h)
                return fail("the cell \"" + w[1] + "\" is not the size of the " + areaName());
            // All pixels are read before the first is written, because the source cell and the
            // current area may overlap.
            std::vector<Colour> copy;
            for (int32_t y = 0; y < src.h; ++y)
                for (int32_t x = 0; x < src.w; ++x)
                    copy.push_back(get(src.x + x, src.y + y));
            for (int32_t y = 0; y < area.h; ++y)
                for (int32_t x = 0; x < area.w; ++x)
                    set(x, y, copy[static_cast<size_t>(y * area.w + x)]);
        }
        else if (op == "flip" || op == "shift")
        {
            int32_t dx = 0, dy = 0;
            const bool flip = op == "flip";
            if (flip ? (w.size() != 2 || (w[1] != "h" && w[1] != "v"))
                     : (w.size() != 3 || !ParseInt(w[1], -kMaxSide, kMaxSide, dx) ||
                        !ParseInt(w[2], -kMaxSide, kMaxSide, dy)))
                return fail(flip ? "expected \"flip h|v\"" : "expected \"shift <dx> <dy>\"");
            // The area is rearranged in place, so the old pixels are needed until the last one is
            // written.
            std::vector<Colour> copy;
            for (int32_t y = 0; y < area.h; ++y)
                for (int32_t x = 0; x < area.w; ++x)
                    copy.push_back(get(area.x + x, area.y + y));
            // Each target pixel looks up its source. With width 8 and dx = 3, x = 0 reads ((0 - 3)
            // % 8 + 8) % 8 = 5, so a positive dx moves the content right. The added width is
            // needed because % keeps the minus sign. Flipping with h reads column 7 - x.
            for (int32_t y = 0; y < area.h; ++y)
                for (int32_t x = 0; x < area.w; ++x)
                {
                    // Shifting wraps around the area, so nothing is lost.
                    int32_t fx =
                        flip ? (w[1] == "h" ? area.w - 1 - x : x) : ((x - dx) % area.w + area.w) % area.w;
                    int32_t fy =
                        flip ? (w[1] == "v" ? area.h - 1 - y : y) : ((y - dy) % area.h + area.h) % area.h;
                    set(x, y, copy[static_cast<size_t>(fy * area.w + fx)]);
                }
        }
        else if (op == "shape")
        {
            if (w.size() != 2 || shapes.count(w[1]) != 0)
                return fail("expected \"shape <new name>\" with its rows up to \"end\"");
            shapeName = w[1];
            // Creates the empty entry that the following lines fill; a non-empty shapeName is what
            // switches to that mode.
            shapes[shapeName];
        }
        else if (op == "place")
        {
            int32_t x = 0, y = 0;
            if (w.size() != 4 || !ParseInt(w[2], 0, kMaxSide, x) || !ParseInt(w[3], 0, kMaxSide, y) ||
                (shapes.count(w[1]) == 0 && cells.count(w[1]) == 0))
                return fail("expected \"place <shape or cell> <x> <y>\"");
            // Drawing goes through a copy, so a cell placed over part of itself still reads its
            // old pixels. A shape wins over a cell of the same name. Alpha is not blended: a
            // half-clear pixel replaces the one below together with its alpha.
            std::vector<std::vector<Colour>> stamp;
            if (shapes.count(w[1]) != 0)
                stamp = shapes[w[1]];
            else
            {
                const Area src = cells[w[1]];
                for (int32_t yy = 0; yy < src.h; ++yy)
                {
                    stamp.emplace_back();
                    for (int32_t xx = 0; xx < src.w; ++xx)
                        stamp.back().push_back(get(src.x + xx, src.y + yy));
                }
            }
            // The first row's width stands for the whole stamp, as its rows are equally wide.
            if (x + static_cast<int32_t>(stamp[0].size()) > area.w ||
                y + static_cast<int32_t>(stamp.size()) > area.h)
                return fail("\"" + w[1] + "\" placed there leaves the " + areaName());
            // Clear pixels of the stamp leave what is below.
            for (size_t yy = 0; yy < stamp.size(); ++yy)
                for (size_t xx = 0; xx < stamp[yy].size(); ++xx)
                    if (stamp[yy][xx].a != 0)
                        set(x + static_cast<int32_t>(xx), y + static_cast<int32_t>(yy), stamp[yy][xx]);
        }
        else if (op == "grid")
        {
            int32_t step = 0;
            Colour c;
            if (w.size() != 3 || !ParseInt(w[1], 1, kMaxSide, step) || !charColour(w[2], c))
                return fail("expected \"grid <step> <legend char>\"");
            // Lines start at the left and top edges: step 8 in an area 32 wide draws columns 0, 8,
            // 16 and 24, and none at the right edge.
            for (int32_t y = 0; y < area.h; ++y)
                for (int32_t x = 0; x < area.w; ++x)
                    if (x % step == 0 || y % step == 0)
                        set(x, y, c);
        }
        else if (op == "gradient")
        {
            Colour c0, c1;
            if (w.size() != 4 || (w[1] != "h" && w[1] != "v" && w[1] != "d") || !charColour(w[2], c0) ||
                !charColour(w[3], c1))
                return fail("expected \"gradient h|v|d <legend char> <legend char>\"");
            // The distance from the first pixel to the last, so both end colours are reached
            // exactly. On the diagonal it is (w - 1) + (h - 1), which is 10 for an area of 8 x 4.
            const int32_t span = w[1] == "h" ? area.w - 1 : w[1] == "v" ? area.h - 1 : area.w + area.h - 2;
            for (int32_t y = 0; y < area.h; ++y)
                for (int32_t x = 0; x < area.w; ++x)
                {
                    const int32_t at = w[1] == "h" ? x : w[1] == "v" ? y : x + y;
                    // Whole-number steps, rounded, so every build gives the same bytes.
                    auto mix = [&](uint8_t a, uint8_t b)
                    {
                        // With a single pixel along the direction the span is 0, and dividing by
                        // it is avoided by taking the first colour.
                        if (span == 0)
                            return a;
                        // Adding half the span rounds to the nearest step: from 0 to 255 over a
                        // span of 7, step 4 gives (1020 + 3) / 7 = 146.
                        return static_cast<uint8_t>((a * (span - at) + b * at + span / 2) / span);
                    };
                    Colour c{mix(c0.b, c1.b), mix(c0.g, c1.g), mix(c0.r, c1.r), mix(c0.a, c1.a), -1};
                    // A mixed colour has no palette index. In an 8-bit picture a gradient between
                    // two different entries therefore fails in EncodePicture.
                    if (c0.index == c1.index)
                        c.index = c0.index;
                    set(x, y, c);
                }
        }
        else
        {
            return fail("unknown statement \"" + op + "\"");
        }
    }
    if (inRows || !shapeName.empty())
        return fail("the rows have no \"end\"");
    // A cell counts as drawn once a cell statement has selected it; its pixels are not looked at.
    if (layout != nullptr)
        for (const VNamedSpriteRect& c : *layout)
            if (cells.count(c.name) == 0)
                return fail("the " + layoutName + " layout's cell \"" + c.name + "\" is not drawn");
    // Reached when the text holds only blank lines and comments, since any other statement without
    // a size has already failed.
    if (out.width == 0)
        return fail("no \"size\"");
    return true;
}

// DDS takes the colour bytes as they are and ignores bits and palette; BMP goes through a VImage
// with the script's bit depth. On failure bytes stays empty.
bool EncodePicture(const Picture& p, const std::string& outputName, std::vector<uint8_t>& bytes,
                   std::string& error)
{
    bytes.clear();
    if (EndsWith(outputName, ".dds"))
    {
        bytes.insert(bytes.end(), {'D', 'D', 'S', ' '});
        // The header size without the four magic bytes: 28 bytes up to the mip count, 44 reserved,
        // 32 for the pixel format and 20 for the caps. The pixels therefore start at byte 128.
        Put32(bytes, 124);
        Put32(bytes, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000);
        Put32(bytes, static_cast<uint32_t>(p.height));
        Put32(bytes, static_cast<uint32_t>(p.width));
        // The length of a row in bytes, four for each pixel and no padding, which is how bgra is
        // laid out.
        Put32(bytes, static_cast<uint32_t>(p.width) * 4);
        Put32(bytes, 0); // depth
        Put32(bytes, 0); // mip count
        for (int k = 0; k < 11; ++k)
            Put32(bytes, 0);
        Put32(bytes, 32);
        Put32(bytes, 0x40 | 0x1);
        Put32(bytes, 0);
        Put32(bytes, 32);
        // The masks for red, green, blue and alpha. In a little-endian 32-bit value they put the
        // bytes in the order b, g, r, a, so Picture::bgra can be appended unchanged, top row
        // first.
        Put32(bytes, 0x00FF0000);
        Put32(bytes, 0x0000FF00);
        Put32(bytes, 0x000000FF);
        Put32(bytes, 0xFF000000);
        Put32(bytes, 0x1000);
        for (int k = 0; k < 4; ++k)
            Put32(bytes, 0);
        bytes.insert(bytes.end(), p.bgra.begin(), p.bgra.end());
        return true;
    }
    if (!EndsWith(outputName, ".bmp"))
    {
        error = "the output is neither .bmp nor .dds: " + outputName;
        return false;
    }
    VImage image;
    image.Create(p.width, p.height, p.bits / 8, p.bits);
    if (p.bits == 8)
    {
        // The loop below reads 256 entries of four bytes without a further test.
        if (p.palette.size() != 1024)
        {
            error = "an 8-bit picture needs a palette";
            return false;
        }
        for (size_t k = 0; k < 256; ++k)
        {
            // Red and blue change places because the picture stores red first and the image blue
            // first. The fourth byte is written as 0, so the flags, and with them the
            // transparency, do not reach the BMP.
            image.palette[4 * k + 0] = p.palette[4 * k + 2];
            image.palette[4 * k + 1] = p.palette[4 * k + 1];
            image.palette[4 * k + 2] = p.palette[4 * k + 0];
            image.palette[4 * k + 3] = 0;
        }
    }
    for (int32_t y = 0; y < p.height; ++y)
    {
        for (int32_t x = 0; x < p.width; ++x)
        {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x);
            if (p.bits == 8)
            {
                // Free colours, mixed gradient colours and pixels that were never drawn have index
                // -1, which has no byte to stand for it.
                if (p.index[at] < 0)
                {
                    error = "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                            ") of an 8-bit picture is not a palette colour";
                    return false;
                }
                // Index bytes go straight into the rows, bottom row first: in a picture 16 high, y
                // = 0 lands in row 15. The offset uses the image's stride, not the picture's
                // width.
                image.rows[static_cast<size_t>(p.height - y - 1) * static_cast<size_t>(image.stride) +
                           static_cast<size_t>(x)] = static_cast<uint8_t>(p.index[at]);
                continue;
            }
            const uint8_t* c = &p.bgra[4 * at];
            // Packs the bytes b, g, r, a into one value with alpha at the top and blue at the
            // bottom.
            image.SetPixel(x, y,
                           (uint32_t(c[3]) << 24) | (uint32_t(c[2]) << 16) | (uint32_t(c[1]) << 8) | c[0]);
        }
    }
    bytes = image.SaveBMPToMemory();
    return true;
}

const char* Usage()
{
    return "usage: pix <source.txt> <output.bmp|output.dds>\n";
}

// The result is complete in memory before the write, so an error in the script leaves an existing
// output file as it was. Returns 2 for a wrong number of arguments, 1 for any other failure and 0
// for success.
int RunPix(const std::vector<std::string>& args, std::string& err)
{
    if (args.size() != 2)
    {
        err = Usage();
        return 2;
    }
    // A non-empty answer is the reason for refusing and ends the run before the source is read.
    const std::string refusal = toolfiles::RefuseOverwrite(args[1], {args[0]});
    if (!refusal.empty())
    {
        err = "pix: " + refusal + "\n";
        return 1;
    }
    std::vector<uint8_t> source;
    if (!platform::ReadWholeFile(args[0], source))
    {
        err = "pix: cannot read " + args[0] + "\n";
        return 1;
    }
    Picture picture;
    std::string error;
    std::vector<uint8_t> bytes;
    // The output name is looked at only after the script has parsed, so a mistake in the script is
    // reported before a wrong extension.
    if (!ParsePicture(std::string(source.begin(), source.end()), args[0], picture, error) ||
        !EncodePicture(picture, args[1], bytes, error))
    {
        err = error + "\n";
        return 1;
    }
    if (!platform::WriteWholeFile(args[1], bytes.data(), bytes.size()))
    {
        err = "pix: cannot write " + args[1] + "\n";
        return 1;
    }
    return 0;
}

} // namespace pixtool
