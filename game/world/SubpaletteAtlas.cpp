// The subpalette table and its builder.
#include "game/world/SubpaletteAtlas.h"

#include "foundation/EZNode.h"
#include "foundation/HashedString.h"

#include <cmath>
#include <cstdlib>

namespace
{
// Holds one shared table of subpalette positions, scaled by the atlas size, and looks them up by
// number. BuildSubpaletteTable empties and refills it from a node list, reading the atlas size
// before the entries because each position is multiplied by its reciprocal. The two accessors hand
// out the shared storage itself, so a caller's change shows in later lookups.
VArray<SubpaletteCoord> gTable;
float gRcp[2] = {0.0f, 0.0f};

// The value as a finite number; false for text that is no number.
bool ReadNumber(const EZNode& node, HashedString key, float& out)
{
    if (!node.HasValue(key))
    {
        return false;
    }
    const char* text = node.GetValue(key).GetText();
    if (text == nullptr || *text == '\0')
    {
        return false;
    }
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // Trailing blanks and tabs are allowed here, so "12 " is read as 12 while "12px" is refused.
    while (end != nullptr && (*end == ' ' || *end == '\t'))
    {
        ++end;
    }
    if (end == text || (end != nullptr && *end != '\0') || !std::isfinite(value))
    {
        return false;
    }
    out = static_cast<float>(value);
    // A value such as 1e300 is finite as a double but not as a float, so it is tested again. The
    // output is already overwritten by then, so callers must go by the result.
    return std::isfinite(out);
}

void TakeReciprocal(const EZNode& node, HashedString key, float& rcp)
{
    float size = 0.0f;
    // A missing, zero or negative size leaves the reciprocal as it was, and so does one so small
    // that its reciprocal overflows, such as 1e-40.
    if (ReadNumber(node, key, size) && size > 0.0f && std::isfinite(1.0f / size))
    {
        rcp = 1.0f / size;
    }
}
} // namespace

VArray<SubpaletteCoord>& GetSubpaletteCoordTable()
{
    return gTable;
}

float* GetSubpaletteAtlasRcp()
{
    return gRcp;
}

void BuildSubpaletteTable(const EZNode& root)
{
    static const HashedString subpalettes = HashedString::FromText("Subpalettes");
    static const HashedString subpalette = HashedString::FromText("Subpalette");
    static const HashedString width = HashedString::FromText("Width");
    static const HashedString height = HashedString::FromText("Height");
    static const HashedString name = HashedString::FromText("Name");
    static const HashedString xKey = HashedString::FromText("X");
    static const HashedString yKey = HashedString::FromText("Y");
    // Cleared before the list is looked up, so a root without one leaves an empty table, not the
    // previous entries.
    gTable.RemoveAll();
    const EZNode& list = root.FindChild(0, subpalettes);
    if (list.IsNull())
    {
        return;
    }
    TakeReciprocal(list, width, gRcp[0]);
    TakeReciprocal(list, height, gRcp[1]);
    for (const EZNode& entry : list.GetChildren())
    {
        float x = 0.0f;
        float y = 0.0f;
        if (entry.GetName() != subpalette || !entry.HasValue(name) || !ReadNumber(entry, xKey, x) ||
            !ReadNumber(entry, yKey, y))
        {
            continue;
        }
        // With a width of 256 the reciprocal is 0.00390625, so an X of 64 becomes a U of 0.25.
        const SubpaletteCoord coord{x * gRcp[0], y * gRcp[1]};
        // A position past what a float holds at this scale names no texel.
        if (std::isfinite(coord.U) && std::isfinite(coord.V))
        {
            gTable.Add(coord);
        }
    }
}

SubpaletteCoord SubpaletteCoordOf(int32_t n)
{
    // 255 gives the default coordinate however long the table is. The empty test must come first
    // because the fallback below reads entry 0.
    if (n == 255 || n < 0 || gTable.count == 0)
    {
        return SubpaletteCoord{};
    }
    // A number past the end falls back to the first entry: with 10 entries, 10 gives entry 0.
    return static_cast<uint32_t>(n) < gTable.count ? gTable[static_cast<uint32_t>(n)] : gTable[0];
}
