// HolmakGame: entities kept in their rooms' frames, the save order, debug
// starts, the world's teardown and the campaign's texts and paths.
#include "game/application/HolmakGame.h"

#include "entities/EntityDefinitions.h"
#include "entities/EntitySpawning.h"
#include "entities/ObjectCast.h"
#include "entities/VDeleteComponent.h"
#include "entities/VEntity.h"
#include "entities/VGUIDComponent.h"
#include "foundation/VRTTIBase.h"
#include "foundation/VStreamMgr.h"
#include "game/application/GameUnderlayMaterial.h"
#include "physics/VSpatialComponent.h"
#include "shell/VLocMgr.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
// GUIDs from here up are handed out at run time; their entities are
// recorded as dynamic when stored.
constexpr uint32_t kFirstDynamicGuid = 0x80010000u;

// A std::string must not be built from a null pointer, so null text is replaced by an empty one.
// That relies on the length being 0 in that case.
std::string Text(const VString& text)
{
    return std::string(text.GetText() != nullptr ? text.GetText() : "", text.GetLength());
}

// The two parts are joined as they are, with no separator between them, so a prefix that names a
// folder has to end in its own slash: "abc/" and "Strings" give "abc/Strings".
VString Joined(const VString& prefix, const VString& path)
{
    const std::string joined = Text(prefix) + Text(path);
    return VString::FromOutside(joined.data(), joined.size());
}

bool SourceHas(const VString& path)
{
    VStreamMgr* streams = VStreamMgr::GetInstance();
    // The search gives an index, and a negative one means that no source has the file. An empty
    // path is refused before the search.
    return streams != nullptr && !path.IsEmpty() && streams->FindSource(path.GetText(), false) >= 0;
}
} // namespace

bool HolmakGame::IsWorldEntityObject(const VEntity* entity)
{
    // The type id is looked up by name once, on the first call, and kept for the rest of the run.
    static const uint32_t worldType = VRTTIBase::TypeIdOfName("WorldEntity");
    return entity != nullptr && entity->IsA(worldType);
}

// Rounds down and does not just cut off the fraction. One unit left of the origin is room -1; a
// plain cast would give 0 and merge the rooms on both sides of the origin. A position of exactly
// one room width is already room 1.
void HolmakGame::RoomOfPosition(float x, float y, int32_t& roomX, int32_t& roomY)
{
    roomX = static_cast<int32_t>(std::floor(x / static_cast<float>(kLowResWidth)));
    roomY = static_cast<int32_t>(std::floor(y / static_cast<float>(kLowResHeight)));
}

// Gives the room recorded for the entity along with the current room. An entity without a record
// is taken to be in the current room, so the shifts worked out by the callers come to zero. The
// outputs may be used only when the result is true.
bool HolmakGame::RoomOfEntity(uint32_t guid, int32_t& x, int32_t& y, int32_t& currentX, int32_t& currentY,
                              HashedString& map) const
{
    const HolmakGameHooks& hooks = HolmakGameHooks::Get();
    if (mWorldEntity == nullptr || hooks.getCurrentRoom == nullptr ||
        !hooks.getCurrentRoom(*mWorldEntity, map, currentX, currentY))
    {
        return false;
    }
    if (const auto* room = mEntityRooms.Find(guid))
    {
        x = room->value.x;
        y = room->value.y;
    }
    else
    {
        x = currentX;
        y = currentY;
    }
    return true;
}

// Moves a loaded entity from its own room's frame into that of the current room. For an entity of
// room 3 while room 1 is current, two room widths are added to x. OnEntityStateSaving takes the
// same distance off again, so the two must be changed together.
void HolmakGame::OnEntityStateSynced(VEntity* entity)
{
    if (entity == nullptr)
    {
        return;
    }
    VSpatialComponent* spatial = entity->GetComponent<VSpatialComponent>();
    const VGUIDComponent* guid = entity->GetComponent<VGUIDComponent>();
    const HolmakGameHooks& hooks = HolmakGameHooks::Get();
    // An entity with the world component is never shifted. When the hook is not installed, no
    // entity is treated as one.
    if (spatial == nullptr || guid == nullptr ||
        (hooks.hasWorldComponent != nullptr && hooks.hasWorldComponent(*entity)))
    {
        return;
    }
    int32_t x = 0;
    int32_t y = 0;
    int32_t currentX = 0;
    int32_t currentY = 0;
    HashedString map;
    // Before the render set-up has made the world there is no room to place it in.
    if (!RoomOfEntity(guid->guid, x, y, currentX, currentY, map))
    {
        return;
    }
    spatial->Current.position.x += static_cast<float>((x - currentX) * kLowResWidth);
    spatial->Current.position.y += static_cast<float>((y - currentY) * kLowResHeight);
    // The position has just jumped by whole rooms; with the old history kept, interpolation would
    // start from the place before the jump.
    spatial->ResetHistory();
}

// Prepares an entity for storing: records it if its GUID was handed out at run time, then moves
// its position back into its own room's frame. This changes the live entity and not a copy.
void HolmakGame::OnEntityStateSaving(VEntity* entity, bool staysAlive)
{
    const VGUIDComponent* guid = entity != nullptr ? entity->GetComponent<VGUIDComponent>() : nullptr;
    if (guid == nullptr)
    {
        return;
    }
    const VDeleteComponent* del = entity->GetComponent<VDeleteComponent>();
    // An entity that is gone for good is neither recorded nor moved.
    if (del != nullptr && del->IsPermanentlyDead())
    {
        return;
    }
    int32_t x = 0;
    int32_t y = 0;
    int32_t currentX = 0;
    int32_t currentY = 0;
    HashedString map;
    // The room has to be read before the block below, which erases the entry it comes from.
    const bool inWorld = RoomOfEntity(guid->guid, x, y, currentX, currentY, map);
    if (guid->guid >= kFirstDynamicGuid && guid->guid != kNoEntityGuid)
    {
        const HolmakGameHooks& hooks = HolmakGameHooks::Get();
        if (inWorld && hooks.addDynamicRecord != nullptr)
        {
            // The record carries the current room, while the shift further down uses the room
            // found for the entity.
            hooks.addDynamicRecord(*mWorldEntity, entity->GetDefinitionId(), guid->guid, staysAlive, map, currentX,
                                   currentY);
        }
        mEntityRooms.Erase(guid->guid);
    }
    VSpatialComponent* spatial = entity->GetComponent<VSpatialComponent>();
    if (spatial == nullptr || !inWorld)
    {
        return;
    }
    spatial->Current.position.x -= static_cast<float>((x - currentX) * kLowResWidth);
    spatial->Current.position.y -= static_cast<float>((y - currentY) * kLowResHeight);
    // The other copies of the transform follow the shifted one, so none of them still holds a
    // position in the old frame.
    spatial->Previous = spatial->Current;
    spatial->InterpPrevious = spatial->Current;
    spatial->Interpolated = spatial->Current;
}

// Puts the world entity after all others: the result is 1 when only the first is the world, -1
// when only the second is. Other pairs, and handles that lead to no entity, compare as equal.
int32_t HolmakGame::CompareEntities(Handle a, Handle b) const
{
    const VEntity* first = ObjectCast<VEntity>(a);
    const VEntity* second = ObjectCast<VEntity>(b);
    if (first == nullptr || second == nullptr)
    {
        return 0;
    }
    const bool firstIsWorld = IsWorldEntityObject(first);
    const bool secondIsWorld = IsWorldEntityObject(second);
    if (firstIsWorld == secondIsWorld)
    {
        return 0;
    }
    return firstIsWorld ? 1 : -1;
}

// Higher priority comes first, so 5 against 2 gives -1. With equal priority the start whose room
// is nearer to room 0, 0 comes first. Pairs that cannot be compared, for lack of a hook, an
// entity, a priority or a position, count as equal.
int32_t HolmakGame::CompareDebugStarts(Handle a, Handle b)
{
    VEntity* first = ObjectCast<VEntity>(a);
    VEntity* second = ObjectCast<VEntity>(b);
    const HolmakGameHooks& hooks = HolmakGameHooks::Get();
    int32_t firstPriority = 0;
    int32_t secondPriority = 0;
    if (first == nullptr || second == nullptr || hooks.getDebugStartPriority == nullptr ||
        !hooks.getDebugStartPriority(*first, firstPriority) || !hooks.getDebugStartPriority(*second, secondPriority))
    {
        return 0;
    }
    if (firstPriority != secondPriority)
    {
        return secondPriority > firstPriority ? 1 : -1;
    }
    const VSpatialComponent* firstSpatial = first->GetComponent<VSpatialComponent>();
    const VSpatialComponent* secondSpatial = second->GetComponent<VSpatialComponent>();
    if (firstSpatial == nullptr || secondSpatial == nullptr)
    {
        return 0;
    }
    int32_t ax = 0;
    int32_t ay = 0;
    int32_t bx = 0;
    int32_t by = 0;
    RoomOfPosition(firstSpatial->Current.position.x, firstSpatial->Current.position.y, ax, ay);
    RoomOfPosition(secondSpatial->Current.position.x, secondSpatial->Current.position.y, bx, by);
    // Distance counts rooms along both axes, not in a straight line: room (-2, 1) is 3 away and
    // room (0, 2) is 2 away, so the second comes first. The sums are 64 bits wide so that extreme
    // coordinates cannot overflow.
    const int64_t firstDistance = std::llabs(ax) + std::llabs(ay);
    const int64_t secondDistance = std::llabs(bx) + std::llabs(by);
    if (firstDistance == secondDistance)
    {
        return 0;
    }
    return firstDistance < secondDistance ? -1 : 1;
}

// Looks in the override campaign's table first and then in the campaign's own, so an override
// needs to hold only the texts it changes. A text found in neither gives a visible marker such as
// "[Unable to resolve string Shop.Menu.Title.]", never an empty string.
VString HolmakGame::ResolveCampaignString(const VString& file, HashedString section, HashedString key) const
{
    if (const VLocMgr* loc = VLocMgr::GetInstance())
    {
        for (const VString* prefix : {&mCampaignOverridePrefix, &mCampaignPrefix})
        {
            const HashedString table = Joined(*prefix, file).ToHashedId();
            bool localized = false;
            if (loc->HasString(table, section, key, localized))
            {
                return loc->GetString(table, section, key);
            }
        }
    }
    // The texts are the caller's; they are joined, never used as a format.
    const std::string text = "[Unable to resolve string " + Text(file) + "." +
                             (section.GetText() != nullptr ? section.GetText() : "") + "." +
                             (key.GetText() != nullptr ? key.GetText() : "") + ".]";
    return VString::FromOutside(text.data(), text.size());
}

// A path that exists as given wins, then the one under the override prefix, then the one under the
// campaign prefix. An empty result means that none of the three was found.
VString HolmakGame::ResolveCampaignPath(const VString& path) const
{
    if (SourceHas(path))
    {
        return path;
    }
    for (const VString* prefix : {&mCampaignOverridePrefix, &mCampaignPrefix})
    {
        const VString prefixed = Joined(*prefix, path);
        if (SourceHas(prefixed))
        {
            return prefixed;
        }
    }
    return VString();
}

VString HolmakGame::ResolveTemplatePath(const VString& path) const
{
    return ResolveCampaignPath(path);
}

HashedString HolmakGame::GetGameStringFile() const
{
    // Only the campaign's own prefix is used here, without a look at the override.
    return Joined(mCampaignPrefix, VString("Strings")).ToHashedId();
}

// With the flag set the player is destroyed along with the world; without it the player survives.
// In both cases it is taken off the entity list first, so that the base class's sweep cannot reach
// it.
void HolmakGame::ClearWorld(bool flag)
{
    // The player is the game's to keep or destroy, not the entity sweep's.
    VArray<VEntity*>& entities = GetEntities();
    bool listed = false;
    for (uint32_t i = 0; i < entities.count; ++i)
    {
        if (mPlayer != nullptr && entities[i] == mPlayer)
        {
            entities.RemoveAt(i);
            listed = true;
            // The indices after the removed entry have shifted, so the loop must stop here. It
            // expects the player to be listed at most once.
            break;
        }
    }
    if (flag)
    {
        if (mPlayer != nullptr)
        {
            VEntity* player = mPlayer;
            // The member is cleared before the entity is destroyed, so that code run during the
            // destruction finds no player through GetPlayerHandle.
            mPlayer = nullptr;
            DestroyEntity(player);
        }
        // Waiting instances and spawns are dropped only on a full clear; when the player is kept,
        // they are kept by this method too.
        mDeferredInstances.RemoveAll();
        mDeferredSpawns.RemoveAll();
    }
    VBaseGame::ClearWorld(flag);
    // The player goes back only if it was on the list before and still exists. It returns at the
    // end of the list, so its earlier place among the entities is not preserved.
    if (listed && mPlayer != nullptr)
    {
        GetEntities().Add(mPlayer);
    }
}

void HolmakGame::ResetGameWorld(bool removePlayer)
{
    ClearWorld(removePlayer);
}

bool HolmakGame::ShowWorld()
{
    const HolmakGameHooks& hooks = HolmakGameHooks::Get();
    if (mWorldEntity != nullptr && hooks.clearDynamicRecords != nullptr)
    {
        hooks.clearDynamicRecords(*mWorldEntity);
    }
    // The quads, not their groups: the tuner menus and the transitions show
    // the quads again later.
    SetWipeVisible(false);
    SetTunerVisible(false);
    return false;
}

// Gives an empty handle when there is no player. The console commands find their player through
// this method, so it has to follow the member at all times.
Handle HolmakGame::GetPlayerHandle() const
{
    return mPlayer != nullptr ? mPlayer->GetHandle() : Handle();
}

Handle HolmakGame::GetWorldHandle() const
{
    return mWorldEntity != nullptr ? mWorldEntity->GetHandle() : Handle();
}

VMaterialInterface* HolmakGame::CreateMenuUnderlayMaterial()
{
    return GameUnderlayMaterial::Create();
}
