// The subpalette table and the key-ink filter.
#include "renderer/Subpalettes.h"

#include "foundation/EZNode.h"
#include "renderer/VImage.h"

#include <cstdint>

namespace
{
// Fills the shared subpalette table from a document that says where in a picture each subpalette's
// three colours lie, and separately recolours key entries of an image's palette. Loading replaces
// the whole table, so names from an earlier document don't linger.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

uint32_t Rgb(const VImagePixel& pixel)
{
    // Packs as 0xRRGGBB with the top byte zero: red 255, green 128, blue 0 gives 0xff8000.
    return (uint32_t(pixel.red) << 16) | (uint32_t(pixel.green) << 8) | pixel.blue;
}

void SetEntry(VImage& image, int32_t entry, uint8_t red, uint8_t green, uint8_t blue)
{
    const size_t at = static_cast<size_t>(entry) * 4;
    // Both the declared entry count and the real byte size must cover the entry, so a short
    // palette is left alone.
    if (entry >= image.paletteEntries || at + 3 >= image.palette.size())
    {
        return;
    }
    // Entries are four bytes, blue first; the fourth is kept. Entry 16 starts at byte 64.
    image.palette[at] = blue;
    image.palette[at + 1] = green;
    image.palette[at + 2] = red;
}
} // namespace

VSubpaletteTable& GetSubpaletteTable()
{
    static VSubpaletteTable table;
    return table;
}

void LoadSubpalettes(const EZNode& document, const VImage& image)
{
    VSubpaletteTable& table = GetSubpaletteTable();
    // Cleared before the document is examined, so one without subpalettes leaves an empty table.
    table.Clear();
    static const HashedString root = Id("Subpalettes");
    static const HashedString entryName = Id("Subpalette");
    static const HashedString name = Id("Name");
    static const HashedString xKey = Id("X");
    static const HashedString yKey = Id("Y");
    const EZNode& subpalettes = document.FindChild(0, root);
    if (subpalettes.IsNull())
    {
        return;
    }
    // "Width" and "Height" describe the picture; the pixels say it all.
    for (const EZNode& entry : subpalettes.GetChildren())
    {
        if (entry.GetName() != entryName || !entry.HasValue(name) || !entry.HasValue(xKey) ||
            !entry.HasValue(yKey))
        {
            continue;
        }
        const int32_t x = entry.GetValue(xKey).ToInt();
        const int32_t y = entry.GetValue(yKey).ToInt();
        // The colours are three neighbouring pixels in one row: X 10 reads columns 10, 11 and 12.
        VSubpalette colours;
        for (int32_t i = 0; i < 3; ++i)
        {
            // x + i past the int range reads outside the picture.
            const int64_t column = static_cast<int64_t>(x) + i;
            colours.colors[i] =
                column <= INT32_MAX ? Rgb(image.GetPixel(static_cast<int32_t>(column), y)) : 0u;
        }
        table.Set(entry.GetValue(name).ToHashedId(), colours);
    }
}

void SetKeyPaletteColors(VImage& image)
{
    // Entries 0, 16 and 32 become pure red, green and blue. In a 20-entry palette the last is
    // skipped.
    SetEntry(image, 0, 255, 0, 0);
    SetEntry(image, 16, 0, 255, 0);
    SetEntry(image, 32, 0, 0, 255);
}
