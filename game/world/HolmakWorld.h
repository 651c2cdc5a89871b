// HolmakWorld: the game's world while the game runs — the campaign's lists
// and prefixes, the loaded map, the pending room spawns — and the loaders
// that change them: campaign preload, map load with its tile atlas, room
// load with its staggered spawning, and the start-location lookups.
//
// One object lives from the game's init to its teardown (CreateFor and
// Destroy, reached through HolmakGameHooks); the world component's
// GoToNextLocation drives it. Main thread only.
#pragma once

#include "foundation/EZNode.h"
#include "foundation/HashedString.h"
#include "foundation/VColor.h"
#include "foundation/VArray.h"
#include "foundation/VString.h"
#include "game/world/DynEntRecComponent.h"
#include "game/world/TileAtlas.h"
#include "game/world/WorldComponent.h"
#include "game/world/WorldMap.h"

#include <cstdint>
#include <memory>
#include <vector>

class HolmakGame;
class VEntity;

class HolmakWorld
{
public:
    // Longest instance-document name a room may ask for.
    static constexpr int32_t kMaxInstanceNameLength = 255;

    explicit HolmakWorld(HolmakGame& game);
    ~HolmakWorld();
    HolmakWorld(const HolmakWorld&) = delete;
    HolmakWorld& operator=(const HolmakWorld&) = delete;

    // The live world, or null.
    static HolmakWorld* Get();
    // Makes the game's world (and the game's world entity with its world
    // and dynamic-record components when it has none); one at a time.
    static HolmakWorld* CreateFor(HolmakGame& game);
    static void Destroy();

    HolmakGame& GetGame() const { return mGame; }
    // The world component of the game's world entity, or null.
    WorldComponent* GetWorldComponent() const;
    DynEntRecComponent* GetDynEntRecComponent() const;

    // --- campaign and map (HolmakWorldCampaign.cpp) ---
    void PreloadCampaign(const VString& campaignFile);
    // The campaign's subpalettes (prefix + "Subpalettes.vdd" and ".bmp")
    // become the table, the atlas and what every live sprite draws with.
    void ReadCampaignSubpalettes(const VString& campaignPrefix);
    // The same for a campaign document, by its "ID"; nothing without one.
    // For pictures shown before any campaign is preloaded.
    void ReadSubpalettesOf(const VString& campaignFile);
    bool LoadCampaignMap(const VString& mapName);
    // False (outputs untouched) without a world component.
    bool GetCampaignStart(const VString& campaignFile, VString& mapName, int32_t& x, int32_t& y) const;
    bool GetMapStartRoom(const VString& campaignFile, const VString& mapName, int32_t& x, int32_t& y) const;
    void CreateSessionEntity();
    void DestroySessionEntity();
    void CreateWorldLootEntity();
    void DestroyWorldLootEntity();
    VEntity* GetWorldLootEntity() const;
    VEntity* GetNamedEntity(const char* name) const;
    // The world resets: both named entities go and the locations are cleared.
    void ResetWorld();

    // --- rooms (HolmakWorldRooms.cpp) ---
    bool LoadRoom(RoomLoadFlags flags, int32_t x, int32_t y);
    void SpawnRoomEntities(RoomLoadFlags flags);
    // Named or tagged without a sprite, or marked "EarlyBuild".
    static bool IsEarlyBuildInstance(HashedString documentId);
    // prefix + "EntInst_" + eight lower-case hex digits + ".vdd"; empty (and
    // a log line) when that would pass kMaxInstanceNameLength.
    static VString InstanceDocumentName(const VString& prefix, uint32_t id);
    // Builds the flagged tile layers of the loaded region, in the frame of
    // the given room, on the world entity and then the dynamic one.
    void BuildRegionLayers(const bool layers[3], int32_t roomX, int32_t roomY);
    // The same in the frame of the world component's current room; nothing
    // without one.
    void BuildCurrentRegionLayers(const bool layers[3]);
    // Runs the tile lists one fixed tick and rebuilds layer 1 when they ask.
    void UpdateTiles();
    // Erases a recorded destroyed cell of a room the map holds; a room the
    // map does not hold is left alone (never made).
    void EraseDestroyedCell(int32_t roomX, int32_t roomY, int32_t cellX, int32_t cellY);

    // Sets the next map and room (campaign and checkpoint kept), goes there
    // and places the player at the named entry of the room's entry points.
    // False without a world component.
    bool SetNextLocationAndLoad(const VString& mapName, HashedString entryName, RoomLoadFlags flags, int32_t x,
                                int32_t y);
    // How an entity is put at an entry: the player library's placement when
    // it gives one, else the entity takes the first entry's position (for
    // the none name) and nothing happens for a name.
    using EntryPlacer = void (*)(VEntity& entity, const VArray<Handle>& entries, HashedString entryName);
    static void SetEntryPlacer(EntryPlacer placer);
    void PlaceAtEntry(VEntity& entity, const VArray<Handle>& entries, HashedString entryName) const;

    // The player classes, from the player library: whether a player is of
    // the kind a map needs (the overworld's walker or the side-view player),
    // the spawn of that kind from its definition (null when the definition
    // gives no entity of it), and its one set-up after it is stored as the
    // game's player. Without them the world spawns a plain entity of the
    // definition and keeps it while the map kind stays.
    struct PlayerClasses
    {
        bool (*isKind)(const VEntity& player, bool overworld) = nullptr;
        VEntity* (*spawn)(HashedString definition, bool overworld) = nullptr;
        void (*setUp)(VEntity& player) = nullptr;
        // A room load hands the player the region's tune and water marks
        // (toxic only while underwater), after the clear colour is set.
        void (*roomLoaded)(VEntity& player, const VString& music, bool underwater, bool toxic) = nullptr;
    };
    static void SetPlayerClasses(const PlayerClasses& classes);

    // The player counts as the game's player class (the checkpoint placement
    // applies to it). Every entity stored as the game's player does.
    bool IsPlayerEntity(const VEntity& entity) const;

    // --- state ---
    WorldMap& GetLoadedMap() { return mLoadedMap; }
    const WorldMap& GetLoadedMap() const { return mLoadedMap; }
    const VArray<EZNode>& GetCampaignMaps() const { return mCampaignMaps; }
    const VArray<EZNode>& GetCampaignSwatches() const { return mCampaignSwatches; }
    const VArray<EZNode>& GetCampaignPalettes() const { return mCampaignPalettes; }
    const VString& GetKernelPrefix() const;
    const VString& GetCampaignPrefix() const;
    // The game keeps the pending instance ids, the instance rooms and the
    // entry points (its world teardown empties them too).
    VArray<uint32_t>& GetPendingInstanceIds();
    VMap<uint32_t, RoomCoords>& GetInstanceRooms();
    VArray<DynEntRecord>& GetPendingEntityRecords() { return mPendingRecords; }
    // The atlas side and the palette files of the loaded map, in atlas order.
    int32_t GetAtlasSide() const { return mAtlasSide; }
    const VArray<VString>& GetPaletteImages() const { return mPaletteImages; }
    // What the loaded region asks for: clear colour, tune and water.
    VPackedColor GetRoomClearColor() const { return mRoomClearColor; }
    const VString& GetRoomMusic() const { return mRoomMusic; }
    bool IsRoomUnderwater() const { return mRoomUnderwater; }
    bool IsRoomToxic() const { return mRoomUnderwater && mRoomToxic; }
    // The start map a new game takes instead of the campaign's; empty: the campaign's.
    const VString& GetStartMapOverride() const { return mStartMapOverride; }
    void SetStartMapOverride(const VString& map) { mStartMapOverride = map; }
    // The loaded map is an overworld map.
    bool IsOverworldMap() const { return mOverworld; }
    // How many players the map loads spawned (a surviving player is not counted).
    int32_t GetPlayerSpawnCount() const { return mPlayerSpawns; }

private:
    void BuildAtlas(const VArray<VString>& files, std::vector<TileAtlas::Place>& places);
    void SpawnPlayerFor(bool overworld);
    // Moves a spawned map instance from its own room's frame into the
    // current room's, where the loaded region is laid out.
    void PlaceInRegionFrame(VEntity* entity, uint32_t instanceId);
    static const PlayerClasses& GetPlayerClasses();
    VEntity* SpawnNamedEntity(const char* name, const char* definition);
    void DestroyNamedEntity(const char* name);
    // Puts pending dynamic records back into the rooms they came from.
    void ReturnPendingRecords();

    HolmakGame& mGame;
    WorldMap mLoadedMap;
    VArray<EZNode> mCampaignMaps;
    VArray<EZNode> mCampaignSwatches;
    VArray<EZNode> mCampaignPalettes;
    VArray<DynEntRecord> mPendingRecords;
    // Where each pending record came from, index for index.
    struct PendingOrigin
    {
        HashedString campaign;
        HashedString map;
        RoomCoords room;
    };
    VArray<PendingOrigin> mPendingOrigins;
    VString mRoomMusic;
    bool mRoomUnderwater = false;
    bool mRoomToxic = false;
    VPackedColor mRoomClearColor;
    VArray<VString> mPaletteImages;
    VString mStartMapOverride;
    int32_t mAtlasSide = 1;
    bool mOverworld = false;
    bool mPlayerOverworld = false;
    int32_t mPlayerSpawns = 0;
    std::unique_ptr<VEntity> mOwnedWorldEntity;
};
