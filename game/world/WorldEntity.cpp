// The world entity's layer meshes and tile collision.
#include "game/world/WorldEntity.h"

#include "game/world/LayerMesh.h"
#include "game/world/WorldMap.h"
#include "physics/VSpatialComponent.h"

WorldEntity::WorldEntity()
{
    for (auto& layer : mMeshes)
    {
        layer[0] = std::make_unique<WorldMeshRenderable>();
        layer[1] = std::make_unique<WorldMeshRenderable>();
        layer[1]->visible = false;
    }
}

WorldEntity::~WorldEntity() = default;

void WorldEntity::BuildLayers(const WorldMap& map, int32_t left, int32_t top, int32_t right, int32_t bottom,
                              std::initializer_list<int32_t> layers, int32_t currentRoomX, int32_t currentRoomY)
{
    // The old grid leaves the collision world before the new one joins it.
    mCollision.reset();
    mCollision = std::make_unique<CollisionDynamic>(map, currentRoomX, currentRoomY);
    mCollision->SetFilter(2);
    mCollision->SetOwner(GetComponent<VSpatialComponent>());
    bool rebuild[kLayerCount] = {layers.size() == 0, layers.size() == 0, layers.size() == 0};
    for (int32_t layer : layers)
    {
        if (layer >= 0 && layer < kLayerCount)
        {
            rebuild[layer] = true;
        }
    }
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

void WorldEntity::SwapLayerMeshes()
{
    for (int32_t& current : mCurrent)
    {
        current = 1 - current;
    }
}

void WorldEntity::HidePreviousMeshes()
{
    for (int32_t layer = 0; layer < kLayerCount; ++layer)
    {
        GetPreviousMesh(layer).visible = false;
    }
}

void WorldEntity::HideAllMeshes()
{
    for (auto& layer : mMeshes)
    {
        layer[0]->visible = false;
        layer[1]->visible = false;
    }
}
