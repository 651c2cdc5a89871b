// VMeleeComponent: the blade's swing matrix.
#include "physics/VMeleeComponent.h"

#include "entities/CameraMatrices.h"
#include "entities/ObjectCast.h"
#include "entities/VCameraComponent.h"
#include "physics/VCollisionShape.h"
#include "physics/VCollisionSphere.h"
#include "physics/VSpatialComponent.h"
#include "renderer/EffectMatrix.h"
#include "renderer/VEffectParam.h"
#include "renderer/VRenderableInterface.h"
#include "renderer/VRenderer.h"

#include <algorithm>
#include <cmath>

namespace
{
// Computes the matrix of a swinging blade and hands it to an effect parameter. Provide asks
// ComputeWorldMatrix, which takes both angle and size from SwingPhase. State, Elapsed and Duration
// are only read here, so each request reflects their current values.
constexpr float kTwoPi = 6.28318530717959f;
constexpr float kSwingTurns = 0.15f;

VMatrix& Then(VMatrix& m, const VMatrix& next)
{
    return VMatrix::Multiply(m, m, next);
}
} // namespace

VMeleeComponent::VMeleeComponent()
{
    HitSphere = new VCollisionSphere();
    HitSphere->Radius = 0.8f;
    HitSphere->SetResponse(kResponsePenetrate);
}

VMeleeComponent::~VMeleeComponent()
{
    if (Renderable != nullptr)
    {
        if (VRenderer* renderer = VRenderer::GetExisting())
        {
            // The renderable must leave the render groups before it is deleted, or they would hold
            // a dangling pointer.
            renderer->RemoveFromAllRenderGroups(Renderable);
        }
        delete Renderable;
        Renderable = nullptr;
    }
    delete HitSphere;
    HitSphere = nullptr;
    SetNext(nullptr);
}

float VMeleeComponent::SwingPhase() const
{
    float p = Elapsed / Duration;
    // 0 / 0 gives NaN, which fails the comparison and becomes 0. A positive time over a zero
    // Duration is infinite and is capped at 1.
    p = p > 0.0f ? std::min(p, 1.0f) : 0.0f;
    // The power makes the swing fast at first: e is already about 0.19 at half time.
    return 2.0f * std::pow(p, 0.75f) - 1.0f;
}

VMatrix VMeleeComponent::ComputeWorldMatrix()
{
    const float e = SwingPhase();
    const float shown = State == kShown ? 1.0f : 0.0f;
    // 1 at mid-swing (e = 0), 0.35 at either end.
    const float size = 0.35f + 0.65f * std::sqrt(1.0f - std::fabs(e));
    VSpatialComponent* spatial = ObjectCast<VSpatialComponent>(static_cast<VRTTIBase*>(this));
    SpatialTransform transform;
    if (spatial != nullptr)
    {
        transform = spatial->Interpolated;
    }
    VMatrix m;
    VMatrix step;
    VMatrix::Scaling(m, transform.scale);
    // Steps apply in the order written. Unscaled at mid-swing, the model's origin goes to x = 1,
    // doubles to 2, then moves to 3. Rotating after that swings it around the entity, not around
    // itself.
    Then(m, VMatrix::Translation(step, VVec3(1.0f, 0.0f, 0.0f)));
    Then(m, VMatrix::Scaling(step, VVec3(2.0f, 0.8f, 0.8f)));
    Then(m, VMatrix::UniformScaling(step, shown));
    Then(m, VMatrix::UniformScaling(step, size));
    Then(m, VMatrix::Translation(step, VVec3(1.0f, 0.0f, 0.0f)));
    Then(m, VMatrix::RotationZ(step, e * kTwoPi * kSwingTurns));
    VQuat q = transform.rotation;
    Then(m, VQuat::ToMatrix(step, q, true));
    Then(m, VMatrix::Translation(step, transform.position));
    return m;
}

bool VMeleeComponent::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString wvp = HashedString::FromText("wvpMat");
    if (binding == nullptr || binding->name != wvp)
    {
        return VParamProvider::Provide(binding, passName, origin);
    }
    VMatrix m = ComputeWorldMatrix();
    CameraMatrices camera;
    VCameraComponent* cameraComponent = ObjectCast<VCameraComponent>(static_cast<VRTTIBase*>(this));
    if (cameraComponent != nullptr && ReadCameraMatrices(cameraComponent->Camera, camera))
    {
        // Without a camera the world matrix goes out alone.
        VMatrix::Multiply(m, m, camera.viewProjection);
    }
    SetEffectMatrix(binding, m);
    return true;
}

HashedString VMeleeComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Melee");
    return name;
}
