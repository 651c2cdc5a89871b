// WorldEntity: draws the static tiles of the three layers, one mesh per
// layer for the current region and one for the previous, and owns the tile
// grid's collision object, made anew at every rebuild.
//
// A room transition swaps current and previous, builds the new current
// meshes and hides the previous ones when it ends. Main thread only.
#pragma once

#include "game/world/CollisionDynamic.h"
#include "game/world/WorldLayerEntity.h"
#include "game/world/WorldMeshRenderable.h"

#include <cstdint>
#include <initializer_list>
#include <memory>

class WorldMap;

class WorldEntity : public WorldLayerEntity
{
    VOST_RTTI(WorldEntity, WorldLayerEntity)

public:
    WorldEntity();
    ~WorldEntity() override;

    // Replaces the tile collision (in the frame of the current room) and
    // rebuilds the current mesh of each listed layer (all three for an
    // empty list) from rooms left..right-1 by top..bottom-1.
    void BuildLayers(const WorldMap& map, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     std::initializer_list<int32_t> layers, int32_t currentRoomX, int32_t currentRoomY);
    // The same for the layers whose flag is set.
    void BuildLayerFlags(const WorldMap& map, int32_t left, int32_t top, int32_t right, int32_t bottom,
                         const bool rebuild[kLayerCount], int32_t currentRoomX, int32_t currentRoomY);

    WorldMeshRenderable& GetCurrentMesh(int32_t layer)
    {
        return *static_cast<WorldMeshRenderable*>(GetCurrentRenderable(layer));
    }
    WorldMeshRenderable& GetPreviousMesh(int32_t layer)
    {
        return *static_cast<WorldMeshRenderable*>(GetPreviousRenderable(layer));
    }
    // Null before the first build.
    CollisionDynamic* GetTileCollision() const { return mCollision.get(); }

private:
    std::unique_ptr<CollisionDynamic> mCollision;
};
