// HolmakWorld: loading a room's region and spawning its entities, at once or
// staggered behind a sequence.
#include "game/world/HolmakWorld.h"

#include "entities/EntityDefinitions.h"
#include "entities/EntitySpawning.h"
#include "entities/VEntity.h"
#include "foundation/VLog.h"
#include "game/application/HolmakGame.h"
#include "game/world/DynWorldEntity.h"
#include "game/world/WorldEntity.h"
#include "physics/VBasingComponent.h"
#include "physics/VSpatialComponent.h"
#include "renderer/VRenderPass_Clear.h"
#include "renderer/VRenderer.h"

#include <cstdio>
#include <string>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

const EZNode& Child(const EZNode& node, const char* name)
{
    return node.FindChild(0, Id(name));
}

void DetachPlayerFromBase(VEntity* player)
{
    VBasingComponent* basing = player != nullptr ? player->GetComponent<VBasingComponent>() : nullptr;
    if (basing == nullptr)
    {
        return;
    }
    if (basing->Base != nullptr && !basing->HardAttach)
    {
        if (VBasingComponent* base = basing->Base->GetComponent<VBasingComponent>())
        {
            VBasingComponent::Unbase(base, player);
        }
    }
    basing->Base = nullptr;
    basing->HardAttach = false;
}

void Spawned(HolmakGame& game, VEntity* entity)
{
    // Spawning lists nothing itself: the room change destroys what is listed here.
    if (entity != nullptr)
    {
        game.GetEntities().Add(entity);
    }
}
} // namespace

VString HolmakWorld::InstanceDocumentName(const VString& prefix, uint32_t id)
{
    char number[16];
    std::snprintf(number, sizeof number, "%08x", id);
    std::string name(prefix.GetText() != nullptr ? prefix.GetText() : "", static_cast<size_t>(prefix.GetLength()));
    name += "EntInst_";
    name += number;
    name += ".vdd";
    if (name.size() > static_cast<size_t>(kMaxInstanceNameLength))
    {
        VLog::Log("World: instance " + std::string(number) + " skipped: its document name is longer than " +
                  std::to_string(kMaxInstanceNameLength) + " characters");
        return VString();
    }
    return VString::FromOutside(name.data(), name.size());
}

bool HolmakWorld::IsEarlyBuildInstance(HashedString documentId)
{
    static const HashedString name = Id("Name");
    static const HashedString tag = Id("Tag");
    static const HashedString sprite = Id("Sprite");
    static const HashedString early = Id("EarlyBuild");
    if ((DefinitionHasChild(documentId, name) || DefinitionHasChild(documentId, tag)) &&
        !DefinitionHasChild(documentId, sprite))
    {
        return true;
    }
    return DefinitionHasChild(documentId, early);
}

void HolmakWorld::ReturnPendingRecords()
{
    DynEntRecComponent* records = GetDynEntRecComponent();
    for (uint32_t i = 0; i < mPendingRecords.count; ++i)
    {
        const PendingOrigin& origin = mPendingOrigins[i];
        GetInstanceRooms().Erase(mPendingRecords[i].Guid);
        if (records != nullptr)
        {
            records->AddRecord(origin.campaign, origin.map, origin.room.x, origin.room.y, mPendingRecords[i]);
        }
    }
    mPendingRecords.RemoveAll();
    mPendingOrigins.RemoveAll();
}

bool HolmakWorld::LoadRoom(RoomLoadFlags flags, int32_t x, int32_t y)
{
    // What a left room still had to spawn belongs to that room, not this one.
    GetPendingInstanceIds().RemoveAll();
    ReturnPendingRecords();

    VEntity* player = mGame.GetPlayerEntity();
    DetachPlayerFromBase(player);

    uint8_t clear[4] = {mLoadedMap.BackColor[0], mLoadedMap.BackColor[1], mLoadedMap.BackColor[2],
                        mLoadedMap.BackColor[3]};
    int32_t left = x;
    int32_t top = y;
    int32_t right = x + 1;
    int32_t bottom = y + 1;
    mRoomMusic = mLoadedMap.DefaultMusic;
    mRoomUnderwater = mLoadedMap.DefaultUnderwater;
    mRoomToxic = mLoadedMap.DefaultToxic;
    static const HashedString nameKey = Id("Name");
    static const HashedString toxicKey = Id("Toxic");
    for (const MapRegion& region : mLoadedMap.Regions)
    {
        if (!region.Contains(x, y))
        {
            continue;
        }
        left = region.Left;
        top = region.Top;
        right = region.Right;
        bottom = region.Bottom;
        if (region.HasBackColor != 0)
        {
            for (int i = 0; i < 4; ++i)
            {
                clear[i] = region.BackColor[i];
            }
        }
        const EZNode& music = Child(region.Data, "BGMusic");
        if (!music.IsNull() && music.HasValue(nameKey))
        {
            mRoomMusic = music.GetValue(nameKey);
        }
        const EZNode& water = Child(region.Data, "Underwater");
        if (!water.IsNull())
        {
            mRoomUnderwater = true;
            if (water.HasValue(toxicKey) && water.GetValue(toxicKey).EqualsNoCase("true"))
            {
                mRoomToxic = true;
            }
        }
    }
    mRoomClearColor = VPackedColor{clear[0], clear[1], clear[2], clear[3]};
    if (VRenderer* renderer = VRenderer::GetExisting())
    {
        if (auto* pass = renderer->FindPass<VRenderPass_Clear>(Id("Clear Pass (Game Scene)")))
        {
            pass->color = mRoomClearColor;
        }
    }
    if (player != nullptr && GetPlayerClasses().roomLoaded != nullptr)
    {
        GetPlayerClasses().roomLoaded(*player, mRoomMusic, mRoomUnderwater, IsRoomToxic());
    }

    for (int i = 0; i < 4; ++i)
    {
        mLoadedMap.PreviousBounds[i] = mLoadedMap.Bounds[i];
    }
    const float boundsLeft = static_cast<float>(left - x) * static_cast<float>(MapRoom::kPixelWidth);
    const float boundsTop = static_cast<float>(top - y) * static_cast<float>(MapRoom::kPixelHeight);
    mLoadedMap.Bounds[0] = boundsTop;
    mLoadedMap.Bounds[1] = boundsTop + static_cast<float>(bottom - top) * static_cast<float>(MapRoom::kPixelHeight);
    mLoadedMap.Bounds[2] = boundsLeft;
    mLoadedMap.Bounds[3] = boundsLeft + static_cast<float>(right - left) * static_cast<float>(MapRoom::kPixelWidth);

    mGame.GetEntryPoints().RemoveAll();

    const WorldComponent* world = GetWorldComponent();
    const HashedString campaign = world != nullptr ? world->CurrentLoc.Campaign : HashedString();
    const HashedString map = world != nullptr ? world->CurrentLoc.Map : HashedString();
    DynEntRecComponent* records = GetDynEntRecComponent();
    for (int32_t roomX = left; roomX < right; ++roomX)
    {
        for (int32_t roomY = top; roomY < bottom; ++roomY)
        {
            if (!mLoadedMap.HasRoom(roomX, roomY))
            {
                continue;
            }
            for (int32_t id : mLoadedMap.GetRoom(roomX, roomY).InstanceIds)
            {
                GetPendingInstanceIds().Add(static_cast<uint32_t>(id));
                GetInstanceRooms().Set(static_cast<uint32_t>(id), RoomCoords{roomX, roomY});
            }
            if (records != nullptr)
            {
                const uint32_t before = mPendingRecords.count;
                records->RestoreRoom(campaign, map, roomX, roomY, GetInstanceRooms(), mPendingRecords);
                for (uint32_t i = before; i < mPendingRecords.count; ++i)
                {
                    mPendingOrigins.Add(PendingOrigin{campaign, map, RoomCoords{roomX, roomY}});
                }
            }
        }
    }

    mLoadedMap.RegionLeft = left;
    mLoadedMap.RegionTop = top;
    mLoadedMap.RegionRight = right;
    mLoadedMap.RegionBottom = bottom;
    const bool all[3] = {true, true, true};
    BuildRegionLayers(all, x, y);
    SpawnRoomEntities(flags);
    return true;
}

void HolmakWorld::BuildRegionLayers(const bool layers[3], int32_t roomX, int32_t roomY)
{
    const WorldMap& map = mLoadedMap;
    if (auto* tiles = dynamic_cast<WorldEntity*>(mGame.GetWorldEntity()))
    {
        tiles->BuildLayerFlags(map, map.RegionLeft, map.RegionTop, map.RegionRight, map.RegionBottom, layers, roomX,
                               roomY);
    }
    if (auto* animated = dynamic_cast<DynWorldEntity*>(mGame.GetDynWorldEntity()))
    {
        animated->BuildLayerFlags(map, map.RegionLeft, map.RegionTop, map.RegionRight, map.RegionBottom, layers,
                                  roomX, roomY);
    }
}

void HolmakWorld::BuildCurrentRegionLayers(const bool layers[3])
{
    if (const WorldComponent* world = GetWorldComponent())
    {
        BuildRegionLayers(layers, world->CurrentLoc.RoomX, world->CurrentLoc.RoomY);
    }
}

void HolmakWorld::UpdateTiles()
{
    if (GetWorldComponent() == nullptr)
    {
        return;
    }
    if (mLoadedMap.UpdateTiles(mGame.GetTiming().interpolatedTime))
    {
        const bool layer1[3] = {false, true, false};
        BuildCurrentRegionLayers(layer1);
    }
}

void HolmakWorld::PlaceInRegionFrame(VEntity* entity, uint32_t instanceId)
{
    const WorldComponent* world = GetWorldComponent();
    VSpatialComponent* spatial = entity != nullptr ? entity->GetComponent<VSpatialComponent>() : nullptr;
    if (spatial == nullptr || world == nullptr || !GetInstanceRooms().Contains(instanceId))
    {
        return;
    }
    // An instance's place is given within its own room; a region of several
    // rooms is laid out from the current room's corner.
    const RoomCoords room = GetInstanceRooms().GetOrEmpty(instanceId);
    const float dx = static_cast<float>(room.x - world->CurrentLoc.RoomX) * static_cast<float>(MapRoom::kPixelWidth);
    const float dy = static_cast<float>(room.y - world->CurrentLoc.RoomY) * static_cast<float>(MapRoom::kPixelHeight);
    if (dx == 0.0f && dy == 0.0f)
    {
        return;
    }
    spatial->Current.position.x += dx;
    spatial->Current.position.y += dy;
    spatial->ResetHistory();
}

void HolmakWorld::SpawnRoomEntities(RoomLoadFlags flags)
{
    VEntity* player = mGame.GetPlayerEntity();
    const Handle spawner = player != nullptr ? player->GetHandle() : Handle();
    const VString& prefix = GetCampaignPrefix();

    VArray<uint32_t> keptIds;
    // Copied first: spawning may run scripts that load another room.
    const VArray<uint32_t> ids = GetPendingInstanceIds();
    GetPendingInstanceIds().RemoveAll();
    for (uint32_t id : ids)
    {
        const VString name = InstanceDocumentName(prefix, id);
        if (name.IsEmpty())
        {
            continue;
        }
        const HashedString document = name.ToHashedId();
        if (flags.Staggered && !IsEarlyBuildInstance(document))
        {
            keptIds.Add(id);
            continue;
        }
        VEntity* entity = SpawnEntity<VEntity>(document, spawner, kNoEntityGuid);
        PlaceInRegionFrame(entity, id);
        Spawned(mGame, entity);
    }

    VArray<DynEntRecord> keptRecords;
    VArray<PendingOrigin> keptOrigins;
    const VArray<DynEntRecord> records = mPendingRecords;
    const VArray<PendingOrigin> origins = mPendingOrigins;
    mPendingRecords.RemoveAll();
    mPendingOrigins.RemoveAll();
    for (uint32_t i = 0; i < records.count; ++i)
    {
        if (flags.Staggered && !IsEarlyBuildInstance(records[i].DefFile))
        {
            keptRecords.Add(records[i]);
            keptOrigins.Add(origins[i]);
            continue;
        }
        Spawned(mGame, SpawnEntity<VEntity>(records[i].DefFile, spawner, records[i].Guid));
    }

    GetPendingInstanceIds().Append(keptIds);
    mPendingRecords.Append(keptRecords);
    mPendingOrigins.Append(keptOrigins);
}
