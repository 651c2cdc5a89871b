// HomingComponent: steering at constant speed.
#include "game/player/HomingComponent.h"

#include "entities/ObjectCast.h"
#include "entities/ScriptTargets.h"
#include "entities/VEntity.h"
#include "foundation/EZNode.h"
#include "foundation/VTickMgr.h"
#include "foundation/VVec3.h"
#include "physics/VSpatialComponent.h"

#include <algorithm>
#include <cmath>

namespace
{
// Bends the owner's velocity toward a target while the speed stays the same. Load resolves the
// target and reads the turn rate; in the fixed step Tick takes the flat offset between the two
// positions and hands it to Turn, which does the vector work without touching a member.
constexpr uint8_t kFixedStep = 2;

float Length(const VVec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The direction scaled to the length; the zero vector for no direction.
VVec3 WithLength(const VVec3& v, float length)
{
    const float l = Length(v);
    // Written as a negation so that a NaN length is turned away too; l <= 0 would let it through.
    if (!(l > 0.0f) || !std::isfinite(l))
    {
        return VVec3();
    }
    const float k = length / l;
    return VVec3(v.x * k, v.y * k, v.z * k);
}
} // namespace

HomingComponent::HomingComponent()
{
    groupMask = kTickMask;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, kTickMask);
    }
}

HomingComponent::~HomingComponent()
{
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, kTickMask);
    }
    groupMask = 0;
}

void HomingComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString target = HashedString::FromText("Target");
    static const HashedString speed = HashedString::FromText("Speed");
    if (node.HasValue(target))
    {
        Target = Handle::FromObject(ResolveTarget(node.GetValue(target).ToHashedId(), GetHandle(), Handle()));
    }
    if (node.HasValue(speed))
    {
        // Despite its key this is a turn rate per second, not a speed. Without the key the default
        // stays.
        TurnRate = node.GetValue(speed).ToFloat();
    }
}

HashedString HomingComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Homing");
    return name;
}

VVec3 HomingComponent::Turn(const VVec3& velocity, const VVec3& toTarget, float rate, float dt)
{
    const float s = Length(velocity);
    const VVec3 w = WithLength(VVec3(toTarget.x, toTarget.y, 0.0f), s);
    // Example: velocity (100, 0), target straight along +y, rate 5, dt 0.02. k is 0.1, the blend
    // is (90, 10), and rescaling to 100 gives about (99.4, 11.0). The clamp keeps a large rate
    // from overshooting the wanted direction.
    const float k = std::clamp(rate * dt, 0.0f, 1.0f);
    const VVec3 turned(velocity.x + (w.x - velocity.x) * k, velocity.y + (w.y - velocity.y) * k,
                       velocity.z + (w.z - velocity.z) * k);
    const VVec3 out = WithLength(turned, s);
    // Reached when the blend cancels out: k 0.5 with the target straight behind, or k 1 with the
    // target at the same spot.
    if (s > 0.0f && !(Length(out) > 0.0f))
    {
        return velocity;
    }
    return out;
}

void HomingComponent::Tick(float dt, uint8_t groupBits)
{
    if ((groupBits & kFixedStep) == 0)
    {
        return;
    }
    VEntity* owner = GetOwner();
    VSpatialComponent* own = owner != nullptr ? owner->GetComponent<VSpatialComponent>() : nullptr;
    const VSpatialComponent* target = ObjectCast<VSpatialComponent>(Target);
    // Without a target the velocity is left alone.
    if (own == nullptr || target == nullptr)
    {
        return;
    }
    const VVec3 toTarget(target->Current.position.x - own->Current.position.x,
                         target->Current.position.y - own->Current.position.y, 0.0f);
    own->Current.velocity = Turn(own->Current.velocity, toTarget, TurnRate, dt);
}
