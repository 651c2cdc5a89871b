// The tile-world entities' layer renderables, their names and their matrices.
#include "game/world/WorldLayerEntity.h"

#include "entities/VCameraComponent.h"
#include "entities/VRenderableComponent.h"
#include "foundation/VMatrix.h"
#include "game/application/HolmakGame.h"
#include "game/application/WorldMaterial.h"
#include "platform/GraphicsTypes.h"
#include "renderer/VCamera.h"
#include "renderer/VEffectParam.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderableInterface.h"
#include "renderer/VRenderer.h"

#include <cstdio>
#include <cstring>

namespace
{
HashedString LayerName(const char* format, int32_t layer)
{
    // The longest format, "World Layer %d Group", needs 30 bytes with an 11-character number and
    // the terminator, so nothing is cut. A longer format needs a larger buffer.
    char text[32];
    std::snprintf(text, sizeof text, format, static_cast<int>(layer));
    return HashedString::FromText(text);
}

void SetMatrix(VEffectParam* binding, const VMatrix& matrix)
{
    platform::Matrix4 m;
    // Copies raw bytes, so both matrix types must keep the same element type, order and count.
    std::memcpy(m.m, matrix.m, sizeof m.m);
    binding->SetMatrix(m);
}
} // namespace

WorldLayerEntity::WorldLayerEntity() : mMaterial(new WorldMaterial())
{
    GetOrAddComponent<VRenderableComponent>();
    GetOrAddComponent<VCameraComponent>();
}

WorldLayerEntity::~WorldLayerEntity()
{
    if (VRenderableComponent* component = GetComponent<VRenderableComponent>())
    {
        component->DestroyRenderables();
    }
    VRenderer* renderer = VRenderer::GetExisting();
    for (auto& layer : mRenderables)
    {
        for (VRenderableInterface*& renderable : layer)
        {
            if (renderable != nullptr && renderer != nullptr)
            {
                // A renderable leaves every render group before it is deleted; a group that kept
                // the pointer would reach freed memory at the next draw.
                renderer->RemoveFromAllRenderGroups(renderable);
            }
            delete renderable;
            renderable = nullptr;
        }
    }
    // The material goes last because the renderables point to it. They share this one object and
    // do not own it individually.
    delete mMaterial;
    mMaterial = nullptr;
}

void WorldLayerEntity::AdoptLayer(int32_t layer, VRenderableInterface* first, VRenderableInterface* second)
{
    // Takes ownership of both renderables, which must not be null. The layer must be in range and
    // not adopted before, since the slots are overwritten without deleting what they held.
    mNames[layer][0] = LayerName("Layer%dMesh1", layer);
    mNames[layer][1] = LayerName("Layer%dMesh2", layer);
    mCurrent[layer] = 0;
    mRenderables[layer][0] = first;
    mRenderables[layer][1] = second;
    VRenderer* renderer = VRenderer::GetExisting();
    VRenderGroup* group = renderer != nullptr ? renderer->FindRenderGroup(LayerName("World Layer %d Group", layer))
                                              : nullptr;
    VRenderableComponent* component = GetOrAddComponent<VRenderableComponent>();
    for (int32_t i = 0; i < 2; ++i)
    {
        VRenderableInterface* renderable = mRenderables[layer][i];
        renderable->material = mMaterial;
        // Puts this entity next in the renderable's provider chain, which is how Provide gets to
        // answer for the matrix.
        renderable->GetProvider()->SetNext(this);
        renderable->visible = i == 0;
        // With no renderer or no such group the layer is still adopted and named, just not added
        // to a group.
        if (group != nullptr)
        {
            group->Add(renderable);
        }
        component->Renderables.Set(mNames[layer][i], renderable);
    }
}

VRenderableInterface* WorldLayerEntity::GetCurrentRenderable(int32_t layer) const
{
    return layer >= 0 && layer < kLayerCount ? mRenderables[layer][mCurrent[layer]] : nullptr;
}

VRenderableInterface* WorldLayerEntity::GetPreviousRenderable(int32_t layer) const
{
    // The two slots are 0 and 1, so 1 - current is the other one. A layer out of range gives null
    // here, whereas the name getters index directly and need a valid layer.
    return layer >= 0 && layer < kLayerCount ? mRenderables[layer][1 - mCurrent[layer]] : nullptr;
}

HashedString WorldLayerEntity::GetCurrentName(int32_t layer) const
{
    return mNames[layer][mCurrent[layer]];
}

HashedString WorldLayerEntity::GetPreviousName(int32_t layer) const
{
    return mNames[layer][1 - mCurrent[layer]];
}

void WorldLayerEntity::SwapLayerMeshes()
{
    for (int32_t& current : mCurrent)
    {
        // Only the index flips; meshes, names and visibility stay with their slots. The mesh that
        // was current is now previous and remains visible until HidePreviousMeshes.
        current = 1 - current;
    }
}

void WorldLayerEntity::HidePreviousMeshes()
{
    for (int32_t layer = 0; layer < kLayerCount; ++layer)
    {
        if (VRenderableInterface* previous = GetPreviousRenderable(layer))
        {
            previous->visible = false;
        }
    }
}

void WorldLayerEntity::HideAllMeshes()
{
    for (auto& layer : mRenderables)
    {
        for (VRenderableInterface* renderable : layer)
        {
            if (renderable != nullptr)
            {
                renderable->visible = false;
            }
        }
    }
}

void WorldLayerEntity::OnSpawnFinished()
{
    // The renderable component shows everything it holds when spawned; a
    // layer shows only its current mesh.
    HidePreviousMeshes();
    const HolmakGame* game = HolmakGame::GetExisting();
    if (VCameraComponent* camera = GetComponent<VCameraComponent>(); camera != nullptr && game != nullptr)
    {
        if (VCamera* world = game->GetWorldCamera())
        {
            camera->Camera = world;
        }
    }
}

void WorldLayerEntity::LayersOf(std::initializer_list<int32_t> layers, bool out[kLayerCount])
{
    for (int32_t i = 0; i < kLayerCount; ++i)
    {
        // An empty list selects every layer. Otherwise all flags start false and the listed ones
        // are set, with numbers out of range ignored: {0, 2, 7} on three layers gives true, false,
        // true.
        out[i] = layers.size() == 0;
    }
    for (int32_t layer : layers)
    {
        if (layer >= 0 && layer < kLayerCount)
        {
            out[layer] = true;
        }
    }
}

bool WorldLayerEntity::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString wvpMat = HashedString::FromText("wvpMat");
    // Only the wvpMat parameter is answered here; everything else, a null binding included, goes
    // to the base provider.
    if (binding == nullptr || binding->name != wvpMat)
    {
        return VParamProvider::Provide(binding, passName, origin);
    }
    bool previous = false;
    for (int32_t layer = 0; layer < kLayerCount; ++layer)
    {
        const VRenderableInterface* renderable = GetPreviousRenderable(layer);
        // The origin tells which mesh is asking. A previous mesh needs its own camera, so that
        // during a room transition the old and the new region can be drawn with different views.
        previous = previous || (renderable != nullptr && origin == renderable);
    }
    if (previous)
    {
        const HolmakGame* game = HolmakGame::GetExisting();
        VCamera* camera = game != nullptr ? game->GetRoomCamera() : nullptr;
        if (camera == nullptr && game != nullptr)
        {
            // The game camera stands in when there is no room camera; with neither, the base
            // provider gets the request.
            camera = game->GetGameCamera();
        }
        if (camera != nullptr)
        {
            // Rebuild comes first so that viewProjection reflects the camera's present state and
            // not an earlier one.
            camera->Rebuild();
            SetMatrix(binding, camera->viewProjection);
            return true;
        }
        return VParamProvider::Provide(binding, passName, origin);
    }
    // Any other origin, the current meshes among them, uses the camera component, which
    // OnSpawnFinished points at the world camera when there is one.
    const VCameraComponent* component = GetComponent<VCameraComponent>();
    if (component == nullptr || component->Camera == nullptr)
    {
        return VParamProvider::Provide(binding, passName, origin);
    }
    component->Camera->Rebuild();
    SetMatrix(binding, component->BuildViewProjection());
    return true;
}
