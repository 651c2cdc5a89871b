// The map tool's text form, printed from a map as the game reads it.
#include "map/MapText.h"

#include "worldtext/WorldText.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace maptool
{

namespace
{

// Turns a loaded map back into the line-based text form. PrintMapText drives it: it groups the
// instances by room, walks the rooms column by column, and has PrintRoom append layers, exits and
// instances to one shared output string, followed by regions and subpalette remaps. FormatCell
// makes the code for one cell, and PrintRoom also uses it to find layers that need no output.
// Optional fields are left out when they hold their defaults, so the text stays short. The names
// here are indexed together with MapRoom::Exits, so both must keep the same order.
const char* const kSides[MapRoom::kExitCount] = {"north", "south", "west", "east"};

// A null text from the id becomes an empty string, since building a std::string from null is
// undefined.
std::string Text(HashedString id)
{
    const char* text = id.GetText();
    return text != nullptr ? text : "";
}

// Copies by the stored length instead of stopping at the first zero byte.
std::string Engine(const VString& text)
{
    return std::string(text.GetText(), static_cast<std::size_t>(text.GetLength()));
}

// The byte the file holds for a stored subpalette.
int32_t FileSubpalette(int32_t stored)
{
    // 0 and 255 pass through unchanged and other values drop by one, so a stored 8 prints as 7.
    return stored == 255 || stored == 0 ? stored : stored - 1;
}

void PrintExit(const RoomExit& exit, const char* side, std::string& out)
{
    // An exit equal to a default one prints no line at all, so a side without data is simply
    // absent from the text.
    if (exit == RoomExit())
    {
        return;
    }
    out += "  exit ";
    out += side;
    if (exit.Kind != 0)
    {
        out += " kind=" + std::to_string(exit.Kind);
    }
    if (exit.HasRoom)
    {
        out += " room=" + std::to_string(exit.RoomX) + "," + std::to_string(exit.RoomY);
    }
    if (exit.HasMap)
    {
        out += " map=" + worldtext::Quote(Text(exit.MapName));
    }
    if (exit.HasEntry)
    {
        out += " entry=" + worldtext::Quote(Text(exit.EntryName));
    }
    if (exit.HasOffset)
    {
        out += " offset=" + std::to_string(exit.OffsetX) + "," + std::to_string(exit.OffsetY);
    }
    std::string options;
    for (int32_t i = 0; i < RoomExit::kOptionCount; ++i)
    {
        // Options print as digits counted from 1: with entries 0 and 2 set the line ends in
        // options=13.
        if (exit.Options[i])
        {
            options.push_back(static_cast<char>('1' + i));
        }
    }
    if (!options.empty())
    {
        out += " options=" + options;
    }
    out += "\n";
}

void PrintInstance(const MapFileInstance& instance, std::string& out)
{
    char id[16];
    // The id goes through unsigned so that a negative one prints as its eight hex digits: -1 gives
    // 0xFFFFFFFF. That is ten characters and a terminator, which fits the buffer.
    std::snprintf(id, sizeof(id), "0x%08X", static_cast<unsigned>(static_cast<uint32_t>(instance.Id)));
    out += "  instance " + std::string(id) + " " + worldtext::FormatFloat(instance.X) + " " +
           worldtext::FormatFloat(instance.Y);
    if (instance.Name.GetLength() > 0)
    {
        out += " name=" + worldtext::Quote(Engine(instance.Name));
    }
    if (instance.Definition.GetLength() > 0)
    {
        out += " definition=" + worldtext::Quote(Engine(instance.Definition));
    }
    if (instance.Extra.GetLength() > 0)
    {
        out += " text=" + worldtext::Quote(Engine(instance.Extra));
    }
    bool reserved = false;
    std::string hex;
    // The hex text takes in the zero bytes too, so that positions are kept, but it is printed only
    // when at least one byte is not zero.
    for (uint8_t byte : instance.Reserved)
    {
        char two[4];
        std::snprintf(two, sizeof(two), "%02X", byte);
        hex += two;
        reserved = reserved || byte != 0;
    }
    if (reserved)
    {
        out += " reserved=" + hex;
    }
    out += "\n";
}

void PrintRoom(int32_t x, int32_t y, const MapRoom& room, const std::vector<const MapFileInstance*>& instances,
               std::string& out)
{
    out += "room " + std::to_string(x) + " " + std::to_string(y) + "\n";
    for (int32_t layer = 0; layer < MapRoom::kLayers; ++layer)
    {
        // A layer without a tile reads back the same when left out.
        bool bare = true;
        // Stops at the first cell that has a code of its own. Comparing the printed code, not the
        // raw cell, makes both forms of an empty cell count as bare.
        for (int32_t i = 0; i < MapRoom::kWidth * MapRoom::kHeight && bare; ++i)
        {
            bare = FormatCell(room.Cells[layer * MapRoom::kWidth * MapRoom::kHeight + i]) == ".";
        }
        if (bare)
        {
            continue;
        }
        out += "  layer " + std::to_string(layer) + "\n";
        for (int32_t cy = 0; cy < MapRoom::kHeight; ++cy)
        {
            // Three spaces here and the one before each code indent the row by four.
            out += "   ";
            for (int32_t cx = 0; cx < MapRoom::kWidth; ++cx)
            {
                out += " " + FormatCell(room.Cell(layer, cx, cy));
            }
            out += "\n";
        }
        out += "  end\n";
    }
    for (int32_t side = 0; side < MapRoom::kExitCount; ++side)
    {
        PrintExit(room.Exits[side], kSides[side], out);
    }
    for (const MapFileInstance* instance : instances)
    {
        PrintInstance(*instance, out);
    }
    out += "end\n";
}

} // namespace

std::string FormatCell(const MapCell& cell)
{
    // Both cells print as a dot and differ only in their last field. A cell that differs from them
    // anywhere else gets a full code, even if its column and row are -1.
    if (cell == MapCell{-1, -1, 0, 0, 0} || cell == MapCell{-1, -1, 0, 0, 1})
    {
        return ".";
    }
    std::string code;
    // The mode becomes a prefix, and a static cell has none. A mode without a letter keeps its
    // number, with a colon to part it from the column: mode 7 at column 3, row 5 gives m7:3,5.
    switch (cell.Mode)
    {
    case static_cast<int32_t>(CellMode::Static):
        break;
    case static_cast<int32_t>(CellMode::Animated):
        code = "a";
        break;
    case static_cast<int32_t>(CellMode::Custom):
        code = "c";
        break;
    case static_cast<int32_t>(CellMode::Empty):
        code = "e";
        break;
    default:
        code = "m" + std::to_string(cell.Mode) + ":";
        break;
    }
    code += std::to_string(cell.Column) + "," + std::to_string(cell.Row);
    if (cell.Swatch != 0)
    {
        code += "@" + std::to_string(cell.Swatch);
    }
    // The subpalette is tested after conversion to the file's value. An animated cell at column 3,
    // row 5 with swatch 2 and stored subpalette 8 gives a3,5@2/7.
    const int32_t subpalette = FileSubpalette(cell.Subpalette);
    if (subpalette != 0)
    {
        code += "/" + std::to_string(subpalette);
    }
    return code;
}

std::string PrintMapText(const MapFileContents& map)
{
    std::string out = "map " + std::to_string(map.Header.Major) + "." + std::to_string(map.Header.Minor) + "\n";
    // A header with other room sizes only adds a note; the rooms below are still printed at the
    // fixed MapRoom size.
    if (map.Header.Width != MapRoom::kWidth || map.Header.Height != MapRoom::kHeight ||
        map.Header.Layers != MapRoom::kLayers)
    {
        out += "# the file's rooms are " + std::to_string(map.Header.Width) + " x " +
               std::to_string(map.Header.Height) + " cells in " + std::to_string(map.Header.Layers) +
               " layers; shown as the game reads them\n";
    }
    // Grouping once saves a search through all instances for each room. The lists hold pointers
    // into map.Instances, which stays unchanged during the print, and keep the file's order within
    // a room.
    std::map<std::pair<int32_t, int32_t>, std::vector<const MapFileInstance*>> byRoom;
    for (const MapFileInstance& instance : map.Instances)
    {
        byRoom[{instance.RoomX, instance.RoomY}].push_back(&instance);
    }
    for (auto column = map.Rooms.Begin(); column.IsValid(); column.Next())
    {
        for (auto row = column.node->value.Begin(); row.IsValid(); row.Next())
        {
            // Indexing byRoom creates an empty list for a room without instances, so PrintRoom can
            // take it without a check.
            PrintRoom(column.node->key, row.node->key, row.node->value, byRoom[{column.node->key, row.node->key}],
                      out);
        }
    }
    for (const MapRegion& region : map.Regions)
    {
        // The text holds width and height, not the right and bottom edges: left 10 and right 25
        // print a width of 15. Subtracting as unsigned avoids signed overflow when a file holds
        // extreme edges.
        out += "region " + std::to_string(region.Left) + " " + std::to_string(region.Top) + " " +
               std::to_string(static_cast<int32_t>(static_cast<uint32_t>(region.Right) -
                                                   static_cast<uint32_t>(region.Left))) +
               " " +
               std::to_string(static_cast<int32_t>(static_cast<uint32_t>(region.Bottom) -
                                                   static_cast<uint32_t>(region.Top)));
        // A default region supplies the colour to compare with, so only a colour that differs from
        // it is printed.
        const MapRegion plain;
        const bool colour = !std::equal(region.BackColor, region.BackColor + 4, plain.BackColor);
        if (colour)
        {
            out += " color=" + std::to_string(region.BackColor[0]) + "," + std::to_string(region.BackColor[1]) + "," +
                   std::to_string(region.BackColor[2]) + "," + std::to_string(region.BackColor[3]);
        }
        // A colour given alone sets the flag to 1.
        if (region.HasBackColor != (colour ? 1 : 0))
        {
            // The flag is printed only where the colour's presence does not already imply it: 1
            // with a colour and 0 without one are left out.
            out += " colorflag=" + std::to_string(region.HasBackColor);
        }
        out += "\n";
        const std::string properties = Engine(region.Properties);
        std::size_t start = 0;
        // Writes one data line for each line of the properties. Empty lines in between are kept,
        // while a newline at the very end adds no further data line.
        while (start < properties.size())
        {
            std::size_t end = properties.find('\n', start);
            if (end == std::string::npos)
            {
                end = properties.size();
            }
            out += "  data " + properties.substr(start, end - start) + "\n";
            start = end + 1;
        }
        out += "end\n";
    }
    for (auto it = map.SubpaletteRemap.Begin(); it.IsValid(); it.Next())
    {
        // Both numbers are printed one lower than stored, so a stored 5 prints as 4 and 0 as -1.
        // The unsigned step keeps the lowest int32 from overflowing.
        out += "remap " +
               std::to_string(static_cast<int32_t>(static_cast<uint32_t>(it.node->key) - 1u)) + " " +
               std::to_string(static_cast<int32_t>(static_cast<uint32_t>(it.node->value) - 1u)) + "\n";
    }
    return out;
}

} // namespace maptool
