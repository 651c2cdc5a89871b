// RadialComponent: circling the placement point.
#include "game/player/RadialComponent.h"

#include "entities/VEntity.h"
#include "foundation/EZNode.h"
#include "foundation/VTickMgr.h"
#include "physics/VFacingComponent.h"
#include "physics/VSpatialComponent.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// Works out position, velocity and acceleration directly from the elapsed time instead of adding
// up steps, so errors do not build up. Construction registers the component with the tick manager
// and destruction takes it out again. Each fixed step advances Elapsed and then calls ApplyMotion,
// which PostSpawn also runs once at time 0. The first ApplyMotion that finds the entity placed
// fixes Centre, and later positions are written relative to it.
constexpr uint8_t kFixedStep = 2;

void ReadFloat(const EZNode& node, const char* key, float& out)
{
    const HashedString id = HashedString::FromText(key);
    if (node.HasValue(id))
    {
        out = node.GetValue(id).ToFloat();
    }
}
} // namespace

RadialComponent::RadialComponent()
{
    groupMask = kTickMask;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, kTickMask);
    }
}

RadialComponent::~RadialComponent()
{
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, kTickMask);
    }
    groupMask = 0;
}

void RadialComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    ReadFloat(node, "Grow", Grow);
    ReadFloat(node, "Spin", Spin);
    ReadFloat(node, "Phase", Phase);
    ReadFloat(node, "InitRadius", InitRadius);
}

void RadialComponent::PostSpawn(Handle, bool)
{
    ApplyMotion(true);
}

HashedString RadialComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Radial");
    return name;
}

void RadialComponent::Tick(float dt, uint8_t groupBits)
{
    if ((groupBits & kFixedStep) == 0)
    {
        return;
    }
    // Time also runs while the centre is still unknown, so part or all of the opening may be over
    // when the motion starts.
    Elapsed += dt;
    ApplyMotion(false);
}

void RadialComponent::ApplyMotion(bool resetHistory)
{
    VEntity* owner = GetOwner();
    VSpatialComponent* spatial = owner != nullptr ? owner->GetComponent<VSpatialComponent>() : nullptr;
    VFacingComponent* facing = owner != nullptr ? owner->GetComponent<VFacingComponent>() : nullptr;
    if (spatial == nullptr || facing == nullptr)
    {
        return;
    }
    if (!CentreCaptured)
    {
        // Both coordinates must be 0 to count as unplaced; (0, 50) is taken as a centre.
        const VVec3& at = spatial->Current.position;
        // An entity at the origin has not been placed yet.
        if (!(std::fabs(at.x) > 0.0f) && !(std::fabs(at.y) > 0.0f))
        {
            return;
        }
        Centre = at;
        CentreCaptured = true;
    }
    const float full = Grow * Elapsed + InitRadius;
    // With Grow 10 and InitRadius 20, time 0.1 gives a full radius of 21 and half of it, 10.5;
    // from 0.2 on the full radius applies. At time 0 the entity sits on the centre.
    const float r = Elapsed < kOpeningTime ? std::clamp(Elapsed / kOpeningTime, 0.0f, 1.0f) * full : full;
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    const float w = kTwoPi * Spin;
    // Spin 0.5 and Phase 0.25 give three quarters of a turn after one second.
    const float a = w * Elapsed + kTwoPi * Phase;
    const VVec3 mirror = facing->GetMirrorScale();
    const float sx = mirror.x;
    const float sy = mirror.y;
    const float c = std::cos(a);
    const float s = std::sin(a);
    spatial->Current.position = VVec3(Centre.x + sx * c * r, Centre.y + sy * s * r, Centre.z);
    // Velocity and acceleration are the derivatives for a fixed r; the radius change adds no term
    // to them.
    spatial->Current.velocity = VVec3(-sx * s * w * r, sy * c * w * r, 0.0f);
    spatial->Current.acceleration = VVec3(-sx * c * w * w * r, -sy * s * w * w * r, 0.0f);
    if (resetHistory)
    {
        spatial->ResetHistory();
    }
}
