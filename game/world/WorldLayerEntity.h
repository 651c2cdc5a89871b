// WorldLayerEntity: what the two tile-world entities share. Each keeps two
// renderables per tile layer, the current region's and the previous one's,
// under "Layer%dMesh1" and "Layer%dMesh2" in its renderable component, each
// in the render group "World Layer %d Group" when the render path has it,
// drawn with the entity's own world material.
//
// "wvpMat": a previous mesh draws with the room camera (the view a room
// transition pans away from), a current one with the entity's camera
// component (the game's world camera, screen shake included). The entity
// owns its renderables and material and takes the renderables out of every
// group before they go. Main thread only.
#pragma once

#include "entities/VEntity.h"
#include "foundation/HashedString.h"
#include "renderer/VParamProvider.h"

#include <cstdint>
#include <initializer_list>

class VMaterialInterface;
class VRenderableInterface;

class WorldLayerEntity : public VEntity, public VParamProvider
{
    VOST_RTTI(WorldLayerEntity, VEntity)

public:
    static constexpr int32_t kLayerCount = 3;

    ~WorldLayerEntity() override;

    // The current and previous renderables of each layer trade places.
    void SwapLayerMeshes();
    void HidePreviousMeshes();
    void HideAllMeshes();
    // The previous meshes hidden again and the camera component given the
    // game's world camera.
    void OnSpawnFinished() override;

    VRenderableInterface* GetCurrentRenderable(int32_t layer) const;
    VRenderableInterface* GetPreviousRenderable(int32_t layer) const;
    HashedString GetCurrentName(int32_t layer) const;
    HashedString GetPreviousName(int32_t layer) const;
    VMaterialInterface* GetMaterial() const { return mMaterial; }

    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    // Which layers a list names; an empty list names all three.
    static void LayersOf(std::initializer_list<int32_t> layers, bool out[kLayerCount]);

protected:
    WorldLayerEntity();
    // Takes the two renderables of a layer (first current and visible,
    // second hidden), puts them in the layer's group and names them.
    void AdoptLayer(int32_t layer, VRenderableInterface* first, VRenderableInterface* second);

private:
    // Per layer the two renderables, their names and which is current.
    VRenderableInterface* mRenderables[kLayerCount][2] = {};
    HashedString mNames[kLayerCount][2];
    int32_t mCurrent[kLayerCount] = {0, 0, 0};
    VMaterialInterface* mMaterial = nullptr;
};
