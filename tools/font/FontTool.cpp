// The font tool's operations.
#include "font/FontTool.h"

#include "common/ToolFiles.h"

#include "pix/PixTool.h"
#include "platform/Files.h"
#include "renderer/DdsReader.h"
#include "renderer/VImage.h"

#include <cstring>
#include <map>
#include <sstream>

namespace fonttool
{

namespace
{

// Turns a text description of glyphs into a binary glyph file and a matching 32-bit sheet, and can
// draw sample lines from such a pair into a bitmap. RunFont chooses between the two jobs, refuses
// outputs that are also inputs, and does the file reading and writing. When building, ParseFont
// fills a FontSource and BuildFont packs it, relying without further tests on the row counts and
// widths ParseFont enforced. DrawSample goes the other way and turns the stored sheet fractions
// back into pixels. Results stay in memory until the whole job has succeeded, so a bad source
// leaves existing output files alone.
constexpr int32_t kMaxSide = 4096;
constexpr uint32_t kVersion = 1;

// Accepts a whole word as a decimal number within low and high, both included. On failure out
// keeps its old value.
bool ParseInt(const std::string& word, int32_t low, int32_t high, int32_t& out)
{
    // Nine characters hold at most 999999999, so the value fits an int32_t even where long is 32
    // bits wide.
    if (word.empty() || word.size() > 9)
        return false;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    // end must have moved and must stand at the terminator, so "x" and "12x" both fail.
    if (end == word.c_str() || *end != 0 || v < low || v > high)
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

// Takes a single printable ASCII character as itself, or "U+" with exactly four upper-case hex
// digits. A space cannot be a word of its own, so it has to be written U+0020.
bool ParseCode(const std::string& word, uint16_t& code)
{
    if (word.size() == 1 && word[0] > 32 && word[0] < 127)
    {
        code = static_cast<uint16_t>(word[0]);
        return true;
    }
    if (word.size() != 6 || word[0] != 'U' || word[1] != '+')
        return false;
    uint32_t v = 0;
    for (size_t k = 2; k < 6; ++k)
    {
        const char c = word[k];
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0)
            return false;
        // For U+00E9 the last two digits give 14 and then 14 * 16 + 9 = 233. Four digits cannot
        // exceed 65535, so the cast below loses nothing.
        v = v * 16 + static_cast<uint32_t>(d);
    }
    code = static_cast<uint16_t>(v);
    return true;
}

// Appends the low byte first whatever the host's byte order: 0x01020304 goes out as 04 03 02 01.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

void PutFloat(std::vector<uint8_t>& out, float f)
{
    uint32_t bits = 0;
    // Copying the bytes gets the float's bit pattern without breaking the aliasing rules, as a
    // pointer cast would.
    std::memcpy(&bits, &f, sizeof bits);
    Put32(out, bits);
}

std::string CodeName(uint16_t code)
{
    static const char* digits = "0123456789ABCDEF";
    std::string s = "U+";
    // Takes the four hex digits from the top down, so leading zeros are kept: 233 becomes
    // "U+00E9".
    for (int shift = 12; shift >= 0; shift -= 4)
        s += digits[(code >> shift) & 15];
    return s;
}

// Splits sample text into glyph codes. One-byte and two-byte UTF-8 forms are decoded; a byte that
// does not start a two-byte pair is passed on as a code of its own.
std::vector<uint16_t> Codes(const std::string& text)
{
    std::vector<uint16_t> codes;
    for (size_t k = 0; k < text.size(); ++k)
    {
        const auto c = static_cast<unsigned char>(text[k]);
        if ((c & 0xE0) == 0xC0 && k + 1 < text.size())
        {
            // The lead byte gives five bits and the next byte six: C3 A9 becomes (3 << 6) | 0x29 =
            // 233.
            codes.push_back(
                static_cast<uint16_t>(((c & 0x1F) << 6) | (static_cast<unsigned char>(text[k + 1]) & 0x3F)));
            ++k;
        }
        else
        {
            codes.push_back(c);
        }
    }
    return codes;
}

} // namespace

// Reads line by line in two states: while rowsWanted is above zero a line is a glyph row,
// otherwise it is a statement. The first fault ends the parse, and out then holds whatever was
// read so far.
bool ParseFont(const std::string& text, const std::string& fileName, FontSource& out, std::string& error)
{
    out = FontSource{};
    std::map<uint16_t, int> firstLine;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    int32_t rowsWanted = 0;
    // Reads number when called, so the message names the line being parsed, or the last line once
    // the loop is over.
    auto fail = [&](const std::string& reason)
    {
        error = fileName + ":" + std::to_string(number) + ": " + reason;
        return false;
    };
    while (std::getline(lines, line))
    {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // This test comes before the one for comments, because a row may well start with '#',
        // which is ink here. A blank line inside a glyph is an error for the same reason.
        if (rowsWanted > 0)
        {
            GlyphSource& glyph = out.glyphs.back();
            if (line.empty() || line.find_first_not_of("#.") != std::string::npos)
                return fail("a glyph row holds only '#' and '.'; " + CodeName(glyph.code) + " needs " +
                            std::to_string(out.lineHeight) + " rows");
            // The first row fixes the glyph's width, and since empty rows are refused above, a
            // parsed glyph is at least one pixel wide.
            if (glyph.rows.empty())
                glyph.width = static_cast<int32_t>(line.size());
            else if (static_cast<int32_t>(line.size()) != glyph.width)
                return fail("the row is " + std::to_string(line.size()) + " wide, the glyph's first row " +
                            std::to_string(glyph.width));
            glyph.rows.push_back(line);
            --rowsWanted;
            continue;
        }
        std::istringstream in(line);
        std::vector<std::string> w;
        for (std::string word; in >> word;)
            w.push_back(word);
        // Looks at the first word alone, so "glyph #" still defines the '#' glyph.
        if (w.empty() || w[0][0] == '#')
            continue;
        // A glyph takes its row count from the line height, so that must be known before any
        // glyph. Zero serves as "not given yet", which is why the accepted range starts at 1.
        if (w[0] != "line" && out.lineHeight == 0)
            return fail("the first statement is \"line <height>\"");
        if (w[0] == "line")
        {
            if (out.lineHeight != 0)
                return fail("the line height is given twice");
            if (w.size() != 2 || !ParseInt(w[1], 1, 256, out.lineHeight))
                return fail("expected \"line <height>\", 1 to 256");
        }
        else if (w[0] == "sheet")
        {
            if (w.size() != 3 || !ParseInt(w[1], 1, kMaxSide, out.sheetWidth) ||
                !ParseInt(w[2], 1, kMaxSide, out.sheetHeight))
                return fail("expected \"sheet <width> <height>\", each 1 to 4096");
        }
        else if (w[0] == "glyph")
        {
            GlyphSource glyph;
            // The keyword and the character make two words and a bearing adds two more, so an odd
            // count means a name without its number, as in "glyph A left".
            if (w.size() < 2 || w.size() % 2 != 0 || !ParseCode(w[1], glyph.code))
                return fail("expected \"glyph <char>|U+XXXX [left <n>] [right <n>]\"");
            for (size_t k = 2; k + 1 < w.size(); k += 2)
            {
                int32_t v = 0;
                if (!ParseInt(w[k + 1], -64, 64, v) || (w[k] != "left" && w[k] != "right"))
                    return fail("a bearing is \"left <n>\" or \"right <n>\", -64 to 64");
                (w[k] == "left" ? glyph.left : glyph.right) = v;
            }
            // Checked by code and not by spelling, so "A" and "U+0041" count as the same glyph.
            if (firstLine.count(glyph.code) != 0)
                return fail("glyph " + CodeName(glyph.code) + " is given twice, first on line " +
                            std::to_string(firstLine[glyph.code]));
            firstLine[glyph.code] = number;
            out.glyphs.push_back(glyph);
            // Switches the loop to row reading: the next lineHeight lines belong to this glyph.
            rowsWanted = out.lineHeight;
        }
        else
        {
            return fail("unknown statement \"" + w[0] + "\"");
        }
    }
    // The text ended inside a glyph. BuildFont indexes lineHeight rows without a test, so a short
    // glyph must not get through.
    if (rowsWanted > 0)
        return fail("glyph " + CodeName(out.glyphs.back().code) + " lacks " + std::to_string(rowsWanted) +
                    " rows");
    if (out.lineHeight == 0)
        return fail("no \"line\"");
    if (out.sheetWidth == 0)
        return fail("no \"sheet\"");
    if (out.glyphs.empty())
        return fail("no glyphs");
    return true;
}

// Places the glyphs in source order and, in the same pass, writes their ink to the picture and
// their records to glyphFile. When a glyph does not fit, glyphFile is left partly filled and sheet
// is not touched.
bool BuildFont(const FontSource& font, std::vector<uint8_t>& glyphFile, std::vector<uint8_t>& sheet,
               std::string& error)
{
    pixtool::Picture picture;
    picture.width = font.sheetWidth;
    picture.height = font.sheetHeight;
    picture.bits = 32;
    const size_t pixels = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    picture.index.assign(pixels, -1);
    // Clear pixels are white without cover, so filtering keeps the glyphs' edges white.
    picture.bgra.assign(pixels * 4, 0xFF);
    for (size_t k = 0; k < pixels; ++k)
        picture.bgra[4 * k + 3] = 0;

    glyphFile.clear();
    glyphFile.insert(glyphFile.end(), {'f', 'o', 'n', 't'});
    Put32(glyphFile, kVersion);
    Put32(glyphFile, static_cast<uint32_t>(font.glyphs.size()));
    Put32(glyphFile, static_cast<uint32_t>(font.lineHeight));
    // The line height just written takes the first four bytes of a block of kGlyphMetricsBytes;
    // zeros fill the rest, so the glyph records start at a fixed offset.
    glyphFile.insert(glyphFile.end(), kGlyphMetricsBytes - 4, 0);

    // x and y are the top left pixel of the next glyph. Starting at 1 and stepping one past each
    // glyph and row leaves a clear pixel between neighbours, which filtering could otherwise
    // blend.
    int32_t x = 1, y = 1;
    const float sheetW = static_cast<float>(font.sheetWidth);
    const float sheetH = static_cast<float>(font.sheetHeight);
    for (const GlyphSource& glyph : font.glyphs)
    {
        // The extra 1 keeps the clear pixel at the right edge. On a sheet 16 wide, glyphs 6 wide
        // go to x = 1 and x = 8; at x = 15 the sum is 22, so the third starts a new row.
        if (x + glyph.width + 1 > font.sheetWidth)
        {
            x = 1;
            y += font.lineHeight + 1;
        }
        // The width is tested again after the wrap, because a glyph wider than the sheet does not
        // fit in a fresh row either.
        if (x + glyph.width + 1 > font.sheetWidth || y + font.lineHeight + 1 > font.sheetHeight)
        {
            error = "the glyphs do not fit a sheet of " + std::to_string(font.sheetWidth) + " x " +
                    std::to_string(font.sheetHeight) + " (at " + CodeName(glyph.code) + ")";
            return false;
        }
        // Sets the alpha byte alone, since the colour is already white across the sheet.
        for (int32_t r = 0; r < font.lineHeight; ++r)
            for (int32_t c = 0; c < glyph.width; ++c)
                if (glyph.rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == '#')
                    picture.bgra[4 * (static_cast<size_t>(y + r) * static_cast<size_t>(picture.width) +
                                      static_cast<size_t>(x + c)) +
                                 3] = 0xFF;
        // A record is the code in two bytes, then the width, the left, top, right and bottom edges
        // as fractions of the sheet, and the two bearings, four bytes each: 30 bytes, in this
        // order.
        glyphFile.push_back(static_cast<uint8_t>(glyph.code));
        glyphFile.push_back(static_cast<uint8_t>(glyph.code >> 8));
        Put32(glyphFile, static_cast<uint32_t>(glyph.width));
        // Edges are divided by the sheet's size: x = 8 on a sheet 16 wide is stored as 0.5.
        PutFloat(glyphFile, static_cast<float>(x) / sheetW);
        PutFloat(glyphFile, static_cast<float>(y) / sheetH);
        PutFloat(glyphFile, static_cast<float>(x + glyph.width) / sheetW);
        PutFloat(glyphFile, static_cast<float>(y + font.lineHeight) / sheetH);
        // A negative bearing goes out in two's complement, so -1 becomes four FF bytes.
        Put32(glyphFile, static_cast<uint32_t>(glyph.left));
        Put32(glyphFile, static_cast<uint32_t>(glyph.right));
        x += glyph.width + 1;
    }
    return pixtool::EncodePicture(picture, "sheet.dds", sheet, error);
}

// Works in two passes over the text: the first finds the widest line to size the picture, the
// second copies ink pixel by pixel, enlarged by scale. Both must advance the pen alike, or text
// would run past the picture. Characters the font lacks are skipped and take no room.
bool DrawSample(const GlyphFile& glyphs, const std::vector<uint8_t>& sheet,
                const std::vector<std::string>& lines, int32_t scale, std::vector<uint8_t>& bmp,
                std::string& error)
{
    DdsImage dds;
    if (!ReadDds(sheet.data(), sheet.size(), dds, error))
        return false;
    // The drawing loop steps four bytes a pixel through the first level and reads the fourth as
    // cover, so another layout would be misread.
    if (dds.sourceBytesPerPixel != 4 || dds.levelData.empty())
    {
        error = "the sheet is not an uncompressed 32-bit picture";
        return false;
    }
    const int32_t line = glyphs.lineHeight;
    if (line < 1 || line > 256 || scale < 1 || scale > 16)
    {
        error = "the line height or the scale is out of range";
        return false;
    }
    // Pen advance as text layout takes it: left bearing, width, right bearing.
    int32_t widest = 1;
    for (const std::string& text : lines)
    {
        float pen = 0.0f;
        for (uint16_t c : Codes(text))
            if (const auto* node = glyphs.glyphs.Find(c))
                pen += node->value.leftBearing + node->value.width + node->value.rightBearing;
        widest = std::max(widest, static_cast<int32_t>(pen));
    }
    const int32_t margin = 4;
    // The margin is in glyph pixels and grows with the scale: a widest line of 40 at scale 3 gives
    // (40 + 8) * 3 = 144.
    const int32_t width = (widest + 2 * margin) * scale;
    const int32_t height = (line * static_cast<int32_t>(lines.size()) + 2 * margin) * scale;
    if (width > kMaxSide || height > kMaxSide)
    {
        error = "the sample is too large";
        return false;
    }
    VImage image;
    image.Create(width, height, 3, 24);
    for (int32_t yy = 0; yy < height; ++yy)
        for (int32_t xx = 0; xx < width; ++xx)
            image.SetPixel(xx, yy, 0xFF202830);
    const uint8_t* texels = dds.levelData[0];
    for (size_t n = 0; n < lines.size(); ++n)
    {
        float pen = 0.0f;
        for (uint16_t c : Codes(lines[n]))
        {
            const auto* node = glyphs.glyphs.Find(c);
            if (node == nullptr)
                continue;
            const VGlyph& g = node->value;
            // Undoes BuildFont's division. Adding a half rounds to the nearest pixel, so a product
            // of 7.9999 still lands on 8 and not on 7.
            const int32_t u0 = static_cast<int32_t>(g.uLeft * static_cast<float>(dds.width) + 0.5f);
            const int32_t v0 = static_cast<int32_t>(g.vTop * static_cast<float>(dds.height) + 0.5f);
            const int32_t left = static_cast<int32_t>(pen + g.leftBearing);
            for (int32_t r = 0; r < line; ++r)
                for (int32_t col = 0; col < static_cast<int32_t>(g.width); ++col)
                {
                    const int32_t sx = u0 + col, sy = v0 + r;
                    // The glyph file and the sheet are separate inputs and may not match, so
                    // positions outside the sheet are skipped.
                    if (sx < 0 || sy < 0 || sx >= dds.width || sy >= dds.height)
                        continue;
                    // The sample has no blending: a pixel at least half covered is drawn as full
                    // ink and the rest keeps the ground.
                    if (texels[4 * (static_cast<size_t>(sy) * static_cast<size_t>(dds.width) +
                                    static_cast<size_t>(sx)) +
                               3] < 128)
                        continue;
                    const int32_t px = (margin + left + col) * scale;
                    const int32_t py = (margin + static_cast<int32_t>(n) * line + r) * scale;
                    // One sheet pixel becomes a square of scale by scale. Negative bearings can
                    // push it past either side: a left bearing of -5 at the line's start gives (4
                    // - 5) * 3 = -3. Rows stay within the height by construction, so y needs no
                    // test.
                    for (int32_t a = 0; a < scale; ++a)
                        for (int32_t b = 0; b < scale; ++b)
                            if (px + b >= 0 && px + b < width)
                                image.SetPixel(px + b, py + a, 0xFFFFFFFF);
                }
            pen += g.leftBearing + g.width + g.rightBearing;
        }
    }
    bmp = image.SaveBMPToMemory();
    return true;
}

const char* Usage()
{
    return "usage: font <source> <output.uv>\n       font --sample <file.uv> <file.dds> <output.bmp> <line>...\n";
}

// Returns 0 when done, 1 when a file or its content fails, and 2 with the usage text when the
// arguments do not fit either form.
int RunFont(const std::vector<std::string>& args, std::string& err)
{
    std::string error;
    if (args.size() >= 5 && args[0] == "--sample")
    {
        // Comes before any reading or writing, so a refused command changes nothing.
        const std::string refusal = toolfiles::RefuseOverwrite(args[3], {args[1], args[2]});
        if (!refusal.empty())
        {
            err = "font: " + refusal + "\n";
            return 1;
        }
        std::vector<uint8_t> uv, dds, bmp;
        GlyphFile glyphs;
        if (!platform::ReadWholeFile(args[1], uv) || !platform::ReadWholeFile(args[2], dds))
        {
            err = "font: cannot read " + args[1] + " or " + args[2] + "\n";
            return 1;
        }
        // The words from the fifth on are the text, one line of the sample each, drawn at three
        // times the size.
        if (!ReadGlyphFile(uv.data(), uv.size(), glyphs, error) ||
            !DrawSample(glyphs, dds, std::vector<std::string>(args.begin() + 4, args.end()), 3, bmp, error))
        {
            err = "font: " + error + "\n";
            return 1;
        }
        if (!platform::WriteWholeFile(args[3], bmp.data(), bmp.size()))
        {
            err = "font: cannot write " + args[3] + "\n";
            return 1;
        }
        return 0;
    }
    // At least four characters means something stands before ".uv", and that stem also names the
    // sheet: "a.uv" goes with "a.dds".
    if (args.size() != 2 || args[1].size() < 4 || args[1].substr(args[1].size() - 3) != ".uv")
    {
        err = Usage();
        return 2;
    }
    std::string refusal = toolfiles::RefuseOverwrite(args[1], {args[0]});
    if (refusal.empty())
    {
        // The sheet's name is derived and does not appear on the command line, so it needs its own
        // check against the source.
        refusal = toolfiles::RefuseOverwrite(args[1].substr(0, args[1].size() - 3) + ".dds", {args[0]});
    }
    if (!refusal.empty())
    {
        err = "font: " + refusal + "\n";
        return 1;
    }
    std::vector<uint8_t> source, glyphFile, sheet;
    if (!platform::ReadWholeFile(args[0], source))
    {
        err = "font: cannot read " + args[0] + "\n";
        return 1;
    }
    FontSource font;
    if (!ParseFont(std::string(source.begin(), source.end()), args[0], font, error) ||
        !BuildFont(font, glyphFile, sheet, error))
    {
        // No "font: " prefix here, since ParseFont's messages already start with the file and
        // line.
        err = error + "\n";
        return 1;
    }
    const std::string sheetName = args[1].substr(0, args[1].size() - 3) + ".dds";
    if (!platform::WriteWholeFile(args[1], glyphFile.data(), glyphFile.size()) ||
        !platform::WriteWholeFile(sheetName, sheet.data(), sheet.size()))
    {
        err = "font: cannot write " + args[1] + " or " + sheetName + "\n";
        return 1;
    }
    return 0;
}

} // namespace fonttool
