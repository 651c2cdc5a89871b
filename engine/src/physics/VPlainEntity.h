// VPlainEntity: an actor entity the game's render setup hangs renderables
// on, drawn with the world matrix of its own position.
//
// AddRenderable chains the renderable's provider to the entity (so
// "worldMat" and "wvpMat" reach it whatever its own provider knows), puts it
// in the named render group and keeps it in the entity's renderable
// component under "__PLAIN_%d", the counter shared by every plain entity.
// "wvpMat" uses the game's camera (else the camera component's, set to the
// game's main camera when the entity is made). The entity takes the
// renderables out of every render group and deletes them before its
// components go, so nothing drawn outlives the spatial component it reads.
// Known to the object factory as "VPlainEntity". Main thread only.
#pragma once

#include "entities/VActorEntity.h"
#include "foundation/VMatrix.h"
#include "renderer/VParamProvider.h"

class VCamera;
class VMaterialInterface;
class VRenderableInterface;
class VSpatialComponent;

class VPlainEntity : public VActorEntity, public VParamProvider
{
    VOST_RTTI(VPlainEntity, VActorEntity)

public:
    VPlainEntity();
    ~VPlainEntity() override;

    // The renderable is owned by the entity from here on; the answer is its
    // entry's name.
    HashedString AddRenderable(VRenderableInterface* renderable, VMaterialInterface* material, HashedString group);
    // Takes every renderable out of the render groups and deletes it.
    void ClearRenderables();
    VRenderableInterface* FindRenderable(HashedString name) const;
    int32_t GetRenderableCount() const;

    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;
    void Tick(float, uint8_t) override {}
    // Integrates the spatial component in the fixed step.
    void PostTick(float dt, uint8_t groupBits) override;
    void Call() override {}

    // The next "__PLAIN_%d" number; for tests.
    static int32_t GetPlainCounter();
    static void ResetPlainCounter();

    HashedString renderGroup;

private:
    VCamera* PassCamera();
};

// The object factory's entry for the classes of this library.
VRTTIBase* CreatePhysicsObjectByTypeId(uint32_t classTypeId);
