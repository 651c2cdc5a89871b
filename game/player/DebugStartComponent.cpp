// DebugStartComponent: membership of the game's start-point list.
#include "game/player/DebugStartComponent.h"

#include "foundation/EZNode.h"
#include "game/application/HolmakGame.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace
{
HolmakGame* Game()
{
    return dynamic_cast<HolmakGame*>(VBaseGame::GetInstance());
}
} // namespace

// The handle is listed from construction on, before Load has read any Priority, so an entry can
// stand in the list with Priority still 0. Without a HolmakGame instance nothing is listed.
DebugStartComponent::DebugStartComponent()
{
    if (HolmakGame* game = Game())
    {
        game->GetEntryPoints().Add(GetHandle());
    }
}

// Takes back the entry the constructor made, so the list keeps no handle of a dead component. A
// handle that is not found changes nothing.
DebugStartComponent::~DebugStartComponent()
{
    if (HolmakGame* game = Game())
    {
        VArray<Handle>& points = game->GetEntryPoints();
        for (uint32_t i = 0; i < points.count; ++i)
        {
            if (points[i] == GetHandle())
            {
                points.RemoveAt(i);
                // One entry was added, so one is removed; stopping here also avoids walking on
                // over the shifted elements.
                break;
            }
        }
    }
}

void DebugStartComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString priority = HashedString::FromText("Priority");
    if (!node.HasValue(priority))
    {
        return;
    }
    const char* text = node.GetValue(priority).GetText();
    // strtol sets errno on overflow but never clears it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    char* end = nullptr;
    const long value = text != nullptr ? std::strtol(text, &end, 10) : 0;
    // Text without leading digits or outside the int32 range leaves Priority as it was. Trailing
    // text is not checked: "12abc" gives 12.
    if (text != nullptr && end != text && errno != ERANGE && value >= INT32_MIN && value <= INT32_MAX)
    {
        Priority = static_cast<int32_t>(value);
    }
}

HashedString DebugStartComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("DebugStart");
    return name;
}
