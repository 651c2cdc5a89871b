// VShadowComponent: the ground probe, the shadow's matrix and its lock.
#include "physics/VShadowComponent.h"

#include "entities/CameraMatrices.h"
#include "entities/ObjectCast.h"
#include "entities/VCameraComponent.h"
#include "physics/CollisionMath.h"
#include "physics/CollisionQueries.h"
#include "physics/VCollisionPoint.h"
#include "physics/VCollisionWorld.h"
#include "physics/VSpatialComponent.h"
#include "renderer/EffectMatrix.h"
#include "renderer/VEffectParam.h"
#include "renderer/VRenderableInterface.h"
#include "renderer/VRenderer.h"

#include <cmath>

namespace
{
// Places a drop shadow on the ground under an entity and hands its matrix to the renderer. Provide
// answers "wvpMat" from ComputeWorldMatrix, or from the matrix SetLocked captured, and combines it
// with the camera. Each computation traces the world again and uses one contact list shared by all
// shadows, so its contents hold only until the next computation.
constexpr float kProbeDepth = 100.0f;
// Below this the cross product with the reference axis is no direction.
constexpr float kParallelLengthSq = 1e-6f;

// One list for every shadow: computing a shadow allocates nothing once it
// has grown.
VArray<VCollisionResult>& SharedContacts()
{
    static VArray<VCollisionResult> contacts;
    return contacts;
}
} // namespace

VShadowComponent::VShadowComponent()
{
    // If Locked is set without SetLocked, this identity is what Provide starts from.
    VMatrix::Identity(LockedWorld);
    Probe = new VCollisionPoint();
}

VShadowComponent::~VShadowComponent()
{
    if (Renderable != nullptr)
    {
        // The render groups must let go of the renderable before it is deleted, or they would keep
        // a dangling pointer.
        if (VRenderer* renderer = VRenderer::GetExisting())
        {
            renderer->RemoveFromAllRenderGroups(Renderable);
        }
        delete Renderable;
        Renderable = nullptr;
    }
    delete Probe;
    Probe = nullptr;
    SetNext(nullptr);
}

VMatrix VShadowComponent::GroundBasis(const VVec3& normal)
{
    using namespace collisionmath;
    // For flat ground, normal (0, 0, 1), t1 is (0, 1, 0) and t2 is (1, 0, 0), so the basis is the
    // identity. Normal (1, 0, 0) gives a zero product here and takes the y axis instead.
    VVec3 side = Cross(normal, VVec3(1.0f, 0.0f, 0.0f));
    if (VVec3::LengthSq(side) < kParallelLengthSq)
    {
        side = Cross(normal, VVec3(0.0f, 1.0f, 0.0f));
    }
    const VVec3 t1 = Normalized(side);
    const VVec3 t2 = Normalized(Cross(t1, normal));
    VMatrix basis;
    return VMatrix::FromBasis(basis, t2, t1, normal);
}

VMatrix VShadowComponent::ComputeWorldMatrix()
{
    VMatrix rotation;
    VMatrix::Identity(rotation);
    VSpatialComponent* spatial = ObjectCast<VSpatialComponent>(static_cast<VRTTIBase*>(this));
    if (spatial == nullptr)
    {
        return rotation;
    }
    VArray<VCollisionResult>& contacts = SharedContacts();
    contacts.RemoveAll();
    const VVec3 from = spatial->Interpolated.position;
    const VVec3 to(from.x, from.y, from.z - kProbeDepth);
    const uint32_t flags = TraceStopAtContact;
    const uint32_t mask = 0xFFFFFFFFu;
    VCollisionWorld* world = VCollisionWorld::GetInstance();
    VVec3 position = from;
    // Ground counts only when TraceWorld answers false and left a contact. Otherwise the shadow
    // stays at the entity's own position, unrotated.
    if (world != nullptr && !TraceWorld(from, to, Probe, world, contacts, &flags, &mask) &&
        contacts.count > 0)
    {
        position = contacts[0].Position;
        rotation = GroundBasis(contacts[0].Normal);
    }
    // The lowering applies with or without a contact; with no world, a height of 5 becomes 4.985.
    position.z -= world != nullptr ? world->SkinWidth : 0.015f;
    VVec3 scale = spatial->Interpolated.scale;
    VVec3::Scale(scale, Scale);
    VMatrix scaling;
    VMatrix::Scaling(scaling, scale);
    VMatrix translation;
    VMatrix::Translation(translation, position);
    VMatrix out;
    VMatrix::Multiply(out, scaling, rotation);
    // The output is also the first input, here and in Provide, so Multiply must keep supporting
    // that.
    return VMatrix::Multiply(out, out, translation);
}

void VShadowComponent::SetLocked(bool locked)
{
    // Locking an already locked shadow keeps the first matrix; to capture a new one, unlock it
    // first.
    if (locked && !Locked)
    {
        LockedWorld = ComputeWorldMatrix();
    }
    Locked = locked;
}

bool VShadowComponent::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString wvp = HashedString::FromText("wvpMat");
    if (binding == nullptr || binding->name != wvp)
    {
        return VParamProvider::Provide(binding, passName, origin);
    }
    VMatrix m = Locked ? LockedWorld : ComputeWorldMatrix();
    CameraMatrices camera;
    VCameraComponent* cameraComponent = ObjectCast<VCameraComponent>(static_cast<VRTTIBase*>(this));
    // Without camera matrices the world matrix alone is set, and the request still counts as
    // answered.
    if (cameraComponent != nullptr && ReadCameraMatrices(cameraComponent->Camera, camera))
    {
        VMatrix::Multiply(m, m, camera.viewProjection);
    }
    SetEffectMatrix(binding, m);
    return true;
}

HashedString VShadowComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Shadow");
    return name;
}
