// VShadowComponent ("Shadow"): a drop shadow laid on the ground below the
// entity. As a provider in its renderable's chain it answers "wvpMat" with
// its own world matrix (a point probe swept 100 units down finds the
// ground; the shadow's z axis follows the contact normal) times the view-
// projection of the entity's camera component. A locked shadow keeps the
// matrix it had when it was locked. Saves nothing. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VMatrix.h"
#include "renderer/VParamProvider.h"

class VCollisionPoint;
class VEffectParam;
class VRenderableInterface;

class VShadowComponent : public VSerialComponent, public VParamProvider
{
    VOST_RTTI(VShadowComponent, VSerialComponent)

public:
    VShadowComponent();
    // Takes the renderable out of every render group and deletes it, and
    // deletes the probe.
    ~VShadowComponent() override;

    // Scaling x ground rotation x translation to the ground point (lowered by
    // the skin width); identity without a spatial component.
    VMatrix ComputeWorldMatrix();
    // Locking captures the current matrix.
    void SetLocked(bool locked);
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    // The rotation whose rows are t2, t1 and n for the surface normal n: the
    // x axis of the world is the reference for t1, except for a normal along
    // it, which takes the y axis instead.
    static VMatrix GroundBasis(const VVec3& normal);

    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    float Scale = 1.0f;
    bool Locked = false;
    VMatrix LockedWorld;
    VRenderableInterface* Renderable = nullptr;
    VCollisionPoint* Probe = nullptr;
};
