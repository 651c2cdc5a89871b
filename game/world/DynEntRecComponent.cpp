// DynEntRecComponent: adding, restoring and saving the dynamic-entity records.
#include "game/world/DynEntRecComponent.h"

#include "foundation/EZNode.h"
#include "foundation/VLog.h"
#include "foundation/VSaveMgr.h"
#include "game/world/WorldComponent.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Keeps lists of dynamic entities by campaign, map and room, and carries them to and from the save
// tree. AddRecord fills a room's list, RestoreRoom hands it out and forgets it, and GetRoom only
// copies it. Load accepts an entry after checking its id, its definition name and that the save
// manager holds a record for it. Save writes nested campaign, map and room elements, and also
// changes the lists by dropping records marked to go after a save.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

int32_t IntOf(const EZNode& node, HashedString key)
{
    return node.HasValue(key) ? node.GetValue(key).ToInt() : 0;
}

HashedString IdOf(const EZNode& node, HashedString key)
{
    return node.HasValue(key) ? node.GetValue(key).ToHashedId() : HashedString::FromText("");
}
// A definition is spawned from the stream sources by its plain file name: a
// saved name with a folder, drive or parent part is refused.
bool IsPlainDefinitionName(const char* text)
{
    // Two dots are refused anywhere, so even "a..b" fails; this is stricter than testing for a
    // whole ".." part.
    if (text == nullptr || *text == '\0' || std::strstr(text, "..") != nullptr)
    {
        return false;
    }
    for (const char* c = text; *c != '\0'; ++c)
    {
        if (*c == '/' || *c == '\\' || *c == ':' || static_cast<unsigned char>(*c) < 0x20)
        {
            return false;
        }
    }
    return true;
}

// "GUID" must be eight hexadecimal digits of a dynamic entity.
bool ParseDynamicGuid(const char* text, uint32_t& out)
{
    if (text == nullptr || std::strlen(text) != 8)
    {
        return false;
    }
    uint32_t value = 0;
    for (const char* c = text; *c != '\0'; ++c)
    {
        // Letters of either case are folded to lower case: 'C' becomes 'c', and 'c' - 'a' + 10
        // gives 12. Anything else becomes -1 and ends the parse.
        const int digit = std::isdigit(static_cast<unsigned char>(*c)) ? *c - '0'
                          : std::isxdigit(static_cast<unsigned char>(*c))
                              ? std::tolower(static_cast<unsigned char>(*c)) - 'a' + 10
                              : -1;
        if (digit < 0)
        {
            return false;
        }
        // Each digit adds four bits, so the eight digits required above fill the 32 bits exactly
        // and cannot overflow.
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    // Ids below the dynamic range are refused, as is the value with all bits set; out is written
    // only after this test.
    if (value < DynEntRecComponent::kFirstDynamicGuid || value == 0xFFFFFFFFu)
    {
        return false;
    }
    out = value;
    return true;
}

bool ReadSavedEntity(const EZNode& entry, HashedString guidKey, HashedString defKey, DynEntRecord& out)
{
    // A missing value becomes a null pointer, which both checks below refuse. The log line
    // replaces it with empty text, because adding a null pointer to a std::string is undefined.
    const char* guid = entry.HasValue(guidKey) ? entry.GetValue(guidKey).GetText() : nullptr;
    const char* definition = entry.HasValue(defKey) ? entry.GetValue(defKey).GetText() : nullptr;
    // The id is stored before the name is checked, so after a refusal the record may be half
    // filled and must be thrown away, as Load does.
    if (!ParseDynamicGuid(guid, out.Guid) || !IsPlainDefinitionName(definition))
    {
        VLog::Log(std::string("DynEntRec: refused a saved entity \"") + (guid != nullptr ? guid : "") + "\" \"" +
                  (definition != nullptr ? definition : "") + "\"");
        return false;
    }
    out.DefFile = HashedString::FromText(definition);
    return true;
}
} // namespace

void DynEntRecComponent::AddRecord(HashedString campaign, HashedString map, int32_t x, int32_t y,
                                   const DynEntRecord& record)
{
    std::vector<DynEntRecord>& room = Records[RoomKey{campaign, map, x, y}];
    for (const DynEntRecord& held : room)
    {
        // The first record of an id wins: adding the same id to this room again changes nothing,
        // even with another definition.
        if (held.Guid == record.Guid)
        {
            return;
        }
    }
    room.push_back(record);
}

// Moves the room's records out: a second call for the same room adds nothing until records are
// added again. Neither output is cleared first, and each id is also entered in rooms with this
// room's coordinates.
void DynEntRecComponent::RestoreRoom(HashedString campaign, HashedString map, int32_t x, int32_t y,
                                     VMap<uint32_t, RoomCoords>& rooms, VArray<DynEntRecord>& out)
{
    const auto found = Records.find(RoomKey{campaign, map, x, y});
    if (found == Records.end())
    {
        return;
    }
    for (const DynEntRecord& record : found->second)
    {
        out.Add(record);
        rooms.Set(record.Guid, RoomCoords{x, y});
    }
    // Erased only after the loop, which still reads the list that found points to.
    Records.erase(found);
}

// Returns a copy, so the caller may keep it after RestoreRoom has erased the room.
std::vector<DynEntRecord> DynEntRecComponent::GetRoom(HashedString campaign, HashedString map, int32_t x,
                                                      int32_t y) const
{
    const auto found = Records.find(RoomKey{campaign, map, x, y});
    return found != Records.end() ? found->second : std::vector<DynEntRecord>();
}

void DynEntRecComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString campaignName = Id("Campaign");
    static const HashedString mapName = Id("Map");
    static const HashedString roomName = Id("Room");
    static const HashedString entName = Id("DynEnt");
    static const HashedString name = Id("Name");
    static const HashedString xKey = Id("X");
    static const HashedString yKey = Id("Y");
    static const HashedString guidKey = Id("GUID");
    static const HashedString defKey = Id("DefFile");
    VSaveMgr* saves = VSaveMgr::GetInstance();
    for (EZNode::ChildIterator c(campaignName, node); c.IsValid(); c.Next())
    {
        const HashedString campaign = IdOf(c.Get(), name);
        for (EZNode::ChildIterator m(mapName, c.Get()); m.IsValid(); m.Next())
        {
            const HashedString map = IdOf(m.Get(), name);
            for (EZNode::ChildIterator r(roomName, m.Get()); r.IsValid(); r.Next())
            {
                const int32_t x = IntOf(r.Get(), xKey);
                const int32_t y = IntOf(r.Get(), yKey);
                for (EZNode::ChildIterator e(entName, r.Get()); e.IsValid(); e.Next())
                {
                    DynEntRecord record;
                    // A refused entry is skipped alone; the rest of the room still loads.
                    if (!ReadSavedEntity(e.Get(), guidKey, defKey, record))
                    {
                        continue;
                    }
                    // An entity whose own state is not saved is not recreated.
                    if (saves != nullptr && saves->HasRecord(record.Guid))
                    {
                        // The room's list is created only for an accepted record, so refused
                        // entries leave no empty rooms behind. Without a save manager nothing is
                        // accepted.
                        Records[RoomKey{campaign, map, x, y}].push_back(record);
                    }
                }
            }
        }
    }
}

HashedString DynEntRecComponent::GetDataName() const
{
    static const HashedString name = Id("DynEntRec");
    return name;
}

void DynEntRecComponent::Save(EZNode& node, VArray<VString>&)
{
    static const HashedString name = Id("Name");
    node.Clear();
    EZNode* campaign = nullptr;
    EZNode* map = nullptr;
    HashedString campaignId;
    HashedString mapId;
    for (auto& [key, records] : Records)
    {
        // A list emptied by an earlier save stays in Records; skipping it before the elements are
        // opened keeps empty campaigns and maps out of the tree.
        if (records.empty())
        {
            continue;
        }
        const auto& [c, m, x, y] = key;
        // A new element is opened whenever the id differs from the previous room's, so rooms of
        // one campaign share an element only when they follow each other. Load reads repeated
        // elements just as well.
        if (campaign == nullptr || c != campaignId)
        {
            EZNode fresh;
            fresh.SetName(Id("Campaign"));
            fresh.SetText(name, TextOfId(c));
            // Points at the node inside the tree, not at the local fresh, so maps added later end
            // up in the saved document.
            campaign = &node.AddChild(fresh);
            campaignId = c;
            // Forces a new map element: two campaigns may use the same map id, and without this
            // the room would be added under the previous campaign's map.
            map = nullptr;
        }
        if (map == nullptr || m != mapId)
        {
            EZNode fresh;
            fresh.SetName(Id("Map"));
            fresh.SetText(name, TextOfId(m));
            map = &campaign->AddChild(fresh);
            mapId = m;
        }
        EZNode room;
        room.SetName(Id("Room"));
        room.SetInt(Id("X"), x);
        room.SetInt(Id("Y"), y);
        for (const DynEntRecord& record : records)
        {
            char guid[16];
            // Padding to eight digits is required, since ParseDynamicGuid refuses other lengths:
            // 0x1234 would be written as "00001234".
            std::snprintf(guid, sizeof guid, "%08x", record.Guid);
            EZNode entry;
            entry.SetName(Id("DynEnt"));
            entry.SetText(Id("DefFile"), TextOfId(record.DefFile));
            entry.SetText(Id("GUID"), guid);
            room.AddChild(entry);
        }
        map->AddChild(room);
        // Runs after the room is written, so a record with DropAfterSave set appears in this save
        // and is missing from the next unless added again.
        std::erase_if(records, [](const DynEntRecord& record) { return record.DropAfterSave != 0; });
    }
}
