// The world entity's layer meshes and tile collision.
#include "game/world/WorldEntity.h"

#include "game/world/LayerMesh.h"
#include "game/world/WorldMap.h"
#include "physics/VSpatialComponent.h"

WorldEntity::WorldEntity()
{
    // The tile collision hangs on the entity's place.
    GetOrAddComponent<VSpatialComponent>();
    for (int32_t layer = 0; layer < kLayerCount; ++layer)
    {
        AdoptLayer(layer, new WorldMeshRenderable(), new WorldMeshRenderable());
    }
}

WorldEntity::~WorldEntity()
{
    // The grid leaves the collision world while the entity is still whole.
    mCollision.reset();
}

void WorldEntity::BuildLayers(const WorldMap& map, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       std::initializer_list<int32_t> layers, int32_t currentRoomX, int32_t currentRoomY)
{
    bool rebuild[kLayerCount];
    LayersOf(layers, rebuild);
    BuildLayerFlags(map, left, top, right, bottom, rebuild, currentRoomX, currentRoomY);
}

void WorldEntity::BuildLayerFlags(const WorldMap& map, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           const bool rebuild[kLayerCount], int32_t currentRoomX, int32_t currentRoomY)
{
    // The old grid leaves the collision world before the new one joins it.
    mCollision.reset();
    mCollision = std::make_unique<CollisionDynamic>(map, currentRoomX, currentRoomY);
    mCollision->SetFilter(2);
    mCollision->SetOwner(GetComponent<VSpatialComponent>());
    LayerMeshData mesh;
    for (int32_t layer = 0; layer < kLayerCount; ++layer)
    {
        if (!rebuild[layer])
        {
            continue;
        }
        BuildLayerMesh(mesh, map, layer, left, top, right, bottom, currentRoomX, currentRoomY);
        WorldMeshRenderable& current = GetCurrentMesh(layer);
        current.visible = true;
        current.SetMesh(mesh);
    }
}
