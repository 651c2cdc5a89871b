// BoomerangComponent: the pull along the facing.
#include "game/player/BoomerangComponent.h"

#include "entities/VEntity.h"
#include "foundation/VTickMgr.h"
#include "physics/VFacingComponent.h"
#include "physics/VSpatialComponent.h"

#include <cmath>

// Sets the entity's acceleration from its facing, once after spawning and then on each fixed step,
// both times through ApplyPull.
BoomerangComponent::BoomerangComponent()
{
    groupMask = kTickMask;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, kTickMask);
    }
}

BoomerangComponent::~BoomerangComponent()
{
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, kTickMask);
    }
}

void BoomerangComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString acc = HashedString::FromText("Acc");
    if (node.HasValue(acc))
    {
        const float value = node.GetValue(acc).ToFloat();
        // An infinite or NaN value would spread into the motion, so it becomes 0, which is no
        // pull. A missing key keeps the present Acc.
        Acc = std::isfinite(value) ? value : 0.0f;
    }
}

void BoomerangComponent::PostSpawn(Handle, bool)
{
    if (ApplyPull())
    {
        // ApplyPull returned true, so the owner and its spatial component exist and need no check
        // here.
        owner->GetComponent<VSpatialComponent>()->ResetHistory();
    }
}

HashedString BoomerangComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Boomerang");
    return name;
}

void BoomerangComponent::Tick(float, uint8_t groupBits)
{
    if ((groupBits & 2) != 0)
    {
        ApplyPull();
    }
}

bool BoomerangComponent::ApplyPull()
{
    VSpatialComponent* spatial = owner != nullptr ? owner->GetComponent<VSpatialComponent>() : nullptr;
    const VFacingComponent* facing = owner != nullptr ? owner->GetComponent<VFacingComponent>() : nullptr;
    if (spatial == nullptr || facing == nullptr)
    {
        return false;
    }
    VVec3 pull = facing->GetFacingVector();
    // Assigned, not added, so the pull does not grow from step to step; it also replaces an
    // acceleration set elsewhere. Facing (1, 0, 0) with Acc -200 gives (-200, 0, 0), which stops a
    // throw of 100 units/s after half a second.
    spatial->Current.acceleration = VVec3::Scale(pull, Acc);
    return true;
}
