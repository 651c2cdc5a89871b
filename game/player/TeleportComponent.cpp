// TeleportComponent: destinations from the definition.
#include "game/player/TeleportComponent.h"

#include "foundation/EZNode.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

HashedString IdOfValue(const EZNode& node, HashedString key)
{
    return node.GetValue(key).ToHashedId();
}

// Decimal text; false for anything else or out of range.
bool ReadInt(const EZNode& node, HashedString key, int32_t& out)
{
    const char* text = node.GetValue(key).GetText();
    if (text == nullptr || *text == '\0')
    {
        // Every failing path leaves out untouched.
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Refuses text without digits, text with a tail such as "12x", and values out of range. The
    // INT32 comparisons matter where long has 64 bits: 3000000000 parses there without ERANGE but
    // does not fit the result.
    if (end == text || *end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
    {
        return false;
    }
    out = static_cast<int32_t>(value);
    return true;
}
} // namespace

void TeleportComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString nameKey = Id("Name");
    static const HashedString mapKey = Id("Map");
    static const HashedString entityKey = Id("Entity");
    static const HashedString xKey = Id("MapX");
    static const HashedString yKey = Id("MapY");
    // One node describes one destination: all its keys go to the entry of this name, and an absent
    // "Name" selects the entry under the default hash.
    const HashedString name = node.HasValue(nameKey) ? IdOfValue(node, nameKey) : HashedString();
    if (node.HasValue(mapKey))
    {
        FindOrAddEntry(name).Map = IdOfValue(node, mapKey);
    }
    if (node.HasValue(entityKey))
    {
        FindOrAddEntry(name).Entity = IdOfValue(node, entityKey);
    }
    int32_t x = 0;
    int32_t y = 0;
    // Both numbers are parsed before the entry is looked up, so "MapX" of 3 beside "MapY" of "abc"
    // changes neither coordinate and adds no entry.
    if (node.HasValue(xKey) && node.HasValue(yKey) && ReadInt(node, xKey, x) && ReadInt(node, yKey, y))
    {
        TeleportEntry& entry = FindOrAddEntry(name);
        entry.MapX = x;
        entry.MapY = y;
    }
}

HashedString TeleportComponent::GetDataName() const
{
    static const HashedString name = Id("Teleport");
    return name;
}

TeleportEntry& TeleportComponent::FindOrAddEntry(HashedString name)
{
    return Entries[name];
}
