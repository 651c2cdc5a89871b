// DynWorldEntity: draws the animated tiles of the three layers, one batch
// per layer for the current region and one for the previous, beside the
// world entity's static meshes. Main thread only.
#pragma once

#include "game/world/AnimatedTileBatch.h"
#include "game/world/WorldLayerEntity.h"

#include <cstdint>
#include <initializer_list>

class WorldMap;

class DynWorldEntity : public WorldLayerEntity
{
    VOST_RTTI(DynWorldEntity, WorldLayerEntity)

public:
    DynWorldEntity();
    ~DynWorldEntity() override;

    // Refills the current batch of each listed layer (all three for an empty
    // list) with the Animated cells of rooms left..right-1 by top..bottom-1,
    // each room placed relative to the current room. A cell whose swatch or
    // animation does not exist is left out.
    void BuildLayers(const WorldMap& map, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     std::initializer_list<int32_t> layers, int32_t currentRoomX, int32_t currentRoomY);
    // The same for the layers whose flag is set.
    void BuildLayerFlags(const WorldMap& map, int32_t left, int32_t top, int32_t right, int32_t bottom,
                         const bool rebuild[kLayerCount], int32_t currentRoomX, int32_t currentRoomY);
    // Hides both batches of every layer (the world map's reset).
    void ClearLayerMeshes() { HideAllMeshes(); }

    AnimatedTileBatch& GetCurrentBatch(int32_t layer)
    {
        return *static_cast<AnimatedTileBatch*>(GetCurrentRenderable(layer));
    }
    AnimatedTileBatch& GetPreviousBatch(int32_t layer)
    {
        return *static_cast<AnimatedTileBatch*>(GetPreviousRenderable(layer));
    }
};
