// The swatch tool's text form.
#include "swatch/SwatchText.h"

#include "worldfiles/SwatchFile.h"
#include "worldtext/WorldText.h"

#include <vector>

namespace swatchtool
{

namespace
{

using worldtext::Line;

// Turns the text of a swatch source into a SwatchSource, then checks it against the real size of
// its sheet. ParseSwatchText splits the text into lines and runs a Parser over them; Run picks a
// handler by a line's first word, and the block handlers move the shared line index past their own
// "end". The first failure puts its reason in the caller's error string and comes back as false
// through every level. FitToSheet has to follow the parse, since tile positions get their upper
// limit only once the sheet's columns and rows are known.
VString Outside(const std::string& text)
{
    return VString::FromOutside(text.data(), text.size());
}

// Holds references to the file name, the result and the error text, so all three must outlive it.
// Handlers fill the result as they go, so a failed Run can leave it half filled; ParseSwatchText
// clears it then.
class Parser
{
public:
    Parser(const std::string& file, SwatchSource& out, std::string& error) : mFile(file), mOut(out), mError(error) {}

    bool Run(const std::vector<Line>& lines)
    {
        if (lines.empty())
        {
            return Fail(mFile + ":1: the source holds nothing");
        }
        std::size_t i = 0;
        while (i < lines.size())
        {
            const Line& line = lines[i];
            // Needs at least one word in each line that SplitLines hands over.
            const std::string& word = line.words[0];
            bool ok = false;
            if (word == "sheet")
            {
                // A sheet is a single line, so the index moves here. The block handlers take the
                // index by reference and move it themselves, by one line at least, which keeps the
                // loop going forward.
                ok = Sheet(line);
                ++i;
            }
            else if (word == "collision")
            {
                ok = Collision(lines, i);
            }
            else if (word == "animation")
            {
                ok = Animation(lines, i);
            }
            else if (word == "custom")
            {
                ok = Custom(lines, i);
            }
            else
            {
                ok = Fail(At(line) + "unknown statement \"" + word + "\"");
            }
            if (!ok)
            {
                return false;
            }
        }
        return true;
    }

private:
    // Returns false so that a handler can store the reason and leave in one statement.
    bool Fail(const std::string& reason)
    {
        mError = reason;
        return false;
    }

    std::string At(const Line& line) const { return worldtext::At(mFile, line); }

    // Counts the bytes of the source text before the conversion; a name of exactly kMaxNameLength
    // bytes still passes. On failure out keeps its old value.
    bool Name(const std::string& text, const Line& line, VString& out)
    {
        if (text.size() > SwatchFile::kMaxNameLength)
        {
            return Fail(At(line) + "the name is longer than " + std::to_string(SwatchFile::kMaxNameLength) + " bytes");
        }
        out = Outside(text);
        return true;
    }

    bool Sheet(const Line& line)
    {
        // An empty file name is refused because an empty sheet string means that no sheet was
        // given, both in the test for a second sheet below and in RunSwatch.
        if (line.words.size() != 2 || line.words[1].empty())
        {
            return Fail(At(line) + "write \"sheet <file>\"");
        }
        if (!mOut.sheet.empty())
        {
            return Fail(At(line) + "the sheet is given twice");
        }
        mOut.sheet = line.words[1];
        // Kept for the messages of RunSwatch and FitToSheet, which run when the split lines are
        // gone.
        mOut.sheetLine = line.number;
        return true;
    }

    // Collects the rows as written, then turns them into the column-major grid. The index enters
    // at the "collision" line and leaves just past "end".
    bool Collision(const std::vector<Line>& lines, std::size_t& i)
    {
        const Line& head = lines[i++];
        if (head.words.size() != 1)
        {
            return Fail(At(head) + "\"collision\" stands alone; its rows follow");
        }
        // A flag marks the grid as given because its size can't: "collision" followed directly by
        // "end" is accepted here and gives 0 x 0.
        if (mOut.collisionGiven)
        {
            return Fail(At(head) + "the collision grid is given twice");
        }
        mOut.collisionGiven = true;
        std::vector<std::vector<uint8_t>> rows;
        while (true)
        {
            if (i >= lines.size())
            {
                return Fail(At(head) + "the grid has no \"end\"");
            }
            const Line& line = lines[i++];
            // A row of one column is also a single word, but "end" is not a number, so the two
            // can't be confused.
            if (line.words.size() == 1 && line.words[0] == "end")
            {
                break;
            }
            // The first row sets the width that each later row must match.
            if (!rows.empty() && line.words.size() != rows[0].size())
            {
                return Fail(At(line) + "the row has " + std::to_string(line.words.size()) + " kinds; the first had " +
                            std::to_string(rows[0].size()));
            }
            // Tested before the row is stored, so a grid of exactly kMaxGridSide rows passes and
            // the row after that fails.
            if (rows.size() >= static_cast<std::size_t>(SwatchFile::kMaxGridSide) ||
                line.words.size() > static_cast<std::size_t>(SwatchFile::kMaxGridSide))
            {
                return Fail(At(line) + "the grid is larger than " + std::to_string(SwatchFile::kMaxGridSide) + " tiles");
            }
            std::vector<uint8_t> row;
            for (const std::string& word : line.words)
            {
                // A "." skips the number parser and keeps this 0. Other words must lie in 0-255,
                // so the narrowing to a byte below loses nothing.
                int32_t kind = 0;
                if (word != "." && !worldtext::ParseInt(word, 0, 255, kind))
                {
                    return Fail(At(line) + "\"" + word + "\" is not a tile kind 0-255");
                }
                row.push_back(static_cast<uint8_t>(kind));
            }
            rows.push_back(std::move(row));
        }
        SwatchInfo& swatch = mOut.swatch;
        swatch.CollisionRows = static_cast<int32_t>(rows.size());
        swatch.CollisionColumns = rows.empty() ? 0 : static_cast<int32_t>(rows[0].size());
        swatch.Collision.assign(static_cast<std::size_t>(swatch.CollisionRows) *
                                    static_cast<std::size_t>(swatch.CollisionColumns),
                                0);
        // Column-major: column c, row r is byte c * rows + r.
        for (int32_t r = 0; r < swatch.CollisionRows; ++r)
        {
            for (int32_t c = 0; c < swatch.CollisionColumns; ++c)
            {
                // For the rows "1 2 3" and "4 5 6" the bytes become 1 4 2 5 3 6: the 6 at c = 2, r
                // = 1 lands at 2 * 2 + 1 = 5.
                swatch.Collision[static_cast<std::size_t>(c) * static_cast<std::size_t>(swatch.CollisionRows) +
                                 static_cast<std::size_t>(r)] =
                    rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            }
        }
        return true;
    }

    // Reads the column from word "at" and the row from the word after it, so callers must check
    // the word count first. Negative numbers fail here; positions past the sheet's edge are left
    // to FitToSheet.
    bool Tile(const Line& line, std::size_t at, int32_t& column, int32_t& row)
    {
        return worldtext::ParseInt(line.words[at], 0, INT32_MAX, column) &&
               worldtext::ParseInt(line.words[at + 1], 0, INT32_MAX, row);
    }

    bool Animation(const std::vector<Line>& lines, std::size_t& i)
    {
        const Line& head = lines[i++];
        SwatchAnimation animation;
        // The order of the tests matters: the word count is checked before words 2 and 3 are read,
        // and the period is parsed before it is compared.
        if (head.words.size() < 3 || head.words.size() > 4 || !worldtext::ParseFloat(head.words[2], animation.Period) ||
            animation.Period <= 0.0f || (head.words.size() == 4 && head.words[3] != "random"))
        {
            return Fail(At(head) + "write \"animation <name> <period in seconds, above 0> [random]\"");
        }
        if (!Name(head.words[1], head, animation.Name))
        {
            return false;
        }
        // A fourth word got past the test above only if it was "random", so the count alone
        // decides.
        animation.RandomPhase = head.words.size() == 4 ? 1 : 0;
        while (true)
        {
            if (i >= lines.size())
            {
                return Fail(At(head) + "the animation has no \"end\"");
            }
            const Line& line = lines[i++];
            if (line.words.size() == 1 && line.words[0] == "end")
            {
                break;
            }
            SwatchAnimation::Frame frame;
            if (line.words.size() != 3 || line.words[0] != "frame" || !Tile(line, 1, frame.Column, frame.Row))
            {
                return Fail(At(line) + "write \"frame <column> <row>\"");
            }
            // Tested before adding, so exactly kMaxFrames frames are allowed.
            if (animation.Frames.count >= static_cast<uint32_t>(SwatchFile::kMaxFrames))
            {
                return Fail(At(line) + "an animation has at most " + std::to_string(SwatchFile::kMaxFrames) + " frames");
            }
            animation.Frames.Add(frame);
        }
        if (animation.Frames.count == 0)
        {
            return Fail(At(head) + "the animation has no frame");
        }
        mOut.swatch.Animations.Add(animation);
        return true;
    }

    // A "data" line belongs to the entry until the first variant, then to the latest variant. The
    // text gathers in two plain strings and is converted once its owner is complete.
    bool Custom(const std::vector<Line>& lines, std::size_t& i)
    {
        const Line& head = lines[i++];
        SwatchCustomEntry entry;
        if (head.words.size() != 2)
        {
            return Fail(At(head) + "write \"custom <name>\"");
        }
        if (!Name(head.words[1], head, entry.Name))
        {
            return false;
        }
        std::string entryData;
        std::string variantData;
        // Gives the gathered text to the latest variant and empties the buffer for the next one. A
        // variant without data gets empty properties; before the first variant there is nothing to
        // hand over.
        const auto closeVariant = [&]
        {
            if (entry.Variants.count > 0)
            {
                entry.Variants[entry.Variants.count - 1].Properties = Outside(variantData);
            }
            variantData.clear();
        };
        while (true)
        {
            if (i >= lines.size())
            {
                return Fail(At(head) + "the custom entry has no \"end\"");
            }
            const Line& line = lines[i++];
            if (line.words.size() == 1 && line.words[0] == "end")
            {
                break;
            }
            if (line.words[0] == "data")
            {
                std::string& data = entry.Variants.count == 0 ? entryData : variantData;
                // The lines "<a>" and "<b>" become "<a>", a newline, "<b>". The newline depends on
                // the text so far, so an empty first line adds none.
                data += (data.empty() ? "" : "\n") + line.rest;
                // The limit covers the joined text, newlines included, not the single line.
                if (data.size() > SwatchFile::kMaxPropertiesLength)
                {
                    return Fail(At(line) + "the properties are longer than " +
                                std::to_string(SwatchFile::kMaxPropertiesLength) + " bytes");
                }
                continue;
            }
            SwatchCustomVariant variant;
            if (line.words[0] != "variant" || line.words.size() != 4 || !Tile(line, 2, variant.Column, variant.Row))
            {
                return Fail(At(line) + "a custom entry holds \"data <xml>\" and \"variant <name> <column> <row>\"");
            }
            if (!Name(line.words[1], line, variant.Name))
            {
                return false;
            }
            if (entry.Variants.count >= static_cast<uint32_t>(SwatchFile::kMaxVariants))
            {
                return Fail(At(line) + "an entry has at most " + std::to_string(SwatchFile::kMaxVariants) + " variants");
            }
            // Must come before Add: closeVariant writes to the last variant, which after Add would
            // be the new one, and the text would land one variant too late.
            closeVariant();
            entry.Variants.Add(variant);
        }
        // No further variant follows to close the last one, so it is closed here, before the entry
        // is added to the swatch.
        closeVariant();
        entry.Properties = Outside(entryData);
        mOut.swatch.Customs.Add(entry);
        return true;
    }

    const std::string& mFile;
    SwatchSource& mOut;
    std::string& mError;
};

} // namespace

// Clears the result on entry and again after a failed parse, so false always comes with a default
// SwatchSource and a reason in error.
bool ParseSwatchText(const std::string& text, const std::string& file, SwatchSource& out, std::string& error)
{
    out = SwatchSource();
    error.clear();
    std::vector<Line> lines;
    if (!worldtext::SplitLines(text, file, lines, error))
    {
        return false;
    }
    if (Parser(file, out, error).Run(lines))
    {
        return true;
    }
    out = SwatchSource();
    return false;
}

// Takes the sheet's size in tiles, not pixels. Messages point at the "sheet" line, as the parsed
// frames and variants keep no line numbers of their own.
bool FitToSheet(SwatchSource& source, const std::string& file, int32_t columns, int32_t rows, std::string& error)
{
    SwatchInfo& swatch = source.swatch;
    const std::string at = file + ":" + std::to_string(source.sheetLine) + ": ";
    if (!source.collisionGiven)
    {
        swatch.CollisionRows = rows;
        swatch.CollisionColumns = columns;
        swatch.Collision.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), 0);
    }
    else if (swatch.CollisionRows != rows || swatch.CollisionColumns != columns)
    {
        error = at + "the sheet is " + std::to_string(columns) + " x " + std::to_string(rows) +
                " tiles; the collision grid is " + std::to_string(swatch.CollisionColumns) + " x " +
                std::to_string(swatch.CollisionRows);
        return false;
    }
    // Positions count from 0, so on a sheet of 4 columns column 3 fits and column 4 is off. Values
    // below 0 were already refused by Tile.
    const auto outside = [&](int32_t c, int32_t r) { return c >= columns || r >= rows; };
    for (const SwatchAnimation& animation : swatch.Animations)
    {
        for (const SwatchAnimation::Frame& frame : animation.Frames)
        {
            if (outside(frame.Column, frame.Row))
            {
                error = at + "animation \"" + std::string(animation.Name.GetText()) + "\" has a frame off the sheet (" +
                        std::to_string(frame.Column) + ", " + std::to_string(frame.Row) + ")";
                return false;
            }
        }
    }
    for (const SwatchCustomEntry& entry : swatch.Customs)
    {
        for (const SwatchCustomVariant& variant : entry.Variants)
        {
            if (outside(variant.Column, variant.Row))
            {
                error = at + "custom \"" + std::string(entry.Name.GetText()) + "\" has a variant off the sheet (" +
                        std::to_string(variant.Column) + ", " + std::to_string(variant.Row) + ")";
                return false;
            }
        }
    }
    return true;
}

} // namespace swatchtool
