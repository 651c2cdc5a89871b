// The map tool's text form, read into a map.
#include "map/MapText.h"

#include "foundation/HashedString.h"
#include "worldtext/WorldText.h"

#include <climits>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace maptool
{

namespace
{

using worldtext::Line;

// Reads the map tool's text form into MapFileContents in one pass from top to bottom. ParseMapText
// splits the text into lines for a Parser, whose Run picks a method by a statement's first word;
// statements that span lines move the shared line index themselves. The version comes first
// because later checks and the stored subpalettes depend on it, and a legend must stand above the
// layers that use it. ParseCell gives a cell with the file's byte, and Store turns that into the
// value kept in memory. The first fault sets the error and ends the parse.
bool ParsePair(const std::string& text, int32_t& a, int32_t& b)
{
    const std::size_t comma = text.find(',');
    return comma != std::string::npos && worldtext::ParseInt(text.substr(0, comma), INT32_MIN, INT32_MAX, a) &&
           worldtext::ParseInt(text.substr(comma + 1), INT32_MIN, INT32_MAX, b);
}

bool ParseId(const std::string& word, int32_t& out)
{
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X'))
    {
        // Ten characters are "0x" and eight digits, which fill 32 bits exactly, so the sum below
        // cannot overflow.
        if (word.size() > 10)
        {
            return false;
        }
        uint32_t value = 0;
        for (std::size_t i = 2; i < word.size(); ++i)
        {
            const char c = word[i];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0)
            {
                return false;
            }
            // Each digit moves the earlier ones up by four bits: "0x1A" goes from 1 to 1 * 16 + 10
            // = 26.
            value = value * 16 + static_cast<uint32_t>(digit);
        }
        // The bits are kept as they are, so ids from 0x80000000 up come out negative; 0xffffffff
        // becomes -1.
        out = static_cast<int32_t>(value);
        return true;
    }
    return worldtext::ParseInt(word, INT32_MIN, INT32_MAX, out);
}

VString Outside(const std::string& text)
{
    return VString::FromOutside(text.data(), text.size());
}

class Parser
{
public:
    Parser(const std::string& file, MapFileContents& out, std::string& error) : mFile(file), mOut(out), mError(error)
    {
    }

    bool Run(const std::vector<Line>& lines)
    {
        if (lines.empty())
        {
            return Fail(mFile + ":1: the source holds no room");
        }
        std::size_t i = 0;
        // The version must be set before any other statement is read, since Needs, NoTile and
        // Store ask the header. Without a "map" line the header keeps the defaults that
        // ParseMapText gave it.
        if (lines[0].words[0] == "map" && !Version(lines[0]))
        {
            return false;
        }
        if (lines[0].words[0] == "map")
        {
            ++i;
        }
        // Room and Region leave i after their own "end". The one-line statements do not know the
        // index, so the loop steps over them; a branch that did neither would never finish.
        while (i < lines.size())
        {
            const Line& line = lines[i];
            const std::string& word = line.words[0];
            bool ok = false;
            if (word == "room")
            {
                ok = Room(lines, i);
            }
            else if (word == "region")
            {
                ok = Region(lines, i);
            }
            else if (word == "remap")
            {
                ok = Remap(line);
                ++i;
            }
            else if (word == "legend")
            {
                ok = Legend(line);
                ++i;
            }
            else if (word == "map")
            {
                ok = Fail(At(line) + "\"map\" must be the first statement");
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
    // Returning false lets a caller report and leave in one statement. The error holds a single
    // reason, so a caller that gets false from a method that has already failed must pass it on
    // without calling Fail again.
    bool Fail(const std::string& reason)
    {
        mError = reason;
        return false;
    }

    std::string At(const Line& line) const { return worldtext::At(mFile, line); }

    // A field the file version does not carry.
    bool Needs(const Line& line, const char* what, int32_t major, int32_t minor)
    {
        // A field the chosen version cannot hold is refused here, so that it is not lost without a
        // word when the map is written.
        if (mOut.Header.IsAtLeast(major, minor))
        {
            return true;
        }
        return Fail(At(line) + what + " needs version " + std::to_string(major) + "." + std::to_string(minor) +
                    " or later");
    }

    bool Version(const Line& line)
    {
        // A wrong word count gives an empty text, which has no dot and so ends in the message
        // below. The conditional makes a temporary string, and the const reference keeps it alive
        // to the end of the method.
        const std::string& text = line.words.size() == 2 ? line.words[1] : std::string();
        const std::size_t dot = text.find('.');
        int32_t major = 0;
        int32_t minor = 0;
        // Both limits stop at 255 because the header keeps each number in one byte. "4.4" splits
        // at the dot into major 4 and minor 4.
        if (dot == std::string::npos || !worldtext::ParseInt(text.substr(0, dot), 2, 255, major) ||
            !worldtext::ParseInt(text.substr(dot + 1), 0, 255, minor))
        {
            return Fail(At(line) + "write \"map <major>.<minor>\", major 2 or later");
        }
        mOut.Header.Major = static_cast<uint8_t>(major);
        mOut.Header.Minor = static_cast<uint8_t>(minor);
        return true;
    }

    bool Room(const std::vector<Line>& lines, std::size_t& i)
    {
        const Line& head = lines[i++];
        int32_t x = 0;
        int32_t y = 0;
        if (head.words.size() != 3 || !worldtext::ParseInt(head.words[1], INT32_MIN, INT32_MAX, x) ||
            !worldtext::ParseInt(head.words[2], INT32_MIN, INT32_MAX, y))
        {
            return Fail(At(head) + "write \"room <x> <y>\"");
        }
        // The set answers whether the room was seen before. Without it a second "room" with the
        // same coordinates would write over the first one's cells.
        if (!mRooms.insert({x, y}).second)
        {
            return Fail(At(head) + "room " + std::to_string(x) + " " + std::to_string(y) + " is given twice");
        }
        MapRoom& room = mOut.Rooms[x][y];
        const MapCell none = NoTile();
        // Every cell starts as no tile, before any layer is read, so a layer the source leaves out
        // is already complete.
        room.Cells.fill(none);
        bool layers[MapRoom::kLayers] = {false, false, false};
        bool exits[MapRoom::kExitCount] = {false, false, false, false};
        while (true)
        {
            if (i >= lines.size())
            {
                return Fail(At(head) + "the room has no \"end\"");
            }
            const Line& line = lines[i];
            const std::string& word = line.words[0];
            // Only a bare "end" closes the room. With more words after it the line falls through
            // to the last branch and is refused.
            if (word == "end" && line.words.size() == 1)
            {
                ++i;
                return true;
            }
            bool ok = false;
            if (word == "layer")
            {
                ok = Layer(lines, i, room, layers);
            }
            else if (word == "exit")
            {
                ok = Exit(line, room, exits);
                ++i;
            }
            else if (word == "instance")
            {
                // Instances are kept in the map's own list and not in the room, so the room's
                // coordinates go along with the line.
                ok = Instance(line, x, y);
                ++i;
            }
            else
            {
                ok = Fail(At(line) + "a room holds \"layer\", \"exit\" and \"instance\", not \"" + word + "\"");
            }
            if (!ok)
            {
                return false;
            }
        }
    }

    // From 4.3 on the value in memory is the file's byte plus one, so an empty cell with byte 0
    // holds 1. This must agree with Store, or cells left out would differ from cells written as
    // ".".
    MapCell NoTile() const { return MapCell{-1, -1, 0, 0, mOut.Header.IsAtLeast(4, 3) ? 1 : 0}; }

    // Stores a parsed cell as a reader of this version keeps it.
    bool Store(const Line& row, MapCell cell, MapRoom& room, int32_t layer, int32_t cx, int32_t cy)
    {
        // Zero is what a version without the field means anyway, so only other values need the
        // version check. The same holds for the subpalette below.
        if (cell.Swatch != 0 && !Needs(row, "a swatch number", 3, 2))
        {
            return false;
        }
        if (cell.Subpalette != 0 && !Needs(row, "a subpalette", 4, 3))
        {
            return false;
        }
        // Byte 0 becomes 1 and byte 7 becomes 8, while 255 stays 255. The cell is a copy, so a
        // legend cell used many times keeps its file byte and is not raised again at each use.
        if (mOut.Header.IsAtLeast(4, 3) && cell.Subpalette != 255)
        {
            cell.Subpalette += 1;
        }
        room.Cell(layer, cx, cy) = cell;
        return true;
    }

    // legend <char> <code> [<code> <code> <code>]: one code, or the four
    // cells of a block (top left, top right, bottom left, bottom right).
    bool Legend(const Line& line)
    {
        // Three words mean one code and six mean four codes. The length of the char is tested
        // before its first character is read, and "." is shut out because layers use it for no
        // tile.
        if ((line.words.size() != 3 && line.words.size() != 6) || line.words[1].size() != 1 ||
            line.words[1][0] == '.' || line.words[1][0] == '"')
        {
            return Fail(At(line) + "write \"legend <char> <cell code>\" or four codes for a block; "
                                   "the char is one character other than . and \"");
        }
        const char key = line.words[1][0];
        if (mLegend.count(key) != 0)
        {
            return Fail(At(line) + "the legend char \"" + line.words[1] + "\" is given twice");
        }
        std::vector<MapCell> cells;
        for (std::size_t w = 2; w < line.words.size(); ++w)
        {
            // The code is only parsed here. Whether the version can hold its swatch or subpalette
            // is checked by Store, so such a fault is reported at the row that uses the char.
            MapCell cell;
            if (!ParseCell(line.words[w], cell))
            {
                return Fail(At(line) + "\"" + line.words[w] + "\" is not a cell code");
            }
            cells.push_back(cell);
        }
        // The line number is kept for the message in LegendCell that points back to this
        // definition.
        mLegend[key] = {line.number, cells};
        return true;
    }

    // The legend's cell for a char at a block corner (0-3); "." is no tile.
    bool LegendCell(const Line& row, char key, bool block, int32_t corner, MapCell& out)
    {
        if (key == '.')
        {
            // Subpalette 0 is the file's byte here; Store raises it where the version asks for
            // that, which gives the same cell as NoTile.
            out = MapCell{-1, -1, 0, 0, 0};
            return true;
        }
        const auto found = mLegend.find(key);
        if (found == mLegend.end())
        {
            return Fail(At(row) + "\"" + std::string(1, key) + "\" is not in the legend");
        }
        const std::vector<MapCell>& cells = found->second.cells;
        // A char in a "chars" layer covers one cell, so there is no telling which of the four
        // codes would be meant.
        if (cells.size() == 4 && !block)
        {
            return Fail(At(row) + "\"" + std::string(1, key) + "\" is a block of four cells (legend line " +
                        std::to_string(found->second.line) + "); only a \"blocks\" layer takes it");
        }
        // A single code serves all corners of a block, while four codes are picked by corner: 0
        // top left, 1 top right, 2 bottom left, 3 bottom right.
        out = cells[cells.size() == 4 ? static_cast<std::size_t>(corner) : 0];
        return true;
    }

    bool Layer(const std::vector<Line>& lines, std::size_t& i, MapRoom& room, bool* given)
    {
        const Line& head = lines[i++];
        int32_t layer = 0;
        const std::string form = head.words.size() == 3 ? head.words[2] : std::string();
        // The word count is tested first, so words[1] is read only when it is there. An empty form
        // means the plain layout with full cell codes.
        if ((head.words.size() != 2 && form != "chars" && form != "blocks") ||
            !worldtext::ParseInt(head.words[1], 0, MapRoom::kLayers - 1, layer))
        {
            return Fail(At(head) + "write \"layer <0, 1 or 2>\", or \"layer <0, 1 or 2> chars|blocks\"");
        }
        if (given[layer])
        {
            return Fail(At(head) + "layer " + std::to_string(layer) + " is given twice");
        }
        given[layer] = true;
        // A block covers two cells each way, so a "blocks" layer has 26 / 2 = 13 rows of 32 / 2 =
        // 16 chars, and the other forms have 26 rows of 32.
        const int32_t scale = form == "blocks" ? 2 : 1;
        const int32_t rows = MapRoom::kHeight / scale;
        const int32_t columns = MapRoom::kWidth / scale;
        // The line index and the row number move together, also on the continue below. After the
        // loop i stands on the line that must be "end".
        for (int32_t cy = 0; cy < rows; ++cy, ++i)
        {
            // An early "end" is caught here, so that a short layer is reported with its row count
            // and not as a bad cell. When the source itself runs out, the message points to the
            // layer's head.
            if (i >= lines.size() || lines[i].words[0] == "end")
            {
                return Fail(At(i < lines.size() ? lines[i] : head) + "a layer has " + std::to_string(rows) +
                            " rows; this one ends after " + std::to_string(cy));
            }
            const Line& row = lines[i];
            if (!form.empty())
            {
                // "<row number> <one char per cell or block>"
                int32_t number = -1;
                // The written number must match the count, so a row that is missing, doubled or
                // swapped is found at its own line and does not shift the rows below it.
                if (row.words.size() != 2 || !worldtext::ParseInt(row.words[0], 0, rows - 1, number) ||
                    number != cy)
                {
                    return Fail(At(row) + "write row " + std::to_string(cy) + " as \"" + std::to_string(cy) +
                                " <" + std::to_string(columns) + " chars>\"");
                }
                const std::string& chars = row.words[1];
                if (chars.size() != static_cast<std::size_t>(columns))
                {
                    return Fail(At(row) + "a row has " + std::to_string(columns) + " chars, not " +
                                std::to_string(chars.size()));
                }
                for (int32_t cx = 0; cx < columns; ++cx)
                {
                    // One corner is visited for "chars" and four for "blocks". The block at column
                    // 5, row 3 starts at cell 10, 6; its corner 2 adds 2 % 2 = 0 to the column and
                    // 2 / 2 = 1 to the row, giving cell 10, 7. With scale 1 both additions are
                    // zero.
                    for (int32_t corner = 0; corner < scale * scale; ++corner)
                    {
                        MapCell cell;
                        if (!LegendCell(row, chars[static_cast<std::size_t>(cx)], scale == 2, corner, cell) ||
                            !Store(row, cell, room, layer, cx * scale + corner % 2 * (scale - 1),
                                   cy * scale + corner / 2 * (scale - 1)))
                        {
                            return false;
                        }
                    }
                }
                continue;
            }
            if (row.words.size() != static_cast<std::size_t>(MapRoom::kWidth))
            {
                return Fail(At(row) + "a row has 32 cells, not " + std::to_string(row.words.size()));
            }
            for (int32_t cx = 0; cx < MapRoom::kWidth; ++cx)
            {
                MapCell cell;
                if (!ParseCell(row.words[static_cast<std::size_t>(cx)], cell))
                {
                    return Fail(At(row) + "cell " + std::to_string(cx) + ": \"" +
                                row.words[static_cast<std::size_t>(cx)] + "\" is not a cell code");
                }
                if (!Store(row, cell, room, layer, cx, cy))
                {
                    return false;
                }
            }
        }
        // A row too many lands here as well, because anything but a bare "end" after the last row
        // is refused.
        if (i >= lines.size() || lines[i].words.size() != 1 || lines[i].words[0] != "end")
        {
            return Fail(At(i < lines.size() ? lines[i] : head) + "a layer ends with \"end\" after its " +
                        std::to_string(rows) + " rows");
        }
        ++i;
        return true;
    }

    bool Name(const std::string& value, const Line& line, const char* what, HashedString& out)
    {
        // The limit is counted in bytes and not in characters, and is the one MapFile sets for
        // names.
        if (value.size() > MapFile::kMaxNameLength)
        {
            return Fail(At(line) + what + " is longer than " + std::to_string(MapFile::kMaxNameLength) + " bytes");
        }
        out = HashedString::FromBytes(value.data(), value.size());
        return true;
    }

    bool Exit(const Line& line, MapRoom& room, bool* given)
    {
        // The position of a side in this list is its index in room.Exits and in given, so the
        // order of the names is part of the result.
        static const char* const kSides[] = {"north", "south", "west", "east"};
        int32_t side = -1;
        for (int32_t s = 0; s < MapRoom::kExitCount; ++s)
        {
            if (line.words.size() >= 2 && line.words[1] == kSides[s])
            {
                side = s;
            }
        }
        if (side < 0)
        {
            return Fail(At(line) + "write \"exit north|south|west|east ...\"");
        }
        if (given[side])
        {
            return Fail(At(line) + "the " + kSides[side] + " exit is given twice");
        }
        given[side] = true;
        RoomExit& exit = room.Exits[side];
        for (std::size_t w = 2; w < line.words.size(); ++w)
        {
            std::string key;
            std::string value;
            bool ok = worldtext::SplitKey(line.words[w], key, value);
            // Each branch asks for ok first, so a word that SplitKey refuses falls to the last
            // else and gets the common message below.
            if (ok && key == "kind")
            {
                ok = worldtext::ParseInt(value, 0, 255, exit.Kind);
            }
            else if (ok && key == "room")
            {
                // The flag and the result are set together, so HasRoom is true only when both
                // numbers were read. The offset works the same way.
                exit.HasRoom = ok = ParsePair(value, exit.RoomX, exit.RoomY);
            }
            else if (ok && key == "offset")
            {
                exit.HasOffset = ok = ParsePair(value, exit.OffsetX, exit.OffsetY);
            }
            else if (ok && key == "map")
            {
                exit.HasMap = true;
                // Name has already given its own reason, so this returns at once; going on to the
                // check below would replace it with the general one.
                if (!Name(value, line, "the map name", exit.MapName))
                {
                    return false;
                }
            }
            else if (ok && key == "entry")
            {
                exit.HasEntry = true;
                if (!Name(value, line, "the entry name", exit.EntryName))
                {
                    return false;
                }
            }
            else if (ok && key == "options")
            {
                for (char c : value)
                {
                    // Once a wrong character is met ok stays false and no later digit is taken.
                    // "13" sets Options[0] and Options[2], and a repeated digit changes nothing.
                    ok = ok && c >= '1' && c <= '4';
                    if (ok)
                    {
                        exit.Options[c - '1'] = true;
                    }
                }
            }
            else
            {
                ok = false;
            }
            if (!ok)
            {
                return Fail(At(line) + "\"" + line.words[w] +
                            "\" is not one of kind=<0-255>, room=<x>,<y>, map=<name>, entry=<name>, "
                            "offset=<x>,<y>, options=<digits 1-4>");
            }
        }
        return true;
    }

    bool Text(const std::string& value, const Line& line, const char* what, VString& out)
    {
        // Instance texts share the length limit of exit names but are kept as VString text and not
        // as hashed names.
        if (value.size() > MapFile::kMaxNameLength)
        {
            return Fail(At(line) + "the instance " + what + " is longer than " +
                        std::to_string(MapFile::kMaxNameLength) + " bytes");
        }
        out = Outside(value);
        return true;
    }

    bool Instance(const Line& line, int32_t roomX, int32_t roomY)
    {
        MapFileInstance instance;
        instance.RoomX = roomX;
        instance.RoomY = roomY;
        // An instance has at least four words. The count is tested first, which makes the reads of
        // words 1 to 3 valid.
        if (line.words.size() < 4 || !ParseId(line.words[1], instance.Id) ||
            !worldtext::ParseFloat(line.words[2], instance.X) || !worldtext::ParseFloat(line.words[3], instance.Y))
        {
            return Fail(At(line) + "write \"instance <id> <x> <y> ...\"");
        }
        for (std::size_t w = 4; w < line.words.size(); ++w)
        {
            std::string key;
            std::string value;
            const bool split = worldtext::SplitKey(line.words[w], key, value);
            if (split && key == "name")
            {
                if (!Text(value, line, "name", instance.Name))
                {
                    return false;
                }
            }
            else if (split && key == "definition")
            {
                if (!Text(value, line, "definition", instance.Definition))
                {
                    return false;
                }
            }
            else if (split && key == "text")
            {
                // The version is asked before the value is looked at, so an old map gets the
                // version message even when the text is also too long.
                if (!Needs(line, "an instance's third text", 3, 4) || !Text(value, line, "text", instance.Extra))
                {
                    return false;
                }
            }
            else if (split && key == "reserved")
            {
                if (!Needs(line, "an instance's reserved bytes", 3, 3) || !Reserved(value, line, instance))
                {
                    return false;
                }
            }
            else
            {
                return Fail(At(line) + "\"" + line.words[w] +
                            "\" is not one of name=, definition=, text=, reserved=<16 hex digits>");
            }
        }
        // The instance is added only after all its words have passed, so a faulty line adds
        // nothing to the map.
        mOut.AddInstance(instance);
        return true;
    }

    bool Reserved(const std::string& hex, const Line& line, MapFileInstance& instance)
    {
        if (hex.size() != 16)
        {
            return Fail(At(line) + "reserved= takes 16 hex digits");
        }
        for (std::size_t b = 0; b < 8; ++b)
        {
            int32_t value = 0;
            // ParseId reads hex only behind "0x", so the prefix is put before each pair of digits:
            // "1f" is read as "0x1f" and gives 31. The pairs fill the bytes from left to right.
            if (!ParseId("0x" + hex.substr(b * 2, 2), value))
            {
                return Fail(At(line) + "reserved= takes 16 hex digits");
            }
            instance.Reserved[b] = static_cast<uint8_t>(value);
        }
        return true;
    }

    bool Region(const std::vector<Line>& lines, std::size_t& i)
    {
        const Line& head = lines[i++];
        MapRegion region;
        int32_t w = 0;
        int32_t h = 0;
        if (head.words.size() < 5 || !worldtext::ParseInt(head.words[1], INT32_MIN, INT32_MAX, region.Left) ||
            !worldtext::ParseInt(head.words[2], INT32_MIN, INT32_MAX, region.Top) ||
            !worldtext::ParseInt(head.words[3], 0, INT32_MAX, w) || !worldtext::ParseInt(head.words[4], 0, INT32_MAX, h))
        {
            return Fail(At(head) + "write \"region <x> <y> <width> <height> ...\"");
        }
        // The sums are made in 64 bits because the 32-bit ones could overflow before the test.
        // Width and height are not negative, so only the upper end needs one.
        if (static_cast<int64_t>(region.Left) + w > INT32_MAX || static_cast<int64_t>(region.Top) + h > INT32_MAX)
        {
            return Fail(At(head) + "the region ends past the last room coordinate");
        }
        // Right and Bottom are the start plus the size: "region 2 0 4 3" gives Right 6 and Bottom
        // 3.
        region.Right = region.Left + w;
        region.Bottom = region.Top + h;
        bool flagGiven = false;
        for (std::size_t k = 5; k < head.words.size(); ++k)
        {
            std::string key;
            std::string value;
            bool ok = worldtext::SplitKey(head.words[k], key, value) && Needs(head, "a region colour", 3, 1);
            // The error was empty when the parse began and any earlier fault would have ended it,
            // so text in it now means that Needs has just failed. Its message must not be replaced
            // by the general one below.
            if (!mError.empty())
            {
                return false;
            }
            int32_t bytes[4] = {0, 0, 0, 0};
            if (ok && key == "color")
            {
                std::size_t at = 0;
                // Each of the first three numbers ends at the next comma and the last one at the
                // end of the value. For "10,20,30,255" the pieces start at 0, 3, 6 and 9. A
                // missing comma clears ok, which stops the loop before the next search.
                for (int32_t b = 0; b < 4 && ok; ++b)
                {
                    const std::size_t comma = b < 3 ? value.find(',', at) : value.size();
                    ok = comma != std::string::npos && worldtext::ParseInt(value.substr(at, comma - at), 0, 255, bytes[b]);
                    region.BackColor[b] = static_cast<uint8_t>(bytes[b]);
                    at = comma + 1;
                }
                // A colour turns the flag on only when no "colorflag" came before it, and a later
                // "colorflag" overwrites it. So the given flag wins in either order, and a region
                // can hold a colour with its flag at 0.
                if (ok && !flagGiven)
                {
                    region.HasBackColor = 1;
                }
            }
            else if (ok && key == "colorflag")
            {
                ok = worldtext::ParseInt(value, 0, 255, bytes[0]);
                region.HasBackColor = static_cast<uint8_t>(bytes[0]);
                flagGiven = true;
            }
            else
            {
                ok = false;
            }
            if (!ok)
            {
                return Fail(At(head) + "\"" + head.words[k] + "\" is not color=<b0>,<b1>,<b2>,<b3> or colorflag=<0-255>");
            }
        }
        std::string properties;
        while (true)
        {
            if (i >= lines.size())
            {
                return Fail(At(head) + "the region has no \"end\"");
            }
            // The index moves on as the line is taken, so after "end" it already stands on the
            // next statement.
            const Line& line = lines[i++];
            if (line.words[0] == "end" && line.words.size() == 1)
            {
                break;
            }
            if (line.words[0] != "data")
            {
                return Fail(At(line) + "a region holds \"data\" lines, not \"" + line.words[0] + "\"");
            }
            if (!Needs(line, "region properties", 3, 1))
            {
                return false;
            }
            // The newline goes between lines and not after the last: "<a>" and "</a>" become
            // "<a>", a newline and "</a>".
            properties += (properties.empty() ? "" : "\n") + line.rest;
        }
        // The length is checked on the joined text, so the added newlines count towards the limit.
        if (properties.size() > MapFile::kMaxPropertiesLength)
        {
            return Fail(At(head) + "the region's properties are longer than " +
                        std::to_string(MapFile::kMaxPropertiesLength) + " bytes");
        }
        region.Properties = Outside(properties);
        mOut.Regions.Add(region);
        return true;
    }

    bool Remap(const Line& line)
    {
        int32_t a = 0;
        int32_t b = 0;
        // The upper limit is one below the largest int32_t because both numbers are raised by one
        // before they are stored.
        if (line.words.size() != 3 || !worldtext::ParseInt(line.words[1], INT32_MIN, INT32_MAX - 1, a) ||
            !worldtext::ParseInt(line.words[2], INT32_MIN, INT32_MAX - 1, b))
        {
            return Fail(At(line) + "write \"remap <a> <b>\"");
        }
        if (!Needs(line, "a subpalette remap", 4, 4))
        {
            return false;
        }
        // Keys are kept raised by one, like the subpalettes of cells from 4.3 on, so the search
        // must raise a too. "remap 2 5" is stored as 3 to 6.
        if (mOut.SubpaletteRemap.Find(a + 1) != nullptr)
        {
            return Fail(At(line) + "subpalette " + std::to_string(a) + " is remapped twice");
        }
        mOut.SubpaletteRemap.Set(a + 1, b + 1);
        return true;
    }

    // These three refer to the caller's objects, so a Parser must not outlive the call that made
    // it. What it reads goes straight into the caller's map.
    const std::string& mFile;
    MapFileContents& mOut;
    std::string& mError;
    // The coordinates of the rooms read so far, kept only to find one that is given twice.
    std::set<std::pair<int32_t, int32_t>> mRooms;
    struct LegendEntry
    {
        int32_t line = 0;
        // Holds one cell, or four in corner order; Legend lets no other count in. Their
        // subpalettes are still the file's bytes.
        std::vector<MapCell> cells;
    };
    std::map<char, LegendEntry> mLegend;
};

} // namespace

bool ParseCell(const std::string& code, MapCell& out)
{
    // The result is reset first and then filled piece by piece, so after a false return it can
    // hold part of a code and must not be used.
    out = MapCell{-1, -1, 0, 0, 0};
    if (code == ".")
    {
        return true;
    }
    std::string rest = code;
    if (!rest.empty() && (rest[0] == 'a' || rest[0] == 'c' || rest[0] == 'e'))
    {
        // A cell without a letter keeps mode 0. Only the one letter is cut off here, as in "a3,4";
        // the colon belongs to the m form, where "m7:3,4" gives mode 7.
        out.Mode = rest[0] == 'a' ? 1 : rest[0] == 'c' ? 2 : 3;
        rest = rest.substr(1);
    }
    else if (!rest.empty() && rest[0] == 'm')
    {
        const std::size_t colon = rest.find(':');
        if (colon == std::string::npos || !worldtext::ParseInt(rest.substr(1, colon - 1), 0, 255, out.Mode))
        {
            return false;
        }
        rest = rest.substr(colon + 1);
    }
    int32_t subpalette = 0;
    // The code is taken apart from its end: "3,4@2/5" loses "/5", then "@2", and leaves "3,4". The
    // swatch is read up to the end of what is left, so the subpalette has to go first.
    const std::size_t slash = rest.find('/');
    if (slash != std::string::npos)
    {
        if (!worldtext::ParseInt(rest.substr(slash + 1), 0, 255, subpalette))
        {
            return false;
        }
        rest = rest.substr(0, slash);
    }
    const std::size_t at = rest.find('@');
    if (at != std::string::npos)
    {
        if (!worldtext::ParseInt(rest.substr(at + 1), 0, 255, out.Swatch))
        {
            return false;
        }
        rest = rest.substr(0, at);
    }
    const std::size_t comma = rest.find(',');
    // Column and row are held to the range of a signed byte, which has room for the -1 of an empty
    // cell.
    if (comma == std::string::npos || !worldtext::ParseInt(rest.substr(0, comma), -128, 127, out.Column) ||
        !worldtext::ParseInt(rest.substr(comma + 1), -128, 127, out.Row))
    {
        return false;
    }
    // The file's byte here; the caller stores it as its version's reader does.
    out.Subpalette = subpalette;
    return true;
}

bool ParseMapText(const std::string& text, const std::string& file, MapFileContents& out, std::string& error)
{
    out = MapFileContents();
    // Region takes a non-empty error as a sign of a fault just met, so text left over from an
    // earlier call has to go before the parse.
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
    // What was read before the fault is thrown away, so a caller that gets false finds an empty
    // map and not half of one.
    out = MapFileContents();
    return false;
}

} // namespace maptool
