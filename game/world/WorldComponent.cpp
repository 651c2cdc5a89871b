// WorldComponent: location changes, destroyed cells and their saved form.
#include "game/world/WorldComponent.h"

#include "entities/EZNodeAccessors.h"
#include "entities/ObjectCast.h"
#include "entities/VEntity.h"
#include "foundation/VLog.h"
#include "game/application/HolmakGame.h"
#include "game/world/CampaignRegistry.h"
#include "game/world/HolmakWorld.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// The five keys are shared by Load and Save, so a changed text here also stops older saved states
// from being read. Each is built on first use and then kept.
const HashedString& KeyCampaign()
{
    static const HashedString key = Id("NextLoc.Campaign");
    return key;
}
const HashedString& KeyMap()
{
    static const HashedString key = Id("NextLoc.Map");
    return key;
}
const HashedString& KeyRoomX()
{
    static const HashedString key = Id("NextLoc.Room.x");
    return key;
}
const HashedString& KeyRoomY()
{
    static const HashedString key = Id("NextLoc.Room.y");
    return key;
}
const HashedString& KeyCheckpoint()
{
    static const HashedString key = Id("NextLoc.Checkpoint");
    return key;
}

void Forget(WorldLocation& location)
{
    location = WorldLocation();
}

bool CellInRoom(int32_t cellX, int32_t cellY)
{
    return cellX >= 0 && cellX < WorldComponent::kRoomCellsX && cellY >= 0 && cellY < WorldComponent::kRoomCellsY;
}

// A level name: the prefix, then a decimal integer that fits 32 bits and
// nothing else.
bool LevelNumber(HashedString name, const char* prefix, int32_t& out)
{
    // Reads "wx_-3" with prefix "wx_" as -3. The output is written only on success, so a refused
    // name leaves it as it was.
    const char* text = name.IsNone() ? nullptr : name.GetText();
    if (text == nullptr)
    {
        return false;
    }
    const std::string word(text);
    const std::string expected(prefix);
    if (word.size() <= expected.size())
    {
        return false;
    }
    for (size_t i = 0; i < expected.size(); ++i)
    {
        // Only the name is lowered, so the prefix passed in must be lower case already; "WX_3"
        // then matches "wx_".
        if (std::tolower(static_cast<unsigned char>(word[i])) != expected[i])
        {
            return false;
        }
    }
    const char* digits = word.c_str() + expected.size();
    const char* first = *digits == '-' ? digits + 1 : digits;
    // strtoll by itself would accept leading spaces and a plus sign. Asking for a digit first
    // refuses "wx_ 5", "wx_+5" and a lone "wx_-".
    if (*first < '0' || *first > '9')
    {
        return false;
    }
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    const long long value = std::strtoll(digits, &end, 10);
    // Text after the digits, as in "wx_5a", is refused, and so is 2147483648, which fits long long
    // but not 32 bits.
    if (*end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
    {
        return false;
    }
    out = static_cast<int32_t>(value);
    return true;
}

std::string Printable(HashedString name)
{
    const char* text = name.IsNone() ? nullptr : name.GetText();
    return text != nullptr ? std::string(text) : std::string("?");
}
} // namespace

VString TextOfId(HashedString id)
{
    const char* text = id.IsNone() ? nullptr : id.GetText();
    return text != nullptr ? VString::FromOutside(text) : VString();
}

bool WorldComponent::GoToNextLocation(RoomLoadFlags flags)
{
    const bool campaignChanged = NextLoc.Campaign != CurrentLoc.Campaign;
    // Both start as true because a new campaign or map needs its room loaded even when the room
    // numbers are the same. Going from room (2, 1) to (3, 1) on one map clears only mapChanged, so
    // just LoadRoom runs. A different checkpoint alone loads nothing.
    bool mapChanged = true;
    bool roomChanged = true;
    if (!campaignChanged && NextLoc.Map == CurrentLoc.Map)
    {
        mapChanged = false;
        roomChanged = flags.Reload || NextLoc.RoomX != CurrentLoc.RoomX || NextLoc.RoomY != CurrentLoc.RoomY;
    }
    HolmakWorld* world = HolmakWorld::Get();
    if (roomChanged && world != nullptr)
    {
        // The old room's entities go before any loading starts, and while CurrentLoc still names
        // the place they belong to.
        world->GetGame().DestroyAllEntities(false);
    }
    // Must come before the loads: they take their names from CurrentLoc, and ReapplyDestroyedCells
    // looks up its cells by CurrentLoc.Map. Without a world the location still moves on.
    CurrentLoc = NextLoc;
    if (world == nullptr)
    {
        return roomChanged;
    }
    if (campaignChanged)
    {
        world->PreloadCampaign(TextOfId(CurrentLoc.Campaign));
    }
    if (mapChanged)
    {
        world->LoadCampaignMap(TextOfId(CurrentLoc.Map));
        // A newly loaded map has its destroyed cells back, so they are erased again here, before
        // LoadRoom. A room change within the same map skips this.
        ReapplyDestroyedCells();
    }
    if (roomChanged)
    {
        world->LoadRoom(flags, CurrentLoc.RoomX, CurrentLoc.RoomY);
    }
    return roomChanged;
}

void WorldComponent::ClearLocations()
{
    Forget(CurrentLoc);
    Forget(NextLoc);
    DestRec.clear();
}

void WorldComponent::RecordDestroyedCell(int32_t roomX, int32_t roomY, int32_t cellX, int32_t cellY)
{
    if (!CellInRoom(cellX, cellY))
    {
        return;
    }
    // The first record for a map creates its set, and a repeated cell changes nothing. This only
    // remembers the cell; erasing it from the loaded map is a separate step. Room numbers are not
    // checked.
    DestRec[CurrentLoc.Map].insert(CellKey{roomX, roomY, cellX, cellY});
}

void WorldComponent::ReapplyDestroyedCells()
{
    HolmakWorld* world = HolmakWorld::Get();
    const auto found = DestRec.find(CurrentLoc.Map);
    if (world == nullptr || found == DestRec.end())
    {
        return;
    }
    for (const CellKey& cell : found->second)
    {
        world->EraseDestroyedCell(cell[0], cell[1], cell[2], cell[3]);
    }
}

void WorldComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    VString campaign;
    if (EZNodeReadString(node, KeyCampaign(), campaign))
    {
        const HashedString id = campaign.ToHashedId();
        // The name is opened as a document later: only listed campaigns pass.
        if (id.IsNone() || campaign.IsEmpty() || IsRegisteredCampaign(campaign))
        {
            // An empty name passes as "no campaign". A refused name leaves NextLoc.Campaign as it
            // was, while the map, room and checkpoint below are read all the same.
            NextLoc.Campaign = id;
        }
        else
        {
            VLog::Log("World: refused the saved campaign \"" +
                      std::string(campaign.GetText(), static_cast<size_t>(campaign.GetLength())) +
                      "\": not a listed campaign document");
        }
    }
    // Only NextLoc is filled. CurrentLoc follows when PostSpawn calls GoToNextLocation, which
    // compares the two to decide what to load.
    EZNodeReadHashedString(node, KeyMap(), NextLoc.Map);
    EZNodeReadInt(node, KeyRoomX(), NextLoc.RoomX);
    EZNodeReadInt(node, KeyRoomY(), NextLoc.RoomY);
    EZNodeReadEntityRef(node, KeyCheckpoint(), NextLoc.Checkpoint);
    static const HashedString destRec = Id("DestRec");
    // Cells are added to those already held; DestRec is not emptied first.
    for (EZNode::ChildIterator it(destRec, node); it.IsValid(); it.Next())
    {
        LoadDestroyedCells(it.Get());
    }
}

void WorldComponent::LoadDestroyedCells(const EZNode& destRec)
{
    // The tree mirrors what Save writes: map, wx_, wy_, rx_, ry_. Cell (4, 5) of room (1, 2) lies
    // at wx_1/wy_2/rx_4/ry_5. The innermost node counts by being there; its "Dest" text is not
    // read.
    for (const EZNode& map : destRec.GetChildren())
    {
        const HashedString mapId = map.GetName();
        for (const EZNode& wx : map.GetChildren())
        {
            for (const EZNode& wy : wx.GetChildren())
            {
                for (const EZNode& rx : wy.GetChildren())
                {
                    for (const EZNode& ry : rx.GetChildren())
                    {
                        CellKey cell{};
                        const bool named = LevelNumber(wx.GetName(), "wx_", cell[0]) &&
                                           LevelNumber(wy.GetName(), "wy_", cell[1]) &&
                                           LevelNumber(rx.GetName(), "rx_", cell[2]) &&
                                           LevelNumber(ry.GetName(), "ry_", cell[3]);
                        // Only the cell numbers have a range, 0 to 31 and 0 to 25; room numbers
                        // may be any 32-bit value. A bad entry is dropped alone and its neighbours
                        // still load.
                        if (!named || !CellInRoom(cell[2], cell[3]) || mapId.IsNone())
                        {
                            VLog::Log("World: refused a saved destroyed cell " + Printable(mapId) + "/" +
                                      Printable(wx.GetName()) + "/" + Printable(wy.GetName()) + "/" +
                                      Printable(rx.GetName()) + "/" + Printable(ry.GetName()));
                            continue;
                        }
                        DestRec[mapId].insert(cell);
                    }
                }
            }
        }
    }
}

void WorldComponent::PostSpawn(Handle, bool)
{
    // Staggered without Reload: the room is loaded only if the restored NextLoc differs from
    // CurrentLoc. This comes first because the checkpoint test below reads the CurrentLoc it sets.
    GoToNextLocation(RoomLoadFlags{true, false});
    HolmakWorld* world = HolmakWorld::Get();
    if (world == nullptr)
    {
        return;
    }
    VEntity* player = ObjectCast<VEntity>(world->GetGame().GetPlayerHandle());
    if (player == nullptr || !world->IsPlayerEntity(*player))
    {
        return;
    }
    // The handle may name an entity that does not exist in the loaded room; the player then stays
    // where it is.
    if (ObjectCast<VEntity>(CurrentLoc.Checkpoint) != nullptr)
    {
        VArray<Handle> entries;
        entries.Add(CurrentLoc.Checkpoint);
        world->PlaceAtEntry(*player, entries, HashedString());
    }
    // The checkpoint serves one arrival. Left set, it would be saved again and copied into
    // CurrentLoc by the next location change.
    NextLoc.Checkpoint = Handle();
}

HashedString WorldComponent::GetDataName() const
{
    static const HashedString name = Id("World");
    return name;
}

void WorldComponent::Save(EZNode& node, VArray<VString>&)
{
    // NextLoc is saved rather than CurrentLoc, matching what Load fills, so a restored game goes
    // to the pending destination.
    EZNodeWriteHashedString(node, KeyCampaign(), NextLoc.Campaign);
    EZNodeWriteHashedString(node, KeyMap(), NextLoc.Map);
    EZNodeWriteInt(node, KeyRoomX(), NextLoc.RoomX);
    EZNodeWriteInt(node, KeyRoomY(), NextLoc.RoomY);
    EZNodeWriteEntityRef(node, KeyCheckpoint(), NextLoc.Checkpoint);
    static const HashedString destRec = Id("DestRec");
    static const HashedString dest = Id("Dest");
    for (const auto& [mapId, cells] : DestRec)
    {
        const VString mapName = TextOfId(mapId);
        // Load refuses a cell whose map has no id, so a map without text is not written; an empty
        // set would only leave a bare node.
        if (mapName.IsEmpty() || cells.empty())
        {
            continue;
        }
        EZNode& map = node.GetOrAddChild(destRec).GetOrAddChild(mapId);
        for (const CellKey& cell : cells)
        {
            const std::string names[4] = {"wx_" + std::to_string(cell[0]), "wy_" + std::to_string(cell[1]),
                                          "rx_" + std::to_string(cell[2]), "ry_" + std::to_string(cell[3])};
            EZNode* level = &map;
            for (const std::string& name : names)
            {
                // Existing nodes are reused, so cells (4, 5) and (4, 6) of one room share
                // everything down to rx_4 and differ only in the last level.
                level = &level->GetOrAddChild(Id(name.c_str()));
            }
            level->SetText(dest, "true");
        }
    }
}
